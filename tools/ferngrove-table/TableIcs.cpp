// ics: the events of a table as an iCalendar file (RFC 5545), without changing a file.

#include "TableCliCommon.h"

#include "storage/ProjectTable.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// TEXT values escape backslash, semicolon, comma and line breaks (RFC 5545 3.3.11).
QString icsText(const QString& s)
{
    QString out;
    out.reserve(s.size());
    // Example: "a;b\r\nc" becomes a\;b, a literal backslash-n, then c. CR LF and a lone CR or LF
    // each give one \n; other characters below 0x20 are dropped, and tab is kept.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\\') || c == QLatin1Char(';') || c == QLatin1Char(','))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\r') && i + 1 < s.size() && s[i + 1] == QLatin1Char('\n'))
            continue; // the \n that follows is the break
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            out += QStringLiteral("\\n");
        else if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            continue; // control characters are not allowed in TEXT
        else
            out += c;
    }
    return out;
}

// A content line, folded so no physical line exceeds 75 octets, never inside a UTF-8 sequence.
QByteArray contentLine(const QString& line)
{
    // Folding counts octets, so the line is encoded as UTF-8 first.
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    qsizetype lineLength = 0;
    for (qsizetype i = 0; i < utf8.size();) {
        // The lead byte gives the length: 0xF0 and up 4, 0xE0 and up 3, 0xC0 and up 2, else 1.
        qsizetype n = 1; // bytes of this character
        const uchar b = uchar(utf8[i]);
        if (b >= 0xF0)
            n = 4;
        else if (b >= 0xE0)
            n = 3;
        else if (b >= 0xC0)
            n = 2;
        // Clamped so a sequence cut short at the end cannot run past the buffer.
        n = std::min(n, utf8.size() - i);
        // The fold adds CRLF and a space, and that space counts as the first octet of the new
        // line: 100 ASCII bytes give 75, then 1 plus 25.
        if (lineLength + n > 75) {
            out += "\r\n ";
            lineLength = 1;
        }
        out += utf8.mid(i, n);
        lineLength += n;
        i += n;
    }
    return out + "\r\n";
}

QString icsDateTime(DateTime value)
{
    const QDateTime dt(DateTimeUtil::toQDate(value), DateTimeUtil::toQTime(value));
    // Local time with no zone and no Z. The fixed width means that comparing two of these strings
    // orders them as times, which the DTEND check relies on.
    return dt.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

// Returns false when the option is absent; throws a usage error when it is present but not a valid
// yyyy-mm-dd date.
bool fromOption(const ParsedArgs& parsed, const char* name, DateTime* value)
{
    const QString key = QLatin1String(name);
    if (!parsed.options.contains(key))
        return false;
    if (!parseIsoDate(parsed.options.value(key), value))
        throw CliError{QStringLiteral("ics: --%1 takes a date yyyy-mm-dd, not '%2'").arg(key, parsed.options.value(key)),
                       kExitUsage};
    return true;
}

} // namespace

