// The tool beside another program that changes the same project: create and import are refused
// with one line and exit 1, writing nothing; two imports started at once never lose a row.

#include "tests/support/CliTestSupport.h"

#include "platform/table/Table.h"
#include "platform/table/store/TableCheck.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace CliTest;

class TestTableCliWriters : public QObject
{
    Q_OBJECT
private slots:
    void shouldRefuseToChangeAProjectInUse_data();
    void shouldRefuseToChangeAProjectInUse();
    void shouldLoseNoRowWhenTwoImportsRunAtOnce();
};

void TestTableCliWriters::shouldRefuseToChangeAProjectInUse_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("import") << QStringLiteral("import");
    QTest::newRow("create") << QStringLiteral("create");
}

void TestTableCliWriters::shouldRefuseToChangeAProjectInUse()
{
    QFETCH(QString, command);
    QTemporaryDir dir;
    const QString dat = makeSmallTable(dir.path());
    Table program; // the scheduling window has the project open
    program.setDatabaseName(dir.path());
    program.setTableName(QStringLiteral("Trip.dat"));
    program.open();
    const QList<QByteArray> before = tableBytes(dat);

    const QStringList args = command == QLatin1String("import")
                                 ? QStringList{command, dat, dir.filePath(QStringLiteral("small.csv"))}
                                 : QStringList{command, dat};
    const Result r = run(args);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QByteArray("ferngrove-table: The table 'Trip.dat' is in use by another program\n"));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(tableBytes(dat), before);
    QCOMPARE(program.recordCount(), 4);

    program.close(); // then the same command goes through
    if (command == QLatin1String("import")) {
        QCOMPARE(run(args).code, 1); // refused now for the duplicates the file holds, nothing else
        writeFile(dir.filePath(QStringLiteral("more.csv")), "Event,Start date\r\nLunch,2026-07-07\r\n");
        QCOMPARE(run({command, dat, dir.filePath(QStringLiteral("more.csv"))}).code, 0);
    }
}

// As a user met it: two imports of 400 rows each into one project, started together. Each one
// either adds all its rows or is refused as a whole; the project holds exactly the rows of
// those that succeeded and its files are sound.
void TestTableCliWriters::shouldLoseNoRowWhenTwoImportsRunAtOnce()
{
    QTemporaryDir dir;
    const QString dat = dir.filePath(QStringLiteral("Trip.dat"));
    QCOMPARE(run({QStringLiteral("create"), dat}).code, 0);
    QProcess imports[2];
    for (int i = 0; i < 2; ++i) {
        QByteArray csv = "Event,Start date,Start time\r\n";
        for (int row = 0; row < 400; ++row)
            csv += QStringLiteral("Import %1 row %2,2026-07-%3,10:00\r\n").arg(i).arg(row).arg(1 + row % 28, 2, 10, QLatin1Char('0')).toUtf8();
        const QString csvPath = dir.filePath(QStringLiteral("rows%1.csv").arg(i));
        writeFile(csvPath, csv);
        imports[i].setProgram(QStringLiteral(FERNGROVE_TABLE_TOOL));
        imports[i].setArguments({QStringLiteral("import"), dat, csvPath});
    }
    imports[0].start();
    imports[1].start();
    int succeeded = 0;
    for (QProcess& p : imports) {
        QVERIFY(p.waitForFinished(120000));
        const QByteArray out = p.readAllStandardOutput(), err = p.readAllStandardError();
        if (p.exitCode() == 0) {
            QCOMPARE(out, QByteArray("Imported 400 rows into Trip.dat\n"));
            ++succeeded;
        } else {
            QCOMPARE(p.exitCode(), 1);
            QCOMPARE(err, QByteArray("ferngrove-table: The table 'Trip.dat' is in use by another program\n"));
        }
    }
    QVERIFY(succeeded >= 1);
    const TableCheckResult check = checkTableFiles(realFileSystem(), dat);
    QCOMPARE(check.verdict(), TableCheckResult::Verdict::Sound);
    QCOMPARE(check.rows, quint32(400 * succeeded));
    Table table;
    table.setReadOnly(true);
    table.setDatabaseName(dir.path());
    table.setTableName(QStringLiteral("Trip.dat"));
    table.open();
    QCOMPARE(table.recordCount(), 400 * succeeded);
}

QTEST_GUILESS_MAIN(TestTableCliWriters)
#include "tst_table_cli_writers.moc"
