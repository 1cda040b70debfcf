// The folder a start from the desktop menu works in: made on the first start with the help
// file, the logo and a sample trip that begins next week; kept as the user left it after that.

#include "desktop/DesktopFolder.h"
#include "tests/support/CliTestSupport.h"
#include "tools/ferngrove-table/Csv.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace CliTest;

namespace {

// The fixed day passed to prepareDesktopFolder, so the shifted sample dates are predictable; the
// first-start test expects the trip to begin on the following Monday.
const QDate kToday(2027, 3, 3); // a Wednesday

// What a package installs in share/ferngrove, made in a temporary folder.
struct InstalledData
{
    // The temporary directory is removed when InstalledData goes out of scope, so the installed
    // files last only for one test.
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    // Lays out the help file under Help, the demo trip CSV taken from the folder named by
    // FERNGROVE_SOURCE_DIR, and a short logo whose exact bytes are compared later. A failing
    // QVERIFY here returns from install only, so the calling test keeps running.
    void install()
    {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Help")));
        QVERIFY(QFile::copy(QStringLiteral(FERNGROVE_HELP_FILE), dir.filePath(QStringLiteral("Help/Ferngrove.chm"))));
        QVERIFY(QFile::copy(qEnvironmentVariable("FERNGROVE_SOURCE_DIR") + QStringLiteral("/demo/trip.csv"),
                            dir.filePath(QStringLiteral("trip.csv"))));
        writeFile(dir.filePath(QStringLiteral("Logo.bmp")), QByteArray("BM logo bytes"));
    }
};

// The rows of a dump by the Start index, as CSV records without the header.
QList<QStringList> rowsByStart(const QString& dat)
{
    // The dump runs through CliTest::run. A non-zero exit or unparsable CSV gives an empty list,
    // so the caller's row count check fails instead of indexing bad data.
    const Result dumped = run({QStringLiteral("dump"), dat, QStringLiteral("--index"), QStringLiteral("Start")});
    QList<CsvRecord> records;
    QString error;
    if (dumped.code != 0 || !parseCsv(QString::fromUtf8(dumped.out), &records, &error))
        return {};
    QList<QStringList> rows;
    // Starting at 1 skips the header record.
    for (qsizetype i = 1; i < records.size(); ++i)
        rows << records[i].fields;
    return rows;
}

} // namespace

