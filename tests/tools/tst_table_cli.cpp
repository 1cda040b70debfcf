// The tool's create, import and dump commands and its handling of wrong arguments, on real
// files in a temporary folder.

#include "tests/support/CliTestSupport.h"

#include "platform/core/DateTime.h"
#include "platform/table/Table.h"
#include "platform/table/store/StoreFiles.h"
#include "platform/table/store/StoreScan.h"
#include "storage/Service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace CliTest;

// Each test works in its own QTemporaryDir and drives the tool through run(). It then checks the
// exit code, stdout and stderr, and where it matters that the table's files are byte for byte
// unchanged.
class TestTableCli : public QObject
{
    Q_OBJECT
private slots:
    void shouldCreateTheSameTableAsNewProject();
    void shouldCreateWithDatAddedAndRefuseNoName();
    void shouldRefuseToCreateOverAnExistingTable();
    void shouldImportRowsWithTheirValues();
    void shouldRefuseTheWholeFileAndNameEveryBadRow_data();
    void shouldRefuseTheWholeFileAndNameEveryBadRow();
    void shouldCompareKeysAsThePrimaryIndexDoes_data();
    void shouldCompareKeysAsThePrimaryIndexDoes();
    void shouldListTwentyBadRowsAndCountTheRest();
    void shouldRefuseBadInputBeforeAddingAnyRow_data();
    void shouldRefuseBadInputBeforeAddingAnyRow();
    void shouldDumpInBothOrdersAsCsv_data();
    void shouldDumpInBothOrdersAsCsv();
    void shouldDumpAsJson();
    void shouldDumpWithAFilter();
    void shouldImportWhatItDumped();
    void shouldImportTheDemoTrip();
    void shouldAnswerWrongArgumentsWithOneLine_data();
    void shouldAnswerWrongArgumentsWithOneLine();
    void shouldNotChangeFilesWhenReading_data();
    void shouldNotChangeFilesWhenReading();

private:
    // Imports csv (as the file csvName) into a new table of the four rows of kSmallCsv; sets
    // *unchanged when the table's three files are byte for byte as they were before.
    static Result importIntoSmallTable(const QByteArray& csv, const QString& csvName, bool* unchanged)
    {
        QTemporaryDir dir;
        const QString dat = makeSmallTable(dir.path());
        // The snapshot is taken before the CSV is written and the tool runs, so the later
        // comparison sees only what the import did to the table.
        const QList<QByteArray> before = tableBytes(dat);
        const QString csvPath = dir.filePath(csvName);
        writeFile(csvPath, csv);
        // The folder and its table are deleted when the helper returns, so callers get only the
        // Result and the unchanged flag.
        const Result r = run({QStringLiteral("import"), dat, csvPath});
        *unchanged = tableBytes(dat) == before;
        return r;
    }

    // Event names of the table in the order of an index.
    static QStringList events(const QString& dat, const QString& index = QString())
    {
        Table t;
        // Table takes the folder and the file name separately, both split from the .dat path.
        t.setDatabaseName(QFileInfo(dat).path());
        t.setTableName(QFileInfo(dat).fileName());
        t.setIndexName(index);
        t.open();
        QStringList names;
        // Walks every row from first to eof and collects the Event field of each.
        for (t.first(); !t.eof(); t.next())
            names << t.fieldByName(QStringLiteral("Event")).asString();
        return names;
    }
};

// Makes one table with the tool and one with TdmService::CreateProjectTable in the same folder,
// then compares their headers.
void TestTableCli::shouldCreateTheSameTableAsNewProject()
{
    QTemporaryDir dir;
    const Result r = run({QStringLiteral("create"), dir.filePath(QStringLiteral("Tool.dat"))});
    QCOMPARE(r.code, 0);
    QVERIFY(r.err.isEmpty());
    // Program.dat is built by the service directly, not by the tool, so the comparison ties the
    // tool to that code path.
    TdmService service;
    QVERIFY(service.CreateProjectTable(dir.path(), QStringLiteral("Program.dat")));

    // Opens a file in dir read-only through the real file system and parses its .dat header.
    const auto header = [&](const QString& name) {
        auto file = realFileSystem().open(dir.filePath(name), FileSystem::OpenMode::ReadOnly);
        return readDatHeader(*file, dir.filePath(name));
    };
    const DatHeader tool = header(QStringLiteral("Tool.dat"));
    const DatHeader program = header(QStringLiteral("Program.dat"));
    // Equal schema, copySize and slotBase mean the two tables are laid out the same.
    QCOMPARE(tool.schema, program.schema);
    QCOMPARE(tool.copySize, program.copySize);
    QCOMPARE(tool.slotBase, program.slotBase);
    // What "New project" gives, stated here as well: eleven fields and RecordID, three
    // indexes, user version 2.0, pages of 4096 and document blocks of 512.
    QCOMPARE(tool.schema.fields.size(), 12);
    QCOMPARE(tool.schema.fields.at(8).name, QStringLiteral("Booked"));
    QCOMPARE(tool.schema.indexes.size(), 3);
    QCOMPARE(tool.schema.indexes.at(2).fields, QStringLiteral("Start date;Start time"));
    QCOMPARE(tool.schema.properties.userMajorVersion, 2);
    QCOMPARE(tool.schema.properties.userMinorVersion, 0);
    QCOMPARE(tool.schema.properties.indexPageSize, 4096);
    QCOMPARE(tool.schema.properties.blobBlockSize, 512);
    // create writes all three files, whose names differ only in their extension.
    for (const char* ext : {".dat", ".idx", ".blb"})
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Tool") + QLatin1String(ext))));
    // A new table has no rows.
    QCOMPARE(events(dir.filePath(QStringLiteral("Tool.dat"))), QStringList());
}

