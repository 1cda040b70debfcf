// One writer at a time: a table open for changes keeps out a second writer (in any program:
// the locks belong to the open file), never a reader; creating or removing a table that is in
// use is refused; where the file system has no locks, nothing opens a table for changes.

#include "tst_table_fixture.h"

#include "platform/table/store/TableCheck.h"
#include "platform/table/store/TableStore.h"
#include "tests/support/FaultFileSystem.h"
#include "tests/support/MemoryFileSystem.h"

namespace {

// The exact refusal that both a second writer's open and a create over an open table must give;
// the tests compare it in full, not as a part.
const QString kInUse = QStringLiteral("The table 'Trip.dat' is in use by another program");

// A project table on the real file system (in a temporary folder) or in memory.
struct Project
{
    // Made even for an in-memory project, but its path is only used when the project is on real
    // files.
    QTemporaryDir dir;
    // The folder "/p" is added to it in either case, so a project on real files also carries an
    // empty in-memory file system.
    MemoryFileSystem memory;
    // Chosen in the constructor: the in-memory file system above or the real one, matching the
    // folder in folder.
    FileSystem* fs = nullptr;
    QString folder;

    // Creates Trip.dat with two rows, Flight then Hotel, through a Table that is local to the
    // constructor, so no Table object from the setup is left when a test body begins.
    explicit Project(bool inMemory)
    {
        fs = inMemory ? static_cast<FileSystem*>(&memory) : &realFileSystem();
        folder = inMemory ? QStringLiteral("/p") : dir.path();
        memory.addFolder(QStringLiteral("/p"));
        Table t;
        name(t);
        ProjectTable::define(t);
        t.createTable(ProjectTable::properties());
        t.open();
        for (const char* event : {"Flight", "Hotel"}) {
            t.append();
            t.fieldByName(QStringLiteral("Event")).setAsString(QLatin1String(event));
            t.post();
        }
    }

    // Points a table at the project's file system, folder and Trip.dat; it leaves read-only as it
    // is, so callers set that themselves before open.
    void name(Table& t)
    {
        t.setFileSystem(fs);
        t.setDatabaseName(folder);
        t.setTableName(QStringLiteral("Trip.dat"));
    }
    QString datPath() const { return folder + QLatin1String("/Trip.dat"); }
    // Every file that belongs to the table as TablePaths lists them; the .dat is one of them, and
    // index 1 is taken later as one of the others.
    QStringList paths() const { return TablePaths::of(datPath()).all(); }
    // Takes a snapshot of each file's bytes in the order of paths(), with an empty array for a
    // missing one so positions stay aligned; two equal snapshots show no file was written, created
    // or removed.
    QList<QByteArray> contents()
    {
        QList<QByteArray> out;
        for (const QString& p : paths()) {
            if (!fs->exists(p)) {
                out.append(QByteArray());
                continue;
            }
            auto f = fs->open(p, FileSystem::OpenMode::ReadOnly);
            out.append(f->read(0, f->size()));
        }
        return out;
    }
};

// Walks from first() until eof(), so it moves the current row and leaves the table at its end.
QStringList eventsOf(Table& t)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.fieldByName(QStringLiteral("Event")).asString();
    return out;
}

} // namespace

class TestTableLocks : public QObject
{
    Q_OBJECT
private slots:
    void shouldKeepOutASecondWriterButNoReader_data();
    void shouldKeepOutASecondWriterButNoReader();
    void shouldRefuseEveryChangeOnAReadOnlyTable();
    void shouldRefuseToCreateOverATableInUse();
    void shouldRemoveNoFileOfATableInUse();
    void shouldOpenNoTableForChangesWithoutLocks();
};

void TestTableLocks::shouldKeepOutASecondWriterButNoReader_data()
{
    // The same lock rules are checked on real files and in memory.
    QTest::addColumn<bool>("inMemory");
    QTest::newRow("real files") << false;
    QTest::newRow("memory") << true;
}

void TestTableLocks::shouldKeepOutASecondWriterButNoReader()
{
    QFETCH(bool, inMemory);
    Project project(inMemory);
    Table writer;
    project.name(writer);
    writer.open();

    Table second;
    project.name(second);
    // The refused open must leave second inactive, which is what lets the same object open later
    // once the writer has closed.
    try {
        second.open();
        QFAIL("a second writer opened the table");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.message(), kInUse);
    }
    QVERIFY(!second.active());

    // A reader sees every committed row, and the writer goes on meanwhile.
    writer.append();
    writer.fieldByName(QStringLiteral("Event")).setAsString(QStringLiteral("Museum"));
    writer.post();
    Table reader;
    project.name(reader);
    reader.setReadOnly(true);
    // A read-only open succeeds while the writer holds the table, and already sees Museum, posted
    // before it opened.
    reader.open();
    QCOMPARE(eventsOf(reader), (QStringList{"Flight", "Hotel", "Museum"}));
    writer.first();
    // Flight comes first in the primary order, so first() lands on it.
    writer.deleteRecord();
    QCOMPARE(eventsOf(writer), (QStringList{"Hotel", "Museum"}));
    // Checked while the writer is still open: the delete is already in the files, and they hold
    // two sound rows.
    const TableCheckResult check = checkTableFiles(*project.fs, project.datPath());
    QCOMPARE(check.verdict(), TableCheckResult::Verdict::Sound);
    QCOMPARE(check.rows, 2u);

    // Once the writer has closed, the next one opens at once.
    writer.close();
    // The object refused earlier opens now without any reset.
    second.open();
    QCOMPARE(eventsOf(second), (QStringList{"Hotel", "Museum"}));
}

