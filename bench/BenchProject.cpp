/*
 * Builds the rows every benchmark shares: event(n) derives all of an event's fields from a
 * generator seeded by n, and fill writes one event into a table row. createTable appends events
 * 1..rows with disk syncs skipped until one final folder sync, and walk reads every row in index
 * order. csv renders the same events as import text, and residentKiB reads the process's resident
 * memory.
 */
#include "BenchProject.h"

#include "BenchFiles.h"

#include "platform/core/Currency.h"
#include "platform/table/Table.h"
#include "storage/ProjectTable.h"

#include <QFile>
#include <QRandomGenerator>

namespace BenchProject {

namespace {

// Start dates are this day plus an offset from 0 to kDaySpan - 1, that is 0 to 3649 days.
const DateTime kFirstDay = DateTimeUtil::encodeDate(2030, 1, 1);
constexpr int kDaySpan = 3650;

QString weekdayLabel(DateTime date)
{
    static const char* const names[] = {"Mon", "Tue", "Wen", "Thu", "Fri", "Sat", "Sun"};
    // The name is picked by dayOfTheWeek minus one, so a result of 1 gives "Mon" and 7 gives
    // "Sun"; the array expects results from 1 to 7.
    return QLatin1String(names[DateTimeUtil::dayOfTheWeek(date) - 1]);
}

// Words rather than one long run of letters, so that reports wrap the text as they would a note.
QByteArray document(int n)
{
    QByteArray rtf = QByteArrayLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Notes for event ")
                     + QByteArray::number(n) + QByteArrayLiteral(". ");
    const QByteArray words = QByteArrayLiteral("Meet at the harbour ten minutes early and bring the tickets. ");
    const QByteArray tail = QByteArrayLiteral("\\par}");
    // Each pass appends as much of the sentence as still fits, so the result is exactly
    // kDocumentBytes long. The last pass takes only the front of the sentence and leaves room for
    // the five-byte tail.
    while (rtf.size() + tail.size() < kDocumentBytes)
        rtf += words.left(kDocumentBytes - tail.size() - rtf.size());
    return rtf + tail;
}

QByteArray isoDate(DateTime v)
{
    return DateTimeUtil::toQDate(v).toString(Qt::ISODate).toLatin1();
}

QByteArray isoTime(DateTime v)
{
    return DateTimeUtil::toQTime(v).toString(QStringLiteral("HH:mm")).toLatin1();
}

QByteArray quoted(const QByteArray& text)
{
    QByteArray q = text;
    q.replace('"', "\"\"");
    // A quote inside the text is doubled, as CSV wants: a"b becomes "a""b".
    return '"' + q + '"';
}

} // namespace

Event event(int n, int documentEvery)
{
    // The seed depends only on n, so event(n) is the same on every call and in every process. The
    // bounded() calls must stay in this order, because each one advances the generator and moving
    // one changes every field after it.
    QRandomGenerator rnd(quint32(n) * 2654435761u);
    Event e;
    e.name = QStringLiteral("Event %1").arg(n);
    e.startDate = kFirstDay + rnd.bounded(kDaySpan);
    e.startTime = DateTimeUtil::encodeTime(rnd.bounded(24), rnd.bounded(60), 0);
    e.endDate = e.startDate + rnd.bounded(5);
    e.endTime = DateTimeUtil::encodeTime(rnd.bounded(24), rnd.bounded(60), 0);
    // Whole hundreds of ten-thousandths, at most 9,999,900: a draw of 12345 gives 1,234,500, which
    // csv writes as 123.45.
    e.costUnits = qint64(rnd.bounded(100000)) * 100;
    e.booked = rnd.bounded(2) == 1;
    // An event can be paid only when it is booked.
    e.paid = e.booked && rnd.bounded(2) == 1;
    e.day = weekdayLabel(e.startDate);
    if (documentEvery > 0 && n % documentEvery == 0)
        e.document = document(n);
    return e;
}

void fill(Table& t, const Event& e)
{
    namespace P = ProjectTable;
    t.fieldByName(P::Event).setValue(e.name);
    t.fieldByName(P::StartDate).setValue(e.startDate);
    t.fieldByName(P::StartTime).setValue(e.startTime);
    t.fieldByName(P::EndDate).setValue(e.endDate);
    t.fieldByName(P::EndTime).setValue(e.endTime);
    t.fieldByName(P::Cost).setValue(QVariant::fromValue(Currency::fromUnits(e.costUnits)));
    t.fieldByName(P::Booked).setValue(e.booked);
    t.fieldByName(P::Paid).setValue(e.paid);
    t.fieldByName(P::Day).setValue(e.day);
    if (!e.document.isEmpty())
        t.fieldByName(P::Document).setAsBytes(e.document);
}

void createTable(const QString& folder, const QString& name, int rows, int documentEvery)
{
    CountingFileSystem fs;
    Table t;
    t.setFileSystem(&fs);
    t.setDatabaseName(folder);
    t.setTableName(name);
    ProjectTable::define(t);
    t.createTable(ProjectTable::properties());
    // Syncs stay on while the table is created and are skipped from opening on, through close. The
    // one syncFolder afterwards makes the whole fill durable at once. fs is declared before t, so
    // t is destroyed first, while the file system it uses still exists.
    fs.skipSyncs = true;
    t.open();
    for (int n = 1; n <= rows; ++n) {
        t.append();
        fill(t, event(n, documentEvery));
        t.post();
    }
    t.close();
    fs.skipSyncs = false;
    fs.syncFolder(folder);
}

int walk(Table& t)
{
    Field& start = t.fieldByName(ProjectTable::StartDate);
    Field& name = t.fieldByName(ProjectTable::Event);
    int n = 0;
    double sum = 0;
    qsizetype chars = 0;
    for (t.first(); !t.eof(); t.next()) {
        sum += start.asFloat();
        chars += name.asString().size();
        ++n;
    }
    // The result depends on the sums, so the compiler cannot drop the reads.
    return (sum >= 0 && chars >= 0) ? n : -1; // the sums keep the reads from being left out
}

QByteArray csv(int rows)
{
    QByteArray out = QByteArrayLiteral("Event,Start date,Start time,End date,End time,Cost,Booked,Paid,Document\n");
    for (int n = 1; n <= rows; ++n) {
        const Event e = event(n);
        out += e.name.toLatin1() + ',' + isoDate(e.startDate) + ',' + isoTime(e.startTime) + ','
               + isoDate(e.endDate) + ',' + isoTime(e.endTime) + ','
               + QByteArray::number(double(e.costUnits) / 10000.0, 'f', 2) + ','
               + (e.booked ? "True," : "False,") + (e.paid ? "True," : "False,")
               + (e.document.isEmpty() ? QByteArray() : quoted(e.document)) + '\n';
    }
    return out;
}

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace BenchProject