void TestTableCli::shouldCreateWithDatAddedAndRefuseNoName()
{
    QTemporaryDir dir;
    // A name without an extension gets .dat added.
    QCOMPARE(run({QStringLiteral("create"), dir.filePath(QStringLiteral("Plain"))}).code, 0);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Plain.dat"))));

    // The exact name NoName.dat is refused with exit code 1 and a one-line message, and no file is
    // left behind.
    const Result r = run({QStringLiteral("create"), dir.filePath(QStringLiteral("NoName.dat"))});
    QCOMPARE(r.code, 1);
    QVERIFY(oneLine(r.err));
    QVERIFY(r.err.contains("Invalid project name."));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("NoName.dat"))));
    // Only the exact name is refused, as in the main window.
    QCOMPARE(run({QStringLiteral("create"), dir.filePath(QStringLiteral("noname.dat"))}).code, 0);
}

// create never overwrites: the existing Trip.dat must be refused and its bytes left as they were.
void TestTableCli::shouldRefuseToCreateOverAnExistingTable()
{
    QTemporaryDir dir;
    const QString dat = makeSmallTable(dir.path());
    const QList<QByteArray> before = tableBytes(dat);
    const Result r = run({QStringLiteral("create"), dat});
    QCOMPARE(r.code, 1);
    QVERIFY(oneLine(r.err));
    QVERIFY2(r.err.contains("The table 'Trip.dat' already exists"), r.err);
    QCOMPARE(tableBytes(dat), before);

    // A folder that does not exist also gives code 1, and the message names that folder.
    const Result missing = run({QStringLiteral("create"), dir.filePath(QStringLiteral("nowhere/Trip.dat"))});
    QCOMPARE(missing.code, 1);
    QVERIFY(oneLine(missing.err));
    QVERIFY2(missing.err.contains("nowhere"), missing.err);
}

void TestTableCli::shouldImportRowsWithTheirValues()
{
    QTemporaryDir dir;
    const QString dat = makeSmallTable(dir.path());
    Table t;
    t.setDatabaseName(dir.path());
    t.setTableName(QStringLiteral("Trip.dat"));
    // The Start index orders rows by Start date and Start time: Museum 07-05, Ferry, Dinner, then
    // Museum 07-08.
    t.setIndexName(QStringLiteral("Start"));
    t.open();
    // All four rows of the small CSV were imported.
    QCOMPARE(t.recordCount(), 4);
    t.first();
    QCOMPARE(t.fieldByName(QStringLiteral("Event")).asString(), QStringLiteral("Museum"));
    // Dates and times are held as separate DateTime values, built here with encodeDate and
    // encodeTime.
    QCOMPARE(t.fieldByName(QStringLiteral("Start date")).asDateTime(), DateTimeUtil::encodeDate(2026, 7, 5));
    QCOMPARE(t.fieldByName(QStringLiteral("Start time")).asDateTime(), DateTimeUtil::encodeTime(14, 0, 0));
    QVERIFY(t.fieldByName(QStringLiteral("Cost")).isNull()); // an empty cell leaves the field empty
    QCOMPARE(t.fieldByName(QStringLiteral("Day")).asString(), QStringLiteral("Sun"));
    t.next();
    QCOMPARE(t.fieldByName(QStringLiteral("Event")).asString(), QStringLiteral("Ferry"));
    // A Currency unit is a ten-thousandth, so 340.25 is 3402500 units, and the 1 unit of Dinner
    // dumps as 0.0001.
    QCOMPARE(t.fieldByName(QStringLiteral("Cost")).asCurrency(), Currency::fromUnits(3402500));
    QCOMPARE(t.fieldByName(QStringLiteral("Booked")).asBoolean(), true);
    QCOMPARE(t.fieldByName(QStringLiteral("Paid")).asBoolean(), true);
    QCOMPARE(t.fieldByName(QStringLiteral("End time")).asDateTime(), DateTimeUtil::encodeTime(11, 0, 0));
    // Document keeps the RTF bytes exactly as they were imported.
    QVERIFY(t.fieldByName(QStringLiteral("Document")).asBytes().startsWith("{\\rtf1\\ansi{\\fonttbl"));
    QCOMPARE(t.fieldByName(QStringLiteral("Day")).asString(), QStringLiteral("Mon"));
    t.next();
    QCOMPARE(t.fieldByName(QStringLiteral("Event")).asString(), QStringLiteral("Dinner"));
    QCOMPARE(t.fieldByName(QStringLiteral("Cost")).asCurrency(), Currency::fromUnits(1));
    t.next();
    QCOMPARE(t.fieldByName(QStringLiteral("Day")).asString(), QStringLiteral("Wen")); // Wednesday
    QCOMPARE(t.fieldByName(QStringLiteral("Booked")).asBoolean(), true);
    QCOMPARE(t.fieldByName(QStringLiteral("Paid")).asBoolean(), false);
}