class TestDesktopFolder : public QObject
{
    Q_OBJECT
private slots:
    // nextWeekStart always moves to the Monday of the following week: seven days on from a Monday,
    // one day from a Sunday, and across a year end when needed.
    void shouldStartTheSampleTripOnMondayNextWeek_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("monday");
        QTest::newRow("Monday") << QDate(2027, 3, 1) << QDate(2027, 3, 8);
        QTest::newRow("Wednesday") << QDate(2027, 3, 3) << QDate(2027, 3, 8);
        QTest::newRow("Saturday") << QDate(2027, 3, 6) << QDate(2027, 3, 8);
        QTest::newRow("Sunday") << QDate(2027, 3, 7) << QDate(2027, 3, 8);
        QTest::newRow("over a year end") << QDate(2026, 12, 31) << QDate(2027, 1, 4);
    }

    void shouldStartTheSampleTripOnMondayNextWeek()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, monday);
        QCOMPARE(nextWeekStart(today), monday);
    }

    void shouldMakeTheFolderOnTheFirstStart()
    {
        InstalledData data;
        data.install();
        QTemporaryDir home;
        QStringList notes;

        // The first argument is the parent folder and the result is that folder plus /ferngrove.
        // No notes are expected when every installed piece is found.
        const QString folder = prepareDesktopFolder(home.path() + QStringLiteral("/share"), data.path(), kToday, &notes);

        QCOMPARE(notes, QStringList());
        QCOMPARE(folder, home.path() + QStringLiteral("/share/ferngrove"));
        // The CSV itself is not copied. The logo goes into Projects, and the trip becomes the
        // .dat, .idx and .blb files.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"Help", "Projects"}));
        QCOMPARE(readFile(folder + QStringLiteral("/Help/Ferngrove.chm")), readFile(QStringLiteral(FERNGROVE_HELP_FILE)));
        QCOMPARE(readFile(folder + QStringLiteral("/Projects/Logo.bmp")), QByteArray("BM logo bytes"));
        QCOMPARE(QDir(folder + QStringLiteral("/Projects")).entryList(QDir::Files),
                 (QStringList{"Logo.bmp", "Trip.blb", "Trip.dat", "Trip.idx"}));

        // The sample, moved to begin next week, each weekday label that of its moved date.
        const QList<QStringList> rows = rowsByStart(folder + QStringLiteral("/Projects/Trip.dat"));
        // The demo CSV is expected to give 13 rows. Sorted by Start, the first row falls on the
        // next Monday, and every row lies within the two weeks from that Monday.
        QCOMPARE(rows.size(), 13);
        QCOMPARE(rows.first().value(1), QStringLiteral("2027-03-08"));
        const QStringList labels = {"Mon", "Tue", "Wen", "Thu", "Fri", "Sat", "Sun"};
        for (const QStringList& row : rows) {
            const QDate start = QDate::fromString(row.value(1), Qt::ISODate);
            QVERIFY2(start >= QDate(2027, 3, 8) && start < QDate(2027, 3, 22), qPrintable(row.value(0)));
            // Column 8 must hold the label at dayOfWeek() - 1 in the list above, since QDate
            // numbers Monday as 1 and Sunday as 7.
            QCOMPARE(row.value(8), labels[start.dayOfWeek() - 1]);
        }
    }

    // After the first start the folder is the user's: a deleted sample or a changed logo stays
    // so, while a help file that differs from the installed one is renewed.
    void shouldKeepTheUsersFolderAndRenewTheHelpOnLaterStarts()
    {
        InstalledData data;
        data.install();
        QTemporaryDir home;
        QStringList notes;
        const QString folder = prepareDesktopFolder(home.path(), data.path(), kToday, &notes);
        QCOMPARE(notes, QStringList());
        for (const char* ext : {".dat", ".idx", ".blb"})
            QVERIFY(QFile::remove(folder + QStringLiteral("/Projects/Trip") + QLatin1String(ext)));
        writeFile(folder + QStringLiteral("/Projects/Logo.bmp"), "the user's own logo");
        writeFile(folder + QStringLiteral("/Help/Ferngrove.chm"), "an older help file");

        // A later start, a month on, returns the same folder. It brings back no removed sample and
        // keeps the changed logo, but it replaces the help file because that file differs from the
        // installed one.
        QCOMPARE(prepareDesktopFolder(home.path(), data.path(), kToday.addDays(30), &notes), folder);

        QCOMPARE(notes, QStringList());
        QCOMPARE(QDir(folder + QStringLiteral("/Projects")).entryList(QDir::Files), QStringList{"Logo.bmp"});
        QCOMPARE(readFile(folder + QStringLiteral("/Projects/Logo.bmp")), QByteArray("the user's own logo"));
        QCOMPARE(readFile(folder + QStringLiteral("/Help/Ferngrove.chm")), readFile(QStringLiteral(FERNGROVE_HELP_FILE)));
    }

    void shouldRemakeMissingFoldersWithoutTheSample()
    {
        InstalledData data;
        data.install();
        QTemporaryDir home;
        // An existing ferngrove folder counts as a later start: Help and Projects are remade and
        // the help is copied, but no sample trip is added.
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("ferngrove")));
        QStringList notes;
        const QString folder = prepareDesktopFolder(home.path(), data.path(), kToday, &notes);
        QCOMPARE(notes, QStringList());
        QVERIFY(QFileInfo(folder + QStringLiteral("/Projects")).isDir());
        QVERIFY(QFileInfo(folder + QStringLiteral("/Help/Ferngrove.chm")).isFile());
        QVERIFY(QDir(folder + QStringLiteral("/Projects")).isEmpty());
    }

    // Nothing installed: each missing piece is noted, the folder is still made and used.
    void shouldGoOnWhenInstalledDataAreMissing()
    {
        QTemporaryDir empty;
        QTemporaryDir home;
        QStringList notes;
        const QString folder = prepareDesktopFolder(home.path(), empty.path(), kToday, &notes);
        QCOMPARE(folder, home.path() + QStringLiteral("/ferngrove"));
        // The notes come in a fixed order: help file, then logo, then sample trip.
        QCOMPARE(notes.size(), 3);
        QVERIFY(notes[0].contains(QStringLiteral("help file")));
        QVERIFY(notes[1].contains(QStringLiteral("logo")));
        QVERIFY(notes[2].contains(QStringLiteral("sample trip")));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"Help", "Projects"}));
    }

    void shouldAnswerNoFolderWhenItCannotBeMade()
    {
        QTemporaryDir home;
        // A plain file named ferngrove blocks the folder, so the call returns an empty string and
        // one note naming the path.
        writeFile(home.filePath(QStringLiteral("ferngrove")), "a file in the way");
        QStringList notes;
        QCOMPARE(prepareDesktopFolder(home.path(), home.path(), kToday, &notes), QString());
        QCOMPARE(notes, QStringList{QStringLiteral("The folder '%1/ferngrove' could not be made.").arg(home.path())});
    }

    // installedDataDir takes the program's bin folder. It prefers a sibling share/ferngrove when
    // one exists and otherwise falls back to a path outside this temporary prefix.
    void shouldFindTheDataInstalledBesideTheProgram()
    {
        QTemporaryDir prefix;
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
        // Nothing beside it: the data of the configured install prefix.
        const QString configured = installedDataDir(prefix.filePath(QStringLiteral("bin")));
        QVERIFY(configured.endsWith(QStringLiteral("/share/ferngrove")));
        QVERIFY(!configured.startsWith(prefix.path()));
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/ferngrove")));
        QCOMPARE(installedDataDir(prefix.filePath(QStringLiteral("bin"))), prefix.filePath(QStringLiteral("share/ferngrove")));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TestDesktopFolder)
#include "tst_desktop_folder.moc"
