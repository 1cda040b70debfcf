// The ics command, read back by an independent iCalendar reader (Debian's python3-icalendar).

#include "tests/support/CliTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace CliTest;

namespace {

// Prints the calendar's events as JSON, as the reader understood them.
const char* const kReader = R"(
import sys, json, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
events = []
for ev in cal.walk('VEVENT'):
    start = ev.decoded('DTSTART')
    end = ev.decoded('DTEND') if 'DTEND' in ev else None
    events.append({'summary': str(ev['SUMMARY']), 'start': start.isoformat(), 'floating': start.tzinfo is None,
                   'end': end.isoformat() if end else None, 'description': str(ev['DESCRIPTION']),
                   'uid': str(ev['UID']), 'stamped': 'DTSTAMP' in ev})
print(json.dumps({'version': str(cal['VERSION']), 'prodid': str(cal['PRODID']), 'events': events}))
)";

// Prefers the interpreter at /usr/bin/python3 over a PATH lookup. It returns an empty string when
// neither exists, and readerAvailable reads that as no reader.
QString python()
{
    // Debian's own interpreter, where python3-icalendar is installed.
    if (QFile::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// True only when an interpreter is found and it can import icalendar. QProcess::execute returns
// the exit code, or a negative value when the process cannot start or crashes, so only a clean
// import gives 0. Tests that need the reader skip instead of failing without it.
bool readerAvailable()
{
    const QString py = python();
    if (py.isEmpty())
        return false;
    return QProcess::execute(py, {QStringLiteral("-c"), QStringLiteral("import icalendar")}) == 0;
}

} // namespace

// initTestCase builds one table in m_dir, and every test then reads it through the ics command.
class TestIcs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void shouldWriteOneEventPerRow();
    void shouldKeepToTheDateRange_data();
    void shouldKeepToTheDateRange();
    void shouldFoldLongLinesAndEndThemWithCrLf();

private:
    // Writes ics to a file and returns the reader's JSON for it.
    QJsonObject readCalendar(const QByteArray& ics);
    // Lives as long as the test object, so the table and out.ics stay until the whole test case
    // ends.
    QTemporaryDir m_dir;
    QString m_dat;
};

void TestIcs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Gives the four rows of the small table: Museum twice, Ferry and Dinner.
    m_dat = makeSmallTable(m_dir.path());
    const QString csv = m_dir.filePath(QStringLiteral("more.csv"));
    // A name with the characters TEXT escapes, a long document with non-ASCII text, an event
    // that ends before it starts, one without an end date and one without a start date.
    writeFile(csv, "Event,Start date,Start time,End date,End time,Document\n"
                   "\"Tour; guide, \"\"Ann\"\"\",2026-07-07,08:00,2026-07-07,09:30,\"{\\rtf1\\ansi "
                   + QByteArray("Fl\xc3\xa5m ").repeated(30) + "\\par}\"\n"
                   "Backwards,2026-07-09,12:00,2026-07-09,11:00,\n"
                   "Open end,2026-07-10,15:00,,18:00,\n"
                   "Someday,,,,,\n");
    // The import must succeed as a whole. Backwards, Open end and Someday are all accepted rows;
    // only the ics command treats them specially.
    const Result r = run({QStringLiteral("import"), m_dat, csv});
    QVERIFY2(r.code == 0, r.err);
}