void TestTableCli::shouldRefuseTheWholeFileAndNameEveryBadRow_data()
{
    // The table holds Museum 2026-07-08 10:00, Ferry 2026-07-06 09:15, Museum 2026-07-05 14:00
    // and Dinner 2026-07-06 19:00 (kSmallCsv).
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QByteArrayList>("refused");
    const QByteArray key = "Event, Start date and Start time";
    QTest::newRow("two bad values")
        << QByteArray("Event,Start date,Cost\nLunch,2026-07-07,12\nTea,7/2/2026,3\nSupper,2026-07-07,1.00001\n") << 3
        << QByteArrayList{"row 2 (line 3): Start date '7/2/2026' is not a date (yyyy-mm-dd)",
                          "row 3 (line 4): Cost '1.00001' is not an amount (digits, '.', at most four decimals)"};
    // Row 2 has an empty last cell, which leaves Event empty, and that is refused.
    QTest::newRow("empty name") << QByteArray("Start date,Event\n2026-07-01,A\n2026-07-02,\n2026-07-03,C\n") << 3
                                << QByteArrayList{"row 2 (line 3): Event must have a value"};
    // A file with no Event column refuses every row, because each one lacks a name.
    QTest::newRow("no name column") << QByteArray("Start date\n2026-07-01\n2026-07-02\n") << 2
                                    << QByteArrayList{"row 1 (line 2): Event must have a value",
                                                      "row 2 (line 3): Event must have a value"};
    // Each later duplicate names the first row with its key: rows 3 and 6 repeat row 1 and row 5
    // repeats row 2. Row 4 differs by its empty start time.
    QTest::newRow("duplicates within the file")
        << QByteArray("Event,Start date,Start time\nA,2026-07-01,09:00\nB,2026-07-01,09:00\nA,2026-07-01,09:00\nC,2026-07-02,\n"
                      "B,2026-07-01,09:00\nA,2026-07-01,09:00\n")
        << 6
        << QByteArrayList{"row 3 (line 4): same " + key + " as row 1", "row 5 (line 6): same " + key + " as row 2",
                          "row 6 (line 7): same " + key + " as row 1"};
    // Museum on 2026-07-08 at 10:00 is already in the table, so only row 2 is refused and Lunch is
    // counted as good.
    QTest::newRow("duplicate of a row in the table")
        << QByteArray("Event,Start date,Start time\nLunch,2026-07-08,10:00\nMuseum,2026-07-08,10:00\n") << 2
        << QByteArrayList{"row 2 (line 3): Trip.dat already has a row with the same " + key};
    // 19:00 and 19:00:00 are the same time. Both rows match Dinner in the table, and row 2 names
    // only the table, not row 1.
    QTest::newRow("in the table and twice in the file")
        << QByteArray("Event,Start date,Start time\nDinner,2026-07-06,19:00\nDinner,2026-07-06,19:00:00\n") << 2
        << QByteArrayList{"row 1 (line 2): Trip.dat already has a row with the same " + key,
                          "row 2 (line 3): Trip.dat already has a row with the same " + key};
    // When one row has several reasons, they are joined with "; " on its single line.
    QTest::newRow("a bad value and a duplicate in one row")
        << QByteArray("Event,Start date,Start time,Paid\nMuseum,2026-07-08,10:00,yes\n") << 1
        << QByteArrayList{"row 1 (line 2): Paid 'yes' is not True or False; Trip.dat already has a row with the same " + key};
    // A row whose key cannot be read is not compared: its start date is no date.
    QTest::newRow("a bad key value") << QByteArray("Event,Start date\nA,2026-07-01\nA,2026-7-1\n") << 2
                                     << QByteArrayList{"row 2 (line 3): Start date '2026-7-1' is not a date (yyyy-mm-dd)"};
    QTest::newRow("a row that is no date and no name")
        << QByteArray("Event,Start date\n,July\n") << 1
        << QByteArrayList{"row 1 (line 2): Start date 'July' is not a date (yyyy-mm-dd); Event must have a value"};
    // A date that is well formed but not in the calendar is refused just like a malformed one.
    QTest::newRow("date that does not exist") << QByteArray("Event,End date\nA,2026-02-30\n") << 1
                                              << QByteArrayList{"row 1 (line 2): End date '2026-02-30' is not a date (yyyy-mm-dd)"};
    QTest::newRow("time") << QByteArray("Event,Start time\nA,25:00\n") << 1
                          << QByteArrayList{"row 1 (line 2): Start time '25:00' is not a time (hh:mm or hh:mm:ss)"};
    // The quotes keep the comma inside the cell, so the failure is the decimal comma itself, not a
    // field count.
    QTest::newRow("decimal comma") << QByteArray("Event,Cost\nA,\"12,50\"\n") << 1
                                   << QByteArrayList{"row 1 (line 2): Cost '12,50' is not an amount (digits, '.', at most four decimals)"};
    QTest::newRow("boolean") << QByteArray("Event,Paid\nA,yes\n") << 1
                             << QByteArrayList{"row 1 (line 2): Paid 'yes' is not True or False"};
    QTest::newRow("document not RTF") << QByteArray("Event,Document\nA,hello\n") << 1
                                      << QByteArrayList{"row 1 (line 2): Document is not RTF text (it must begin with {\\rtf)"};
    // 51 characters are refused and 50 accepted, so the limit is 50.
    QTest::newRow("name too long") << QByteArray("Event\n" + QByteArray(51, 'x') + "\n" + QByteArray(50, 'y') + "\n") << 2
                                   << QByteArrayList{"row 1 (line 2): Event is longer than 50 characters"};
    // Row 1 has three fields and row 2 one; row 3 matches the header's two. The count is given
    // even when it is 1, as in "1 fields".
    QTest::newRow("field count") << QByteArray("Event,Paid\nA,True,x\nB\nC,False\n") << 3
                                 << QByteArrayList{"row 1 (line 2): 3 fields where the header has 2",
                                                   "row 2 (line 3): 1 fields where the header has 2"};
    // A cell may hold a line break; the reason stays on its row's line.
    QTest::newRow("line break in a cell") << QByteArray("Event,Paid\n\"A\",\"no\nway\"\nB,True\n") << 2
                                          << QByteArrayList{"row 1 (line 2): Paid 'no way' is not True or False"};
}