void TestTableLocks::shouldRefuseEveryChangeOnAReadOnlyTable()
{
    Project project(true);
    const QList<QByteArray> before = project.contents();
    Table reader;
    project.name(reader);
    reader.setReadOnly(true);
    reader.open();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, reader.setReadOnly(false)); // only while closed
    // Each of these must throw the same message and leave the state in Browse, checked after every
    // one.
    const std::function<void()> changes[] = {
        [&] { reader.append(); },
        [&] { reader.edit(); },
        [&] { reader.deleteRecord(); },
    };
    for (const auto& change : changes) {
        try {
            change();
            QFAIL("a read-only table accepted a change");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), QStringLiteral("Cannot modify a read-only dataset"));
        }
        QCOMPARE(reader.state(), TableState::Browse);
    }
    reader.close();
    QCOMPARE(project.contents(), before); // not even the order cache was written

    // Below the Table, a store opened for reading also refuses an insert, with its own message
    // naming the table; the values come from its first stored row.
    auto store = TableStore::open(*project.fs, project.datPath(), TableStore::Access::ReadOnly);
    try {
        store->insert(store->rows().front().values.unpacked());
        QFAIL("a read-only store took a row");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.message(), QStringLiteral("The table 'Trip.dat' is open for reading only"));
    }
    QCOMPARE(project.contents(), before);
}

void TestTableLocks::shouldRefuseToCreateOverATableInUse()
{
    // Real files only: the in-memory project is not used here.
    Project project(false);
    Table writer;
    project.name(writer);
    writer.open();
    const QList<QByteArray> before = project.contents();
    try {
        // Creating while the writer is open must fail with the in-use refusal and leave every file
        // byte for byte as before.
        TableStore::create(*project.fs, project.datPath(), writer.schema());
        QFAIL("created over a table in use");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.message(), kInUse);
    }
    QCOMPARE(project.contents(), before);
    writer.close();
    // With no writer, creating over the existing files is still refused; only the exception type
    // is checked here, not the message.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, TableStore::create(*project.fs, project.datPath(), writer.schema()));
}

void TestTableLocks::shouldRemoveNoFileOfATableInUse()
{
    Project project(false);
    Table writer;
    project.name(writer);
    writer.open();
    // QFile checks below see the real paths because this project is on real files.
    QVERIFY(TableStore::inUse(*project.fs, project.datPath()));
    QVERIFY(!TableStore::removeUnlessInUse(*project.fs, project.paths()));
    for (const QString& p : project.paths())
        QVERIFY2(QFile::exists(p), qPrintable(p));
    writer.append(); // the writer goes on with its files
    writer.fieldByName(QStringLiteral("Event")).setAsString(QStringLiteral("Museum"));
    writer.post();
    writer.close();

    // Once the writer has closed, the table is no longer in use and every file of it is removed.
    QVERIFY(!TableStore::inUse(*project.fs, project.datPath()));
    QVERIFY(TableStore::removeUnlessInUse(*project.fs, project.paths()));
    for (const QString& p : project.paths())
        QVERIFY2(!QFile::exists(p), qPrintable(p));
    // Without a .dat the other two files still go.
    QFile(project.paths()[1]).open(QIODevice::WriteOnly);
    QVERIFY(TableStore::removeUnlessInUse(*project.fs, project.paths()));
    QVERIFY(!QFile::exists(project.paths()[1]));
}

void TestTableLocks::shouldOpenNoTableForChangesWithoutLocks()
{
    Project project(true);
    // Wraps the project's memory file system, so the same files are reached with file locks
    // reported as missing.
    FaultFileSystem noLocks(project.memory);
    noLocks.setLocksSupported(false);
    const QList<QByteArray> before = project.contents();
    const QString refusal = QStringLiteral("The table 'Trip.dat' cannot be changed: the file system it is on has no "
                                           "file locks, so another program could change it at the same time");

    Table writer;
    project.name(writer);
    writer.setFileSystem(&noLocks);
    try {
        // Opening for changes is refused with the full message, and no file is written by the
        // attempt.
        writer.open();
        QFAIL("opened for changes without locks");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.message(), refusal);
    }
    QCOMPARE(project.contents(), before);

    // Reading needs no lock: nobody can be changing the table.
    writer.setReadOnly(true);
    writer.open();
    QCOMPARE(eventsOf(writer), (QStringList{"Flight", "Hotel"}));
    QCOMPARE(checkTableFiles(noLocks, project.datPath()).verdict(), TableCheckResult::Verdict::Sound);

    // Nor is a table created there, and nothing is left behind.
    const QString other = QStringLiteral("/p/Other.dat");
    try {
        TableStore::create(noLocks, other, writer.schema());
        QFAIL("created a table without locks");
    } catch (const EDatabaseError& e) {
        QVERIFY2(e.message().contains(QLatin1String("has no file locks")), qPrintable(e.message()));
    }
    // Every file of the table is checked on the memory file system directly, so a create that
    // stopped part way would show here.
    for (const QString& p : TablePaths::of(other).all())
        QVERIFY2(!project.memory.exists(p), qPrintable(p));
}

QTEST_GUILESS_MAIN(TestTableLocks)
#include "tst_table_locks.moc"