QJsonObject TestIcs::readCalendar(const QByteArray& ics)
{
    // Every call overwrites the same out.ics, so one call's result has to be used before the next
    // call.
    const QString file = m_dir.filePath(QStringLiteral("out.ics"));
    writeFile(file, ics);
    QProcess p;
    // With -c the script text comes first, so the file path arrives as sys.argv[1].
    p.start(python(), {QStringLiteral("-c"), QLatin1String(kReader), file});
    // If the script fails or runs past 60 seconds, its stderr is logged and an empty object is
    // returned. Callers then fail on their comparisons instead of parsing partial output.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

void TestIcs::shouldWriteOneEventPerRow()
{
    if (!readerAvailable())
        QSKIP("python3-icalendar is not installed");
    const Result r = run({QStringLiteral("ics"), m_dat});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QByteArray("ferngrove-table: ics: left out 1 event without a start date\n").mid(17));
    const QJsonObject cal = readCalendar(r.out);
    QCOMPARE(cal.value(QStringLiteral("version")).toString(), QStringLiteral("2.0"));
    const QJsonArray events = cal.value(QStringLiteral("events")).toArray();
    // Four rows from the small table plus four from more.csv make eight. Someday has no start date
    // and is left out, which leaves seven.
    QCOMPARE(events.size(), 7);

    // In start order: Museum 07-05, Ferry 07-06 09:15, Dinner, Tour, Museum 07-08, Backwards, Open end.
    const QJsonObject museum = events.at(0).toObject();
    QCOMPARE(museum.value(QStringLiteral("summary")).toString(), QStringLiteral("Museum"));
    QCOMPARE(museum.value(QStringLiteral("start")).toString(), QStringLiteral("2026-07-05T14:00:00"));
    QCOMPARE(museum.value(QStringLiteral("end")).toString(), QStringLiteral("2026-07-05T16:00:00"));
    // floating means the reader found no time zone on DTSTART.
    QCOMPARE(museum.value(QStringLiteral("floating")).toBool(), true);
    QCOMPARE(museum.value(QStringLiteral("stamped")).toBool(), true);
    // With no document the description holds only the three field lines, and an empty Cost reads
    // as none.
    QCOMPARE(museum.value(QStringLiteral("description")).toString(), QStringLiteral("Booked: no\nPaid: no\nCost: none"));

    const QJsonObject ferry = events.at(1).toObject();
    QCOMPARE(ferry.value(QStringLiteral("summary")).toString(), QStringLiteral("Ferry"));
    // Ferry's RTF document reaches the description as plain text, followed by an empty line and
    // then the field lines.
    QCOMPARE(ferry.value(QStringLiteral("description")).toString(),
             QStringLiteral("Pier 3\nCafe, deck\n\nBooked: yes\nPaid: yes\nCost: 340.25"));

    const QJsonObject tour = events.at(3).toObject();
    // The reader undoes the TEXT escaping, so the summary comes back as the CSV cell reads once
    // its doubled quotes are undone.
    QCOMPARE(tour.value(QStringLiteral("summary")).toString(), QStringLiteral("Tour; guide, \"Ann\""));
    QCOMPARE(tour.value(QStringLiteral("description")).toString(),
             QStringLiteral("Fl\u00e5m ").repeated(30).trimmed() + QStringLiteral("\n\nBooked: no\nPaid: no\nCost: none"));

    // An end before the start gives no DTEND; no end date means the start day.
    QCOMPARE(events.at(5).toObject().value(QStringLiteral("end")), QJsonValue(QJsonValue::Null));
    // Open end has an end time of 18:00 but no end date, so its end falls on its start day,
    // 2026-07-10.
    QCOMPARE(events.at(6).toObject().value(QStringLiteral("end")).toString(), QStringLiteral("2026-07-10T18:00:00"));

    QStringList uids;
    for (const QJsonValue& e : events)
        uids << e.toObject().value(QStringLiteral("uid")).toString();
    // Seven entries must remain after duplicates are removed, so no two events share a UID.
    uids.removeDuplicates();
    QCOMPARE(uids.size(), 7);
}

void TestIcs::shouldKeepToTheDateRange_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("summaries");
    // Rows starting on 07-06 or 07-07 give Ferry, Dinner and Tour, in start order.
    QTest::newRow("from and to, both inclusive") << QStringList{QStringLiteral("--from"), QStringLiteral("2026-07-06"),
                                                                QStringLiteral("--to"), QStringLiteral("2026-07-07")}
                                                 << QStringList{"Ferry", "Dinner", "Tour; guide, \"Ann\""};
    QTest::newRow("from only") << QStringList{QStringLiteral("--from=2026-07-09")} << QStringList{"Backwards", "Open end"};
    QTest::newRow("to only") << QStringList{QStringLiteral("--to=2026-07-05")} << QStringList{"Museum"};
    // An empty range still has to give a calendar the reader can parse, with no events.
    QTest::newRow("nothing in range") << QStringList{QStringLiteral("--from=2027-01-01")} << QStringList();
}

void TestIcs::shouldKeepToTheDateRange()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, summaries);
    if (!readerAvailable())
        QSKIP("python3-icalendar is not installed");
    const Result r = run(QStringList{QStringLiteral("ics"), m_dat} + options);
    QCOMPARE(r.code, 0);
    QStringList got;
    for (const QJsonValue& e : readCalendar(r.out).value(QStringLiteral("events")).toArray())
        got << e.toObject().value(QStringLiteral("summary")).toString();
    QCOMPARE(got, summaries);
}

// Checks only the raw bytes, so it needs no reader and never skips.
void TestIcs::shouldFoldLongLinesAndEndThemWithCrLf()
{
    const Result r = run({QStringLiteral("ics"), m_dat});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.startsWith("BEGIN:VCALENDAR\r\n"));
    QVERIFY(r.out.endsWith("END:VCALENDAR\r\n"));
    QVERIFY(!r.out.contains("\r\n\r\n"));
    // Each fold shows as CRLF followed by a space at the start of the continuation line.
    QVERIFY(r.out.count("\r\n ") >= 3); // the long description is folded
    // Splitting on LF leaves each line's CR at its end, plus one empty piece after the final CRLF.
    for (const QByteArray& line : r.out.split('\n')) {
        QVERIFY2(line.isEmpty() || line.endsWith('\r'), line);
        QVERIFY2(line.size() <= 76, line); // 75 octets and the CR
        // Folding never splits a UTF-8 sequence: every physical line is valid UTF-8 by itself.
        QVERIFY2(QString::fromUtf8(line).toUtf8() == line, line);
    }
}

QTEST_GUILESS_MAIN(TestIcs)
#include "tst_ics.moc"