void TestTableCli::shouldRefuseTheWholeFileAndNameEveryBadRow()
{
    QFETCH(QByteArray, csv);
    QFETCH(int, rowCount);
    QFETCH(QByteArrayList, refused);
    bool unchanged = false;
    const Result r = importIntoSmallTable(csv, QStringLiteral("more.csv"), &unchanged);
    QCOMPARE(r.code, 1);
    QVERIFY(r.out.isEmpty());
    // "two bad values" gives "2 of 3 rows". A file with a single data row gives "1 of 1 row",
    // because %3 is then empty. Each refused line follows with its own newline.
    const QByteArray expected = QStringLiteral("ferngrove-table: import: %1 of %2 row%3 of more.csv refused; nothing imported into Trip.dat\n")
                                    .arg(refused.size())
                                    .arg(rowCount)
                                    .arg(rowCount == 1 ? "" : "s")
                                    .toUtf8()
                                + refused.join('\n') + '\n';
    QCOMPARE(r.err, expected);
    // A refused file leaves the table's files byte for byte as before.
    QVERIFY(unchanged);
}

void TestTableCli::shouldCompareKeysAsThePrimaryIndexDoes_data()
{
    // Two rows of Event, Start date, Start time; equal keys are those the primary index finds
    // equal: values in field form, text compared exactly (no case folding, no trimming, no
    // normalisation), an empty field equal only to an empty one.
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("duplicate");
    // Equal pairs must be refused as duplicates; unequal pairs must import as two rows.
    QTest::newRow("same text") << QByteArray("Tea,2026-07-01,09:15") << QByteArray("Tea,2026-07-01,09:15") << true;
    QTest::newRow("time written with seconds") << QByteArray("Tea,2026-07-01,09:15") << QByteArray("Tea,2026-07-01,9:15:00") << true;
    // An empty start time counts as 00:00, so the two keys match.
    QTest::newRow("empty start time is midnight") << QByteArray("Tea,2026-07-01,") << QByteArray("Tea,2026-07-01,00:00") << true;
    // Two empty start dates are equal to each other.
    QTest::newRow("both without a start date") << QByteArray("Tea,,10:00") << QByteArray("Tea,,10:00") << true;
    QTest::newRow("letter case") << QByteArray("Tea,2026-07-01,09:15") << QByteArray("TEA,2026-07-01,09:15") << false;
    QTest::newRow("accented letter case") << QByteArray("Café,2026-07-01,09:15") << QByteArray("CAFÉ,2026-07-01,09:15") << false;
    QTest::newRow("trailing space") << QByteArray("Tea,2026-07-01,09:15") << QByteArray("\"Tea \",2026-07-01,09:15") << false;
    QTest::newRow("composed and decomposed accent")
        << QByteArray("Caf\xc3\xa9,2026-07-01,09:15") << QByteArray("Cafe\xcc\x81,2026-07-01,09:15") << false;
    QTest::newRow("one second apart") << QByteArray("Tea,2026-07-01,09:15:00") << QByteArray("Tea,2026-07-01,09:15:01") << false;
    // An empty start date is never equal to a date that has a value.
    QTest::newRow("without and with a start date") << QByteArray("Tea,,10:00") << QByteArray("Tea,2026-07-01,10:00") << false;
}

