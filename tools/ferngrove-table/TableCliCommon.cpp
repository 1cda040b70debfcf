#include "TableCliCommon.h"

#include "platform/core/DateTime.h"
#include "platform/richtext/RichTextPlain.h"
#include "platform/richtext/RtfCodePage.h"
#include "platform/richtext/RtfReader.h"
#include "storage/ProjectTable.h"

#include <QFileInfo>
#include <QTextDocument>
#include <limits>

const QStringList& projectColumns()
{
    static const QStringList columns = {
        ProjectTable::Event,  ProjectTable::StartDate, ProjectTable::StartTime, ProjectTable::EndDate,
        ProjectTable::EndTime, ProjectTable::Cost,     ProjectTable::Booked,    ProjectTable::Paid,
        ProjectTable::Day,    ProjectTable::Document,
    };
    return columns;
}

void nameTable(Table& table, const QString& datPath)
{
    const QFileInfo info(datPath);
    table.setDatabaseName(info.path());
    table.setTableName(info.fileName());
}

void writeText(QIODevice& device, const QString& text)
{
    device.write(text.toUtf8());
}

QString isoDate(DateTime value)
{
    return DateTimeUtil::toQDate(value).toString(QStringLiteral("yyyy-MM-dd"));
}

QString isoTime(DateTime value)
{
    return DateTimeUtil::toQTime(value).toString(QStringLiteral("HH:mm:ss"));
}

QString currencyText(Currency value)
{
    // Exact: the whole part and the ten-thousandths apart, never through a double.
    const bool negative = value.units < 0;
    const quint64 units = negative ? 0 - quint64(value.units) : quint64(value.units);
    QString fraction = QString::number(units % Currency::Scale).rightJustified(4, QLatin1Char('0'));
    while (fraction.size() > 2 && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(units / Currency::Scale) + QLatin1Char('.')
         + fraction;
}

QString documentText(const QByteArray& bytes)
{
    return RtfCodePage::decode(1252, bytes);
}

QString documentPlainText(const QByteArray& bytes)
{
    QString text;
    if (Rtf::isRtf(bytes)) {
        QTextDocument doc;
        Rtf::read(bytes, doc);
        text = RichText::plainText(doc);
    } else {
        text = documentText(bytes);
    }
    // Empty paragraphs at the end (a rich-edit control always ends with one) are no text.
    while (!text.isEmpty() && (text.back() == u'\n' || text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    return text;
}

QByteArray documentSource(const QString& rtf)
{
    QByteArray out;
    out.reserve(rtf.size());
    for (const QChar c : rtf) {
        const char16_t ch = c.unicode();
        if (ch < 0x80) {
            out.append(char(ch));
        } else if (const int b = RtfCodePage::toWindows1252(ch); b >= 0) {
            out.append("\\'");
            out.append(QByteArray::number(b, 16).rightJustified(2, '0'));
        } else {
            // \u takes a signed 16-bit number (a surrogate pair is two of them); the '?' is what
            // readers without Unicode show.
            out.append("\\u");
            out.append(QByteArray::number(int(qint16(ch))));
            out.append('?');
        }
    }
    return out;
}

QString isoText(Field& field)
{
    if (field.isNull())
        return {};
    switch (field.dataType()) {
    case FieldType::Date: return isoDate(field.asDateTime());
    case FieldType::Time: return isoTime(field.asDateTime());
    case FieldType::Currency: return currencyText(field.asCurrency());
    case FieldType::Boolean: return field.asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob: return documentText(field.asBytes());
    case FieldType::AutoInc: return QString::number(field.value().toLongLong());
    case FieldType::String: break;
    }
    return field.value().toString();
}

namespace {

// The number written by count ASCII digits of text at from; false if any is not one.
// Reads up to most ASCII digits of text from *at on, adding them to *value; moves *at past them
// and returns how many there were.
int digitRun(const QString& text, qsizetype* at, int most, qint64* value)
{
    int count = 0;
    for (; count < most && *at < text.size(); ++*at, ++count) {
        const char16_t c = text.at(*at).unicode();
        if (c < u'0' || c > u'9')
            break;
        *value = *value * 10 + (c - u'0');
    }
    return count;
}

// Exactly count ASCII digits at from.
bool digitsAt(const QString& text, qsizetype from, int count, int* value)
{
    qint64 n = 0;
    if (digitRun(text, &from, count, &n) != count)
        return false;
    *value = int(n);
    return true;
}

} // namespace

// yyyy-mm-dd, read by hand: an import reads one or two of them a row.
bool parseIsoDate(const QString& text, DateTime* value)
{
    int y = 0, m = 0, d = 0;
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-') || !digitsAt(text, 0, 4, &y)
        || !digitsAt(text, 5, 2, &m) || !digitsAt(text, 8, 2, &d))
        return false;
    const QDate date(y, m, d);
    if (!date.isValid() || date.year() < 1)
        return false;
    *value = DateTimeUtil::fromQDate(date);
    return true;
}

// h:mm, hh:mm, h:mm:ss or hh:mm:ss.
bool parseIsoTime(const QString& text, DateTime* value)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 1 || colon > 2)
        return false;
    const qsizetype rest = text.size() - colon;
    int h = 0, mi = 0, s = 0;
    if (!digitsAt(text, 0, int(colon), &h) || !digitsAt(text, colon + 1, 2, &mi))
        return false;
    if (rest == 6) {
        if (text.at(colon + 3) != QLatin1Char(':') || !digitsAt(text, colon + 4, 2, &s))
            return false;
    } else if (rest != 3) {
        return false;
    }
    if (h > 23 || mi > 59 || s > 59)
        return false;
    *value = DateTimeUtil::encodeTime(h, mi, s);
    return true;
}

