/*
 * Turns a date-time value into text by a format string. formatDateTimePieces splits the value into
 * calendar and clock parts once. A Writer then walks the tokens that DateFormat::tokenize yields
 * and records each token with the text it prints. Tokens that name another format (short or long
 * date or time, and the date-and-time token) recurse into that format from the settings one level
 * deeper, so their pieces appear in place; beyond MaxNesting levels a nested format adds nothing.
 * formatDateTime joins the pieces, and dateTimeToStr uses the "c" format.
 */
#include "FormatSettings.h"

namespace Format {

namespace {

using DateFormat::Field;
using DateFormat::Token;

// A short date format that itself contains "ddddd" (or a time format with "t") would otherwise
// expand forever; nested formats deeper than this print nothing.
constexpr int MaxNesting = 3;

// Filled once by formatDateTimePieces before any token is written; the Writer only reads these
// fields.
struct Parts
{
    int year = 0, month = 0, day = 0, dayOfWeek = 0; // dayOfWeek: ISO, Monday 1
    int hour = 0, minute = 0, second = 0, msec = 0;
};

// Zero-fills to at least width digits and keeps every digit of a longer number, e.g. padded(7, 3)
// gives "007" and padded(2024, 2) gives "2024".
QString padded(int number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

// One or two digits by the token's width (three for milliseconds).
QString number(int value, const Token& token)
{
    // Width 1 prints the bare number (9 gives "9", 12 gives "12"); any other width pads, e.g.
    // minute 5 with "mm" gives "05" and millisecond 5 with "zzz" gives "005".
    return token.width == 1 ? QString::number(value)
                            : padded(value, token.field == Field::Millisecond ? 3 : 2);
}

QString nameAt(const QStringList& names, int index)
{
    // An index outside the list, such as any index into an empty name list from the settings,
    // prints nothing instead of failing.
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

// Holds references to the settings and the parts, so both must outlive it; pieces accumulate
// across nested append calls in the order they are written.
class Writer
{
public:
    Writer(const FormatSettings& fs, const Parts& parts) : m_fs(fs), m_p(parts) {}

    void append(const QString& format, int depth);
    const QList<DateTimePiece>& pieces() const { return m_pieces; }

private:
    void appendToken(const Token& token, int depth);
    QString text(const Token& token) const;

    const FormatSettings& m_fs;
    const Parts& m_p;
    QList<DateTimePiece> m_pieces;
};

QString Writer::text(const Token& token) const
{
    // Hours 0 to 11 count as morning, so 0:30 takes the AM text and 12:00 the PM text.
    const bool morning = m_p.hour < 12;
    switch (token.field) {
    case Field::Literal:
        return token.text;
    case Field::DateSeparator:
        return QString(m_fs.dateSeparator);
    case Field::TimeSeparator:
        return QString(m_fs.timeSeparator);
    case Field::Day:
        return number(m_p.day, token);
    case Field::DayName:
        // QDate numbers Monday 1 to Sunday 7, while the name lists start at Sunday, so % 7 maps
        // Sunday 7 to index 0 and Monday 1 to index 1.
        return nameAt(token.width == 3 ? m_fs.shortDayNames : m_fs.longDayNames, m_p.dayOfWeek % 7);
    case Field::Month:
        return number(m_p.month, token);
    case Field::MonthName:
        // Months run 1 to 12 and the name lists start at January, hence the minus one.
        return nameAt(token.width == 3 ? m_fs.shortMonthNames : m_fs.longMonthNames, m_p.month - 1);
    case Field::Year:
        // Width 2 keeps the last two digits (2024 gives "24", 2005 gives "05"); any other width
        // prints at least four digits, e.g. 987 gives "0987".
        return token.width == 2 ? padded(m_p.year % 100, 2) : padded(m_p.year, 4);
    case Field::EraYear:
        return number(m_p.year, token); // one era: the year of the era is the year
    case Field::Hour:
        return number(m_p.hour, token);
    case Field::Hour12:
        // Maps 0 and 12 to 12 and 13 to 23 onto 1 to 11, e.g. 0:15 gives 12 and 13:00 gives 1.
        return number(m_p.hour % 12 == 0 ? 12 : m_p.hour % 12, token);
    case Field::Minute:
        return number(m_p.minute, token);
    case Field::Second:
        return number(m_p.second, token);
    case Field::Millisecond:
        return number(m_p.msec, token);
    case Field::HalfDay:
        return morning ? m_fs.timeAMString : m_fs.timePMString;
    case Field::HalfDayLetters: {
        // The token's own text holds both markers split at the slash, e.g. "am/pm" gives "am"
        // before noon and "pm" after; with no slash indexOf returns -1, so both left(-1) and
        // mid(0) yield the whole text.
        const qsizetype slash = token.text.indexOf(QLatin1Char('/'));
        return morning ? token.text.left(slash) : token.text.mid(slash + 1);
    }
    default:
        return QString(); // the era name, and the nested formats (expanded by appendToken)
    }
}

void Writer::appendToken(const Token& token, int depth)
{
    // Nested formats are expanded from the settings instead of printed; each recursion passes
    // depth + 1, so a format that names itself stops after MaxNesting levels.
    switch (token.field) {
    case Field::ShortDate:
        append(m_fs.shortDateFormat, depth + 1);
        break;
    case Field::LongDate:
        append(m_fs.longDateFormat, depth + 1);
        break;
    case Field::ShortTime:
        append(m_fs.shortTimeFormat, depth + 1);
        break;
    case Field::LongTime:
        append(m_fs.longTimeFormat, depth + 1);
        break;
    case Field::DateAndTime:
        append(m_fs.shortDateFormat, depth + 1);
        // At exact midnight only the date is written; milliseconds are not checked, so
        // 00:00:00.500 also prints the date alone.
        if (m_p.hour != 0 || m_p.minute != 0 || m_p.second != 0) {
            // The space is recorded as a literal piece so that joining the pieces gives the same
            // text as formatDateTime.
            m_pieces.append({Token{Field::Literal, 0, QStringLiteral(" ")}, QStringLiteral(" ")});
            append(m_fs.longTimeFormat, depth + 1);
        }
        break;
    default:
        m_pieces.append({token, text(token)});
        break;
    }
}

void Writer::append(const QString& format, int depth)
{
    // The top call passes depth 0, so nested formats are expanded at depths 1 to MaxNesting; a
    // format reached at depth 4 adds no pieces.
    if (depth > MaxNesting)
        return;
    for (const Token& token : DateFormat::tokenize(format))
        appendToken(token, depth);
}

} // namespace

QList<DateTimePiece> formatDateTimePieces(const QString& format, DateTime value, const FormatSettings& fs)
{
    // The date parts come from QDate, so month runs 1 to 12 and dayOfWeek runs 1 (Monday) to 7
    // (Sunday), matching what Parts expects.
    const QDate date = DateTimeUtil::toQDate(value);
    Parts parts;
    parts.year = date.year();
    parts.month = date.month();
    parts.day = date.day();
    parts.dayOfWeek = date.dayOfWeek();
    DateTimeUtil::decodeTime(value, parts.hour, parts.minute, parts.second, parts.msec);
    Writer writer(fs, parts);
    // An empty format prints as "c": the short date, plus the long time unless the value is at
    // midnight.
    writer.append(format.isEmpty() ? QStringLiteral("c") : format, 0);
    return writer.pieces();
}

QString formatDateTime(const QString& format, DateTime value, const FormatSettings& fs)
{
    // Joins the pieces' texts in order; the token of each piece is not needed here.
    QString out;
    for (const DateTimePiece& piece : formatDateTimePieces(format, value, fs))
        out += piece.text;
    return out;
}

QString dateTimeToStr(DateTime value, const FormatSettings& fs)
{
    return formatDateTime(QStringLiteral("c"), value, fs);
}

} // namespace Format