// Checks each pair twice: both rows in one import, then the second row imported after the first is
// already stored. The check within the file and the check against the table must therefore agree.
void TestTableCli::shouldCompareKeysAsThePrimaryIndexDoes()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, duplicate);
    const QByteArray header = "Event,Start date,Start time\n";
    const QByteArray key = "Event, Start date and Start time";
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("rows.csv"));

    // Both rows in one file.
    const QString together = dir.filePath(QStringLiteral("Together.dat"));
    QCOMPARE(run({QStringLiteral("create"), together}).code, 0);
    writeFile(csvPath, header + first + '\n' + second + '\n');
    // Snapshot of the new, empty table, used to prove that a refused import adds nothing.
    const QList<QByteArray> empty = tableBytes(together);
    const Result both = run({QStringLiteral("import"), together, csvPath});
    QCOMPARE(both.code, duplicate ? 1 : 0);
    if (duplicate) {
        // endsWith skips the summary line that comes before the reason.
        QVERIFY2(both.err.endsWith("\nrow 2 (line 3): same " + key + " as row 1\n"), both.err);
        QCOMPARE(tableBytes(together), empty);
    } else {
        // When the keys differ, both rows go in and stdout reports the count.
        QCOMPARE(both.out, QByteArray("Imported 2 rows into Together.dat\n"));
    }

    // The second row against the first one already in the table.
    const QString apart = dir.filePath(QStringLiteral("Apart.dat"));
    QCOMPARE(run({QStringLiteral("create"), apart}).code, 0);
    writeFile(csvPath, header + first + '\n');
    // The first row alone always imports into the empty Apart.dat.
    QCOMPARE(run({QStringLiteral("import"), apart, csvPath}).code, 0);
    writeFile(csvPath, header + second + '\n');
    const QList<QByteArray> one = tableBytes(apart);
    const Result later = run({QStringLiteral("import"), apart, csvPath});
    QCOMPARE(later.code, duplicate ? 1 : 0);
    if (duplicate) {
        QVERIFY2(later.err.endsWith("\nrow 1 (line 2): Apart.dat already has a row with the same " + key + "\n"), later.err);
        QCOMPARE(tableBytes(apart), one);
    }
    // The table holds one row after a refused duplicate and two otherwise.
    QCOMPARE(events(apart).size(), duplicate ? 1 : 2);
}

void TestTableCli::shouldListTwentyBadRowsAndCountTheRest()
{
    // Thirty rows; every fifth has a name, the other 24 are refused.
    QByteArray csv = "Event,Start date\n";
    // Holds the reasons the tool is expected to list, at most 20.
    QByteArrayList listed;
    for (int row = 1; row <= 30; ++row) {
        // Row 1 gets 2026-07-01 and row 30 gets 2026-07-30, with the day padded to two digits.
        const QByteArray date = QStringLiteral("2026-07-%1").arg(row, 2, 10, QLatin1Char('0')).toUtf8();
        // Rows 5, 10, 15, 20, 25 and 30 have a name; the 24 others have an empty Event.
        if (row % 5 == 0) {
            csv += "Walk " + QByteArray::number(row) + ',' + date + '\n';
        } else {
            csv += ',' + date + '\n';
            // The first 20 refused rows are 1–4, 6–9, 11–14, 16–19 and 21–24. Rows 26–29 are the 4
            // counted in "... and 4 more".
            if (listed.size() < 20)
                listed << "row " + QByteArray::number(row) + " (line " + QByteArray::number(row + 1) + "): Event must have a value";
        }
    }
    bool unchanged = false;
    const Result r = importIntoSmallTable(csv, QStringLiteral("many.csv"), &unchanged);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, "ferngrove-table: import: 24 of 30 rows of many.csv refused; nothing imported into Trip.dat\n"
                        + listed.join('\n') + "\n... and 4 more\n");
    QVERIFY(unchanged);
}

// These faults lie in the header or the file as a whole, so the tool stops with one line before
// checking any row.
void TestTableCli::shouldRefuseBadInputBeforeAddingAnyRow_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("unknown column") << QByteArray("Event,Colour\nA,red\n") << QByteArray("unknown column 'Colour'");
    // Column names match regardless of letter case, so event repeats Event and is reported under
    // the field's own name.
    QTest::newRow("column twice") << QByteArray("Event,event\nA,B\n") << QByteArray("the column 'Event' appears twice");
    QTest::newRow("open quote") << QByteArray("Event\n\"A\nB\n") << QByteArray("line 2: a quoted field is never closed");
    // The cell holds a byte that is not valid UTF-8, and that refuses the whole file.
    QTest::newRow("not UTF-8") << QByteArray("Event\nCaf\xe9\n") << QByteArray("is not UTF-8 text");
}

void TestTableCli::shouldRefuseBadInputBeforeAddingAnyRow()
{
    QFETCH(QByteArray, csv);
    QFETCH(QByteArray, message);
    bool unchanged = false;
    const Result r = importIntoSmallTable(csv, QStringLiteral("bad.csv"), &unchanged);
    QCOMPARE(r.code, 1);
    QVERIFY2(oneLine(r.err), r.err);
    QVERIFY2(r.err.contains(message), r.err);
    QVERIFY(unchanged);
}

