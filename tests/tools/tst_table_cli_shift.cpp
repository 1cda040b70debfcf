// import --shift-to: the dates of a file moved so that its earliest event starts on a given
// day, the days between events kept and every weekday label written for the moved date.

#include "tests/support/CliTestSupport.h"
#include "tools/ferngrove-table/Csv.h"

#include <QDate>
#include <QTemporaryDir>
#include <QtTest>

using namespace CliTest;

namespace {

// The weekday labels as stored, Monday first.
const QStringList kLabels = {"Mon", "Tue", "Wen", "Thu", "Fri", "Sat", "Sun"};

// Rows of a dump by the Start index: the columns Event, Start date, End date and Day.
QStringList startOrder(const QString& dat)
{
    // Runs the tool's dump command with the Start index and parses its output as CSV, so the rows
    // come back ordered by start date rather than by file order.
    const Result dumped = run({QStringLiteral("dump"), dat, QStringLiteral("--index"), QStringLiteral("Start")});
    QList<CsvRecord> records;
    QString error;
    // A dump that does not parse stops the whole test process through qFatal, since the row
    // comparisons below would have nothing to check.
    if (!parseCsv(QString::fromUtf8(dumped.out), &records, &error))
        qFatal("the dump is no CSV: %s", qPrintable(error));
    QStringList rows;
    // The loop starts at 1 to skip the header record.
    for (qsizetype i = 1; i < records.size(); ++i) {
        const QStringList& cells = records[i].fields;
        // Cells 0, 1, 3 and 8 are joined with single spaces. value() yields an empty string for a
        // missing cell, so an empty End date leaves two spaces in a row, as in "A 2026-07-04
        // Sat".
        rows << QStringList{cells.value(0), cells.value(1), cells.value(3), cells.value(8)}.join(QLatin1Char(' '));
    }
    return rows;
}

} // namespace

