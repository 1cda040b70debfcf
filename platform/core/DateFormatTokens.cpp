/*
 * Turns a date-time format string into a list of Tokens in one left-to-right pass of a Tokenizer
 * that holds a cursor into the format, the tokens so far and the last letter read. run()
 * dispatches on each character: quoted text and other non-letters become literals or separators,
 * an a becomes a half-day marker or a literal, and a run of one letter goes to readLetters, which
 * maps the letter and run length to a field and width. After the pass, hour tokens become Hour12
 * when any half-day token exists.
 */
#include "DateFormatTokens.h"

#include <algorithm>

namespace DateFormat {

namespace {

bool startsWithAt(const QString& text, qsizetype at, QLatin1StringView what)
{
    // Case-insensitive, so AMPM, ampm and AmPm all match.
    return QStringView(text).mid(at).startsWith(what, Qt::CaseInsensitive);
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

class Tokenizer
{
public:
    explicit Tokenizer(const QString& format) : m_format(format) {}
    QList<Token> run();

private:
    void addLiteral(const QString& text);
    void add(Field field, int width) { m_tokens.append(Token{field, width, {}}); }
    void readHalfDay();
    void readLetters(char16_t letter, int n);

    // A reference: the format must outlive the tokenizer, which tokenize() keeps by running it
    // within one expression.
    const QString& m_format;
    qsizetype m_i = 0;
    QList<Token> m_tokens;
    char16_t m_lastLetter = 0; // an m after h/hh means minutes
};

void Tokenizer::addLiteral(const QString& text)
{
    if (text.isEmpty())
        return;
    // Appending to the previous literal is what makes adjacent literal text, such as quoted text
    // followed by a blank, come out as one token.
    if (!m_tokens.isEmpty() && m_tokens.last().field == Field::Literal)
        m_tokens.last().text += text;
    else
        m_tokens.append(Token{Field::Literal, 0, text});
}

// "AMPM" is the regional marker; "am/pm" and "a/p" print their own letters as written; any
// other a is a letter of its own.
void Tokenizer::readHalfDay()
{
    if (startsWithAt(m_format, m_i, QLatin1StringView("ampm"))) {
        add(Field::HalfDay, 4);
        m_i += 4;
    } else if (startsWithAt(m_format, m_i, QLatin1StringView("am/pm"))) {
        // The text keeps the case as written, so the printed letters follow the format's own case.
        m_tokens.append(Token{Field::HalfDayLetters, 5, m_format.mid(m_i, 5)});
        m_i += 5;
    } else if (startsWithAt(m_format, m_i, QLatin1StringView("a/p"))) {
        m_tokens.append(Token{Field::HalfDayLetters, 3, m_format.mid(m_i, 3)});
        m_i += 3;
    } else {
        // A lone a that starts none of the three markers is one literal character; this method
        // moves the cursor itself, unlike readLetters, whose caller advances it.
        addLiteral(m_format.mid(m_i++, 1));
    }
}

void Tokenizer::readLetters(char16_t letter, int n)
{
    // Hour, minute, second and era year take width 1 for a single letter and 2 for any longer run,
    // so hhh is read as hh.
    const int upTo2 = n == 1 ? 1 : 2;
    switch (letter) {
    case u'Y':
        add(Field::Year, n <= 2 ? 2 : 4);
        break;
    case u'M':
        if (n <= 2)
            add(m_lastLetter == u'H' ? Field::Minute : Field::Month, n);
        else
            add(Field::MonthName, n == 3 ? 3 : 4);
        break;
    case u'D':
        if (n <= 2)
            add(Field::Day, n);
        else if (n <= 4)
            add(Field::DayName, n);
        else
            add(n == 5 ? Field::ShortDate : Field::LongDate, 0);
        break;
    case u'H':
        add(Field::Hour, upTo2);
        break;
    case u'N':
        add(Field::Minute, upTo2);
        break;
    case u'S':
        add(Field::Second, upTo2);
        break;
    case u'Z':
        add(Field::Millisecond, n == 1 ? 1 : 3);
        break;
    case u'T':
        add(n == 1 ? Field::ShortTime : Field::LongTime, 0);
        break;
    case u'C':
        // Each c in a run is its own DateAndTime token, so cc prints it twice.
        for (int k = 0; k < n; ++k)
            add(Field::DateAndTime, 0);
        break;
    case u'E':
        add(Field::EraYear, upTo2);
        break;
    case u'G':
        add(Field::EraName, n);
        break;
    default:
        // m_i still points at the start of the run here; run() advances past all n letters
        // afterwards.
        addLiteral(m_format.mid(m_i, n));
        break;
    }
}

QList<Token> Tokenizer::run()
{
    while (m_i < m_format.size()) {
        const QChar c = m_format.at(m_i);
        if (isQuote(c)) {
            // A quote closes only at the same quote character, so in 'it"s' the double quote is
            // part of the literal text.
            const qsizetype close = m_format.indexOf(c, m_i + 1);
            const qsizetype end = close < 0 ? m_format.size() : close;
            addLiteral(m_format.mid(m_i + 1, end - m_i - 1));
            m_i = close < 0 ? m_format.size() : close + 1;
            continue;
        }
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z') {
            if (c == QLatin1Char('/'))
                add(Field::DateSeparator, 1);
            else if (c == QLatin1Char(':'))
                add(Field::TimeSeparator, 1);
            else
                addLiteral(QString(c));
            ++m_i;
            continue;
        }
        if (u == u'A') {
            readHalfDay();
            m_lastLetter = u;
            continue;
        }
        int n = 1;
        // The run is counted case-insensitively: DdD is a run of three, read as a short day name.
        while (m_i + n < m_format.size() && m_format.at(m_i + n).toUpper().unicode() == u)
            ++n;
        readLetters(u, n);
        m_lastLetter = u;
        m_i += n;
    }
    // A format with a half-day marker anywhere counts its hours 1 to 12.
    const bool twelveHour = std::any_of(m_tokens.cbegin(), m_tokens.cend(), [](const Token& t) {
        return t.field == Field::HalfDay || t.field == Field::HalfDayLetters;
    });
    // In h:nn am/pm the h becomes Hour12 even though the marker comes after it.
    if (twelveHour) {
        for (Token& t : m_tokens)
            if (t.field == Field::Hour)
                t.field = Field::Hour12;
    }
    return m_tokens;
}

} // namespace

QList<Token> tokenize(const QString& format)
{
    return Tokenizer(format).run();
}

} // namespace DateFormat