void TestTableCli::shouldDumpInBothOrdersAsCsv_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected");
    // Every dump line ends in CRLF. An empty Cost or Document is an empty cell, and booleans are
    // written True or False.
    const QByteArray header = "Event,Start date,Start time,End date,End time,Cost,Booked,Paid,Day,Document\r\n";
    const QByteArray museum5 = "Museum,2026-07-05,14:00:00,2026-07-05,16:00:00,,False,False,Sun,\r\n";
    // The RTF holds a comma and line breaks, so the cell is quoted and keeps its CRLFs inside the
    // quotes.
    const QByteArray ferry = "Ferry,2026-07-06,09:15:00,2026-07-06,11:00:00,340.25,True,True,Mon,\"{\\rtf1\\ansi{\\fonttbl{\\f0 "
                             "Arial;}}\\b Pier 3\\b0\\par\r\nCafe, \\i deck\\i0\\par\r\n}\"\r\n";
    const QByteArray dinner = "Dinner,2026-07-06,19:00:00,2026-07-06,21:00:00,0.0001,False,False,Mon,\r\n";
    const QByteArray museum8 = "Museum,2026-07-08,10:00:00,2026-07-08,12:30:00,12.50,True,False,Wen,\r\n";
    // Without --index the order is Dinner, Ferry, Museum 07-05, Museum 07-08: by Event, with the
    // two Museum rows split by date.
    QTest::newRow("primary by default") << QStringList() << header + dinner + ferry + museum5 + museum8;
    QTest::newRow("primary named") << QStringList{QStringLiteral("--index"), QStringLiteral("primary")}
                                   << header + dinner + ferry + museum5 + museum8;
    // --format=csv gives the same output as no format. The Start index puts Dinner at 19:00 after
    // Ferry at 09:15 on the same day.
    QTest::newRow("Start") << QStringList{QStringLiteral("--index"), QStringLiteral("Start"), QStringLiteral("--format=csv")}
                           << header + museum5 + ferry + dinner + museum8;
}

void TestTableCli::shouldDumpInBothOrdersAsCsv()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString dat = makeSmallTable(dir.path());
    const Result r = run(QStringList{QStringLiteral("dump"), dat} + options);
    QCOMPARE(r.code, 0);
    // A successful dump writes nothing to stderr.
    QVERIFY(r.err.isEmpty());
    QCOMPARE(r.out, expected);
}

void TestTableCli::shouldDumpAsJson()
{
    QTemporaryDir dir;
    const QString dat = makeSmallTable(dir.path());
    const Result r = run({QStringLiteral("dump"), dat, QStringLiteral("--format"), QStringLiteral("json"),
                          QStringLiteral("--index"), QStringLiteral("Start")});
    QCOMPARE(r.code, 0);
    QJsonParseError error;
    // The parse error is checked first, so output that is not JSON fails here and not on a missing
    // row.
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray rows = doc.array();
    QCOMPARE(rows.size(), 4);
    const QJsonObject first = rows.at(0).toObject();
    QCOMPARE(first.value(QStringLiteral("Event")).toString(), QStringLiteral("Museum"));
    QCOMPARE(first.value(QStringLiteral("Start date")).toString(), QStringLiteral("2026-07-05"));
    // Empty fields become JSON null, not empty strings.
    QVERIFY(first.value(QStringLiteral("Cost")).isNull());
    QVERIFY(first.value(QStringLiteral("Document")).isNull());
    const QJsonObject ferry = rows.at(1).toObject();
    QCOMPARE(ferry.value(QStringLiteral("Start time")).toString(), QStringLiteral("09:15:00"));
    // Cost is written as a JSON number, not as text.
    QCOMPARE(ferry.value(QStringLiteral("Cost")).toDouble(), 340.25);
    QCOMPARE(ferry.value(QStringLiteral("Booked")).toBool(), true);
    QCOMPARE(ferry.value(QStringLiteral("Day")).toString(), QStringLiteral("Mon"));
    QVERIFY(ferry.value(QStringLiteral("Document")).toString().startsWith(QLatin1String("{\\rtf1")));
    QCOMPARE(rows.at(3).toObject().value(QStringLiteral("Day")).toString(), QStringLiteral("Wen"));
}

void TestTableCli::shouldDumpWithAFilter()
{
    QTemporaryDir dir;
    const QString dat = makeSmallTable(dir.path());
    // Date constants are in the regional short date format (M/d/yyyy in a test run).
    const Result r = run({QStringLiteral("dump"), dat, QStringLiteral("--index"), QStringLiteral("Start"),
                          QStringLiteral("--filter"),
                          QStringLiteral("\"Start date\" >= '7/6/2026' and \"Booked\" = True")});
    QCOMPARE(r.code, 0);
    // The CRLF before the name makes sure Ferry begins a row and is not matched inside another
    // cell.
    QVERIFY2(r.out.contains("\r\nFerry,2026-07-06"), r.out);
    QVERIFY(r.out.contains("\r\nMuseum,2026-07-08"));
    // Dinner starts on 07-06 but is not booked; the 07-05 Museum starts before the date.
    QVERIFY(!r.out.contains("Dinner"));
    QVERIFY(!r.out.contains("2026-07-05"));

    // A filter on an unknown field fails with code 1 and a one-line message.
    const Result bad = run({QStringLiteral("dump"), dat, QStringLiteral("--filter"), QStringLiteral("\"Colour\" = 'red'")});
    QCOMPARE(bad.code, 1);
    QVERIFY2(oneLine(bad.err), bad.err);
    QVERIFY2(bad.err.contains("Field 'Colour' not found"), bad.err);
}