void commandIcs(const QStringList& args, QIODevice& out, QIODevice& err)
{
    const ParsedArgs parsed = parseArgs(args, {QStringLiteral("from"), QStringLiteral("to")}, 1, "ics");
    // Zero only stands for an unset bound; hasFrom and hasTo decide whether a bound applies.
    DateTime from = 0, to = 0;
    const bool hasFrom = fromOption(parsed, "from", &from);
    const bool hasTo = fromOption(parsed, "to", &to);
    // Equal --from and --to are accepted and select a single day.
    if (hasFrom && hasTo && to < from)
        throw CliError{QStringLiteral("ics: --to lies before --from"), kExitUsage};

    Table table;
    table.setReadOnly(true); // never waits for, nor keeps out, a program that is changing it
    nameTable(table, parsed.positional[0]);
    // The StartIndex order sets the order in which the events are written.
    table.setIndexName(ProjectTable::StartIndex);
    table.open();
    Field& event = table.fieldByName(ProjectTable::Event);
    Field& startDate = table.fieldByName(ProjectTable::StartDate);
    Field& startTime = table.fieldByName(ProjectTable::StartTime);
    Field& endDate = table.fieldByName(ProjectTable::EndDate);
    Field& endTime = table.fieldByName(ProjectTable::EndTime);
    Field& document = table.fieldByName(ProjectTable::Document);
    Field& cost = table.fieldByName(ProjectTable::Cost);
    Field& booked = table.fieldByName(ProjectTable::Booked);
    Field& paid = table.fieldByName(ProjectTable::Paid);
    Field& recordId = table.fieldByName(QStringLiteral("RecordID"));

    // One UTC stamp, taken once, serves as the DTSTAMP of every event.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    // completeBaseName drops only the last suffix: trip.dat gives trip, a.b.dat gives a.b.
    const QString tableName = QFileInfo(parsed.positional[0]).completeBaseName();
    QByteArray ics;
    ics += contentLine(QStringLiteral("BEGIN:VCALENDAR"));
    ics += contentLine(QStringLiteral("VERSION:2.0"));
    ics += contentLine(QStringLiteral("PRODID:-//Ferngrove//ferngrove-table//EN"));
    ics += contentLine(QStringLiteral("CALSCALE:GREGORIAN"));
    ics += contentLine(QStringLiteral("X-WR-CALNAME:") + icsText(tableName));
    int withoutDate = 0;
    for (table.first(); !table.eof(); table.next()) {
        if (startDate.isNull()) {
            ++withoutDate;
            continue;
        }
        const DateTime day = startDate.asDateTime();
        // Only the start date is compared, and both bounds are inclusive.
        if ((hasFrom && day < from) || (hasTo && day > to))
            continue;
        const DateTime start = day + startTime.asDateTime();
        // Without an end date the event ends on its start day, at its end time.
        const DateTime end = (endDate.isNull() ? day : endDate.asDateTime()) + endTime.asDateTime();
        // The document text comes first, then a blank line, then the Booked, Paid and Cost lines;
        // with no document text the description starts at Booked.
        QString description = documentPlainText(document.asBytes());
        if (!description.isEmpty())
            description += QStringLiteral("\n\n");
        description += QStringLiteral("Booked: %1\nPaid: %2\nCost: %3")
                           .arg(booked.asBoolean() ? QStringLiteral("yes") : QStringLiteral("no"),
                                paid.asBoolean() ? QStringLiteral("yes") : QStringLiteral("no"),
                                cost.isNull() ? QStringLiteral("none") : currencyText(cost.asCurrency()));
        ics += contentLine(QStringLiteral("BEGIN:VEVENT"));
        // RecordID and the table name together make the UID, so row 7 of trip.dat gives
        // 7-trip@ferngrove.
        ics += contentLine(QStringLiteral("UID:%1-%2@ferngrove").arg(recordId.value().toLongLong()).arg(icsText(tableName)));
        ics += contentLine(QStringLiteral("DTSTAMP:") + stamp);
        ics += contentLine(QStringLiteral("DTSTART:") + icsDateTime(start));
        // DTEND must lie after DTSTART; an event that ends before it starts gets no end.
        if (icsDateTime(end) > icsDateTime(start))
            ics += contentLine(QStringLiteral("DTEND:") + icsDateTime(end));
        ics += contentLine(QStringLiteral("SUMMARY:") + icsText(event.asString()));
        // The line breaks in the description reach the file as literal \n escapes through icsText.
        ics += contentLine(QStringLiteral("DESCRIPTION:") + icsText(description));
        // A booked event is CONFIRMED; any other is TENTATIVE.
        ics += contentLine(QStringLiteral("STATUS:") + (booked.asBoolean() ? QStringLiteral("CONFIRMED") : QStringLiteral("TENTATIVE")));
        ics += contentLine(QStringLiteral("END:VEVENT"));
    }
    ics += contentLine(QStringLiteral("END:VCALENDAR"));
    table.close();
    // The whole calendar is built in memory and written in one call after the table is closed.
    out.write(ics);
    // The count of skipped rows goes to err, so out holds only the calendar.
    if (withoutDate > 0)
        writeText(err, QStringLiteral("ics: left out %1 event%2 without a start date\n")
                           .arg(withoutDate)
                           .arg(withoutDate == 1 ? "" : "s"));
}