// An optional '-', 1 to 15 digits, then optionally '.' and 1 to 4 digits, within what a
// currency value holds (922337203685477.5807 either way); read by hand, as an import reads one
// a row.
bool parseCost(const QString& text, Currency* value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    const bool negative = n > 0 && text.at(0) == QLatin1Char('-');
    if (negative)
        ++i;
    qint64 whole = 0, fraction = 0;
    // A sixteenth digit, or a fifth decimal, is left unread and refuses the text below.
    if (digitRun(text, &i, 15, &whole) == 0)
        return false;
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        const int places = digitRun(text, &i, 4, &fraction);
        if (places == 0)
            return false;
        for (int p = places; p < 4; ++p)
            fraction *= 10;
    }
    if (i != n || whole > (std::numeric_limits<qint64>::max() - fraction) / Currency::Scale)
        return false;
    const qint64 units = whole * Currency::Scale + fraction;
    *value = Currency::fromUnits(negative ? -units : units);
    return true;
}

ParsedArgs parseArgs(const QStringList& args, const QStringList& allowed, int positionalCount, const char* command)
{
    ParsedArgs parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a.startsWith(QLatin1String("--"))) {
            QString name = a.mid(2), value;
            bool hasValue = false;
            if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
                value = name.mid(eq + 1);
                name = name.left(eq);
                hasValue = true;
            }
            if (!allowed.contains(name))
                throw CliError{QStringLiteral("%1: unknown option '--%2'").arg(QLatin1String(command), name), kExitUsage};
            if (!hasValue) {
                if (i + 1 >= args.size())
                    throw CliError{QStringLiteral("%1: option '--%2' needs a value").arg(QLatin1String(command), name),
                                   kExitUsage};
                value = args[++i];
            }
            if (parsed.options.contains(name))
                throw CliError{QStringLiteral("%1: option '--%2' given twice").arg(QLatin1String(command), name),
                               kExitUsage};
            parsed.options.insert(name, value);
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            throw CliError{QStringLiteral("%1: unknown option '%2'").arg(QLatin1String(command), a), kExitUsage};
        } else {
            parsed.positional.append(a);
        }
    }
    if (parsed.positional.size() != positionalCount)
        throw CliError{QStringLiteral("%1: expected %2 argument%3, got %4 (see --help)")
                           .arg(QLatin1String(command))
                           .arg(positionalCount)
                           .arg(positionalCount == 1 ? "" : "s")
                           .arg(parsed.positional.size()),
                       kExitUsage};
    return parsed;
}