// A dump imported into a new table must dump to the same bytes. CRLF lines, quoted multi-line
// cells and every value format must therefore read back unchanged.
void TestTableCli::shouldImportWhatItDumped()
{
    QTemporaryDir dir;
    const QString dat = makeSmallTable(dir.path());
    const Result dumped = run({QStringLiteral("dump"), dat});
    const QString csv = dir.filePath(QStringLiteral("dumped.csv"));
    writeFile(csv, dumped.out);
    const QString copy = dir.filePath(QStringLiteral("Copy.dat"));
    QCOMPARE(run({QStringLiteral("create"), copy}).code, 0);
    const Result imported = run({QStringLiteral("import"), copy, csv});
    QCOMPARE(imported.code, 0);
    QCOMPARE(imported.out, QByteArray("Imported 4 rows into Copy.dat\n"));
    QCOMPARE(run({QStringLiteral("dump"), copy}).out, dumped.out);
}

void TestTableCli::shouldImportTheDemoTrip()
{
    // The demo CSV is located through FERNGROVE_SOURCE_DIR. If the variable is unset, the path is
    // just /demo/trip.csv, and the existence check fails showing that path.
    const QString csv = qEnvironmentVariable("FERNGROVE_SOURCE_DIR") + QLatin1String("/demo/trip.csv");
    QVERIFY2(QFile::exists(csv), qPrintable(csv));
    QTemporaryDir dir;
    const QString dat = dir.filePath(QStringLiteral("Trip.dat"));
    QCOMPARE(run({QStringLiteral("create"), dat}).code, 0);
    const Result r = run({QStringLiteral("import"), dat, csv});
    QVERIFY2(r.code == 0, r.err);
    // check must accept the table the import built.
    QCOMPARE(run({QStringLiteral("check"), dat}).code, 0);

    Table t;
    t.setDatabaseName(dir.path());
    t.setTableName(QStringLiteral("Trip.dat"));
    t.setIndexName(QStringLiteral("Start"));
    t.open();
    // Only ranges are checked, so the demo rows may change within these bounds.
    QVERIFY(t.recordCount() >= 10 && t.recordCount() <= 15);
    int booked = 0, paid = 0, documents = 0;
    for (t.first(); !t.eof(); t.next()) {
        booked += t.fieldByName(QStringLiteral("Booked")).asBoolean();
        paid += t.fieldByName(QStringLiteral("Paid")).asBoolean();
        const QByteArray doc = t.fieldByName(QStringLiteral("Document")).asBytes();
        if (!doc.isEmpty()) {
            ++documents;
            QVERIFY(doc.startsWith("{\\rtf1\\ansi"));
            // Every document must hold these RTF control words as well as the header.
            QVERIFY(doc.contains("\\b0") && doc.contains("\\i0") && doc.contains("\\pnlvlblt"));
        }
    }
    QVERIFY(booked > 0 && booked < t.recordCount());
    // Some rows are booked but not all, and fewer are paid than booked.
    QVERIFY(paid > 0 && paid < booked);
    QCOMPARE(documents, 2);
    t.first();
    const DateTime firstDay = t.fieldByName(QStringLiteral("Start date")).asDateTime();
    t.last();
    // Subtracting two DateTime values gives days. In Start order this is the span from the first
    // to the last start date.
    const double days = t.fieldByName(QStringLiteral("Start date")).asDateTime() - firstDay;
    QVERIFY2(days >= 10 && days <= 21, qPrintable(QString::number(days)));
}

// Exit code 2 marks a wrong command line. Code 1 marks a failure while the command runs: an
// unknown index, or a missing or damaged file.
void TestTableCli::shouldAnswerWrongArgumentsWithOneLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("message");
    // The test function replaces TABLE, MISSING and DAMAGED in each argument with the small table,
    // a path that does not exist and a table whose header was changed.
    const QString t = QStringLiteral("TABLE");
    QTest::newRow("nothing") << QStringList() << 2 << QByteArray("no command given");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("drop"), t} << 2 << QByteArray("unknown command 'drop'");
    QTest::newRow("create without a name") << QStringList{QStringLiteral("create")} << 2 << QByteArray("expected 1 argument, got 0");
    QTest::newRow("import one argument") << QStringList{QStringLiteral("import"), t} << 2 << QByteArray("expected 2 arguments, got 1");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("dump"), t, QStringLiteral("--sort"), QStringLiteral("x")} << 2
                                    << QByteArray("unknown option '--sort'");
    QTest::newRow("short option") << QStringList{QStringLiteral("dump"), t, QStringLiteral("-f")} << 2
                                  << QByteArray("unknown option '-f'");
    QTest::newRow("option without value") << QStringList{QStringLiteral("dump"), t, QStringLiteral("--format")} << 2
                                          << QByteArray("'--format' needs a value");
    QTest::newRow("bad format") << QStringList{QStringLiteral("dump"), t, QStringLiteral("--format"), QStringLiteral("xml")} << 2
                                << QByteArray("--format takes csv or json");
    QTest::newRow("option twice") << QStringList{QStringLiteral("dump"), t, QStringLiteral("--index=Start"),
                                                 QStringLiteral("--index=Start")}
                                  << 2 << QByteArray("given twice");
    QTest::newRow("unknown index") << QStringList{QStringLiteral("dump"), t, QStringLiteral("--index"), QStringLiteral("End")} << 1
                                   << QByteArray("Index 'End' not found");
    // Dates for ics options must be written yyyy-mm-dd, so a slashed date is a usage error.
    QTest::newRow("bad ics date") << QStringList{QStringLiteral("ics"), t, QStringLiteral("--from"), QStringLiteral("1/7/2026")}
                                  << 2 << QByteArray("--from takes a date yyyy-mm-dd");
    // A --to date before the --from date is refused as a usage error with code 2.
    QTest::newRow("ics range backwards") << QStringList{QStringLiteral("ics"), t, QStringLiteral("--from=2026-07-02"),
                                                        QStringLiteral("--to=2026-07-01")}
                                         << 2 << QByteArray("--to lies before --from");
    QTest::newRow("missing table") << QStringList{QStringLiteral("dump"), QStringLiteral("MISSING")} << 1 << QByteArray("does not exist");
    QTest::newRow("missing csv") << QStringList{QStringLiteral("import"), t, QStringLiteral("MISSING")} << 1
                                 << QByteArray("does not exist");
    QTest::newRow("ics of a missing table") << QStringList{QStringLiteral("ics"), QStringLiteral("MISSING")} << 1
                                            << QByteArray("does not exist");
    QTest::newRow("dump of a damaged table") << QStringList{QStringLiteral("dump"), QStringLiteral("DAMAGED")} << 1
                                             << QByteArray("is damaged");
}