class TestTableCliShift : public QObject
{
    Q_OBJECT
private slots:
    void shouldMoveTheEarliestStartToTheDateGiven_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("rows"); // Event, Start date, End date, Day by Start
        // The four events of kSmallCsv keep their gaps. Moved to Monday 2027-03-01, the last
        // Museum lands three days after the first. Moved to 2027-03-03, every date is two days
        // later, and the labels run Wen, Thu, Thu, Sat.
        QTest::newRow("to a Monday") << kSmallCsv << "2027-03-01"
                                     << QStringList{"Museum 2027-03-01 2027-03-01 Mon", "Ferry 2027-03-02 2027-03-02 Tue",
                                                    "Dinner 2027-03-02 2027-03-02 Tue",
                                                    "Museum 2027-03-04 2027-03-04 Thu"};
        QTest::newRow("to a Wednesday, Wen")
            << kSmallCsv << "2027-03-03"
            << QStringList{"Museum 2027-03-03 2027-03-03 Wen", "Ferry 2027-03-04 2027-03-04 Thu",
                           "Dinner 2027-03-04 2027-03-04 Thu", "Museum 2027-03-06 2027-03-06 Sat"};
        // The earliest start is B on the second line, not A. Moving 2026-12-30 to 2026-12-07 is a
        // shift of −23 days, so A's 2027-01-02..2027-01-09 becomes 2026-12-10..2026-12-17 across
        // the year end.
        QTest::newRow("backwards, over a year end")
            << QByteArray("Event,Start date,End date\nA,2027-01-02,2027-01-09\nB,2026-12-30,2026-12-31\n")
            << "2026-12-07" << QStringList{"B 2026-12-07 2026-12-08 Mon", "A 2026-12-10 2026-12-17 Thu"};
        // The input's Day cells hold the old labels. After the +4 day shift (2026-07-04 to
        // 2026-07-08), A is relabelled Wen and B Fri. B's empty End date stays empty.
        QTest::newRow("a Day column is written afresh")
            << QByteArray("Event,Start date,End date,Day\nA,2026-07-04,2026-07-05,Sat\nB,2026-07-06,,Mon\n")
            << "2026-07-08" << QStringList{"A 2026-07-08 2026-07-09 Wen", "B 2026-07-10  Fri"};
        // A target equal to the earliest start is a zero shift. The Day label is still written,
        // although the input has no Day column.
        QTest::newRow("to the same day") << QByteArray("Event,Start date\nA,2026-07-04\n") << "2026-07-04"
                                         << QStringList{"A 2026-07-04  Sat"};
    }

    void shouldMoveTheEarliestStartToTheDateGiven()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, target);
        QFETCH(QStringList, rows);
        QTemporaryDir dir;
        const QString dat = dir.filePath(QStringLiteral("Trip.dat"));
        writeFile(dir.filePath(QStringLiteral("in.csv")), csv);
        // The table is created first and then imported into, with --shift-to and its date given as
        // two separate arguments. A successful import must write nothing to stderr.
        QCOMPARE(run({QStringLiteral("create"), dat}).code, 0);
        const Result imported = run({QStringLiteral("import"), dat, dir.filePath(QStringLiteral("in.csv")),
                                     QStringLiteral("--shift-to"), target});
        QCOMPARE(imported.err, QByteArray());
        QCOMPARE(imported.code, 0);
        QCOMPARE(startOrder(dat), rows);
    }

    // The sample trip moved to next week: the same gaps between its events and a label for each.
    void shouldKeepTheDaysBetweenTheEventsOfTheDemoTrip()
    {
        // The demo CSV is found through the FERNGROVE_SOURCE_DIR environment variable. If that is
        // unset or the file is absent, the QVERIFY fails.
        const QString csv = qEnvironmentVariable("FERNGROVE_SOURCE_DIR") + QStringLiteral("/demo/trip.csv");
        QVERIFY(QFileInfo::exists(csv));
        QTemporaryDir dir;
        const QString original = dir.filePath(QStringLiteral("Original.dat"));
        const QString moved = dir.filePath(QStringLiteral("Moved.dat"));
        const QDate monday = QDate(2031, 5, 12);
        // dayOfWeek() numbers Monday as 1, so this confirms the target is a Monday.
        QCOMPARE(monday.dayOfWeek(), 1);
        QCOMPARE(run({QStringLiteral("create"), original}).code, 0);
        QCOMPARE(run({QStringLiteral("create"), moved}).code, 0);
        // The same CSV goes into two tables, one unshifted and one shifted with the joined
        // --shift-to=date form, so that the two dumps can be compared row by row.
        QCOMPARE(run({QStringLiteral("import"), original, csv}).code, 0);
        QCOMPARE(run({QStringLiteral("import"), moved, csv, QStringLiteral("--shift-to=") + monday.toString(Qt::ISODate)})
                     .code,
                 0);
        const QStringList before = startOrder(original);
        const QStringList after = startOrder(moved);
        QCOMPARE(after.size(), 13);
        QCOMPARE(before.size(), after.size());
        // Fields are counted from the end because event names may hold spaces. Field −3 is the
        // start date. The first row by Start is the earliest event, so first.daysTo(monday) is the
        // shift for every row, and it may be negative.
        const QDate first = QDate::fromString(before.first().section(QLatin1Char(' '), -3, -3), Qt::ISODate);
        QVERIFY(first.isValid());
        const qint64 days = first.daysTo(monday);
        for (qsizetype i = 0; i < after.size(); ++i) {
            const QStringList b = before[i].split(QLatin1Char(' '));
            const QStringList a = after[i].split(QLatin1Char(' '));
            const QDate start = QDate::fromString(a[a.size() - 3], Qt::ISODate);
            // Rows are paired by position, so both dumps must list the events in the same Start
            // order.
            QCOMPARE(start, QDate::fromString(b[b.size() - 3], Qt::ISODate).addDays(days));
            // An empty End date parses to an invalid QDate on both sides, and addDays keeps it
            // invalid, so such rows still compare equal.
            QCOMPARE(QDate::fromString(a[a.size() - 2], Qt::ISODate),
                     QDate::fromString(b[b.size() - 2], Qt::ISODate).addDays(days));
            // kLabels is Monday first and dayOfWeek() starts at 1, hence the −1.
            QCOMPARE(a.last(), kLabels[start.dayOfWeek() - 1]);
        }
        QVERIFY(after.first().endsWith(QStringLiteral("2031-05-12 2031-05-12 Mon")));
    }

    void shouldRefuseAShiftToNoDateAndAddNothing_data()
    {
        QTest::addColumn<QStringList>("option");
        // Each row is a bad use of the option: a day that does not exist, a non-ISO date, a
        // missing value, and the option given twice.
        QTest::newRow("no such day") << QStringList{"--shift-to", "2027-02-30"};
        QTest::newRow("not ISO") << QStringList{"--shift-to", "3/1/2027"};
        QTest::newRow("no value") << QStringList{"--shift-to"};
        QTest::newRow("twice") << QStringList{"--shift-to", "2027-03-01", "--shift-to", "2027-03-02"};
    }

    void shouldRefuseAShiftToNoDateAndAddNothing()
    {
        QFETCH(QStringList, option);
        QTemporaryDir dir;
        const QString dat = dir.filePath(QStringLiteral("Trip.dat"));
        writeFile(dir.filePath(QStringLiteral("in.csv")), kSmallCsv);
        QCOMPARE(run({QStringLiteral("create"), dat}).code, 0);
        // The table's bytes are read before the import, so the comparison at the end proves the
        // refused import changed nothing on disk.
        const QList<QByteArray> before = tableBytes(dat);
        const Result r = run(QStringList{QStringLiteral("import"), dat, dir.filePath(QStringLiteral("in.csv"))} + option);
        // Exit code 2 is what every bad --shift-to must give. The error must fit on one line and
        // name the option.
        QCOMPARE(r.code, 2);
        QVERIFY(oneLine(r.err));
        QVERIFY(r.err.contains("shift-to"));
        QCOMPARE(tableBytes(dat), before);
    }
};

QTEST_GUILESS_MAIN(TestTableCliShift)
#include "tst_table_cli_shift.moc"