void TestTableCli::shouldAnswerWrongArgumentsWithOneLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    const QString dat = makeSmallTable(dir.path());
    const QString damaged = dir.filePath(QStringLiteral("Damaged.dat"));
    // A damaged table is made for every row, even rows that do not use it.
    QCOMPARE(run({QStringLiteral("create"), damaged}).code, 0);
    QByteArray bytes = readFile(damaged);
    bytes[20] = char(bytes[20] ^ 0x01); // inside the header: its checksum fails
    writeFile(damaged, bytes);
    // Each argument is rewritten in place, so a word inside a longer argument would be replaced as
    // well.
    for (QString& a : args) {
        a.replace(QLatin1String("TABLE"), dat);
        a.replace(QLatin1String("MISSING"), dir.filePath(QStringLiteral("Missing.dat")));
        a.replace(QLatin1String("DAMAGED"), damaged);
    }
    // The snapshot is taken after setup, so only the tool's run is compared. Even a refused
    // command must leave the small table as it was.
    const QList<QByteArray> before = tableBytes(dat);
    const Result r = run(args);
    QCOMPARE(r.code, code);
    QVERIFY2(oneLine(r.err), r.err);
    // Every message begins with the tool's name and a colon.
    QVERIFY2(r.err.startsWith("ferngrove-table: "), r.err);
    QVERIFY2(r.err.contains(message), r.err);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(tableBytes(dat), before);
}

void TestTableCli::shouldNotChangeFilesWhenReading_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("staleIndex");
    QTest::addColumn<bool>("heldByAWriter");
    // Four commands under each mix of a stale cache and an open writer give 16 rows.
    for (bool held : {false, true}) {
        for (bool stale : {false, true}) {
            const QString tag = QLatin1String(stale ? " with a stale index cache" : "")
                                + QLatin1String(held ? " while a program changes it" : "");
            QTest::addRow("dump%s", qPrintable(tag)) << QStringList{QStringLiteral("dump"), QStringLiteral("TABLE")} << stale << held;
            QTest::addRow("dump Start json%s", qPrintable(tag))
                << QStringList{QStringLiteral("dump"), QStringLiteral("TABLE"), QStringLiteral("--index=Start"),
                               QStringLiteral("--format=json")}
                << stale << held;
            QTest::addRow("check%s", qPrintable(tag)) << QStringList{QStringLiteral("check"), QStringLiteral("TABLE")} << stale << held;
            QTest::addRow("ics%s", qPrintable(tag)) << QStringList{QStringLiteral("ics"), QStringLiteral("TABLE")} << stale << held;
        }
    }
}

void TestTableCli::shouldNotChangeFilesWhenReading()
{
    QFETCH(QStringList, args);
    QFETCH(bool, staleIndex);
    QFETCH(bool, heldByAWriter);
    QTemporaryDir dir;
    const QString dat = makeSmallTable(dir.path());
    if (staleIndex) {
        // A post whose table was never closed leaves the cache behind: open would rebuild it.
        QFile::remove(dir.filePath(QStringLiteral("Trip.idx")));
    }
    // Readers neither wait for nor keep out a program that has the table open for changes.
    Table writer;
    // The writer is set up in every row but opened only when heldByAWriter, and it stays open
    // until the test function returns.
    writer.setDatabaseName(dir.path());
    writer.setTableName(QStringLiteral("Trip.dat"));
    if (heldByAWriter)
        writer.open();
    args.replaceInStrings(QStringLiteral("TABLE"), dat);
    const QList<QByteArray> before = tableBytes(dat);
    const Result r = run(args);
    // The read must succeed even while the writer holds the table.
    QVERIFY2(r.code == 0, r.err.constData());
    if (args.first() == QLatin1String("dump"))
        QCOMPARE(r.out.count("Museum"), 2);
    QCOMPARE(tableBytes(dat), before);
    // Without the cache a read must not rebuild it; with the cache, the file stays.
    QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("Trip.idx"))), !staleIndex);
}

QTEST_GUILESS_MAIN(TestTableCli)
#include "tst_table_cli.moc"
