// The table when its files fail: a refused write changes nothing in memory, and the order
// cache (.idx) failing to be written never stops a close.

#include "tst_table_fixture.h"

#include "tests/support/MemoryFileSystem.h"

namespace {

// Memory files whose writes fail on demand, per file extension.
class FailingFileSystem : public FileSystem
{
public:
    // The memory files that every call is forwarded to; tests add folders to it directly.
    MemoryFileSystem inner;
    // Matched with endsWith against each file's path at the moment of each write, truncate or
    // sync, so setting it after the table has opened its files still takes effect. Empty lets
    // every write through.
    QString failing; // ".dat", ".idx", ".blb" or empty

    // Every opened file is wrapped whatever the mode, so reads always pass through and the check
    // happens only later, when a change is attempted.
    std::unique_ptr<File> open(const QString& path, OpenMode mode) override
    {
        return std::make_unique<FailingFile>(inner.open(path, mode), *this, path);
    }
    bool exists(const QString& path) override { return inner.exists(path); }
    bool remove(const QString& path) override { return inner.remove(path); }
    void rename(const QString& from, const QString& to) override { inner.rename(from, to); }
    void syncFolder(const QString& folder) override { inner.syncFolder(folder); }

private:
    // Holds a reference to its file system, so it must not outlive it.
    class FailingFile : public File
    {
    public:
        FailingFile(std::unique_ptr<File> f, FailingFileSystem& fs, QString path)
            : m_file(std::move(f)), m_fs(fs), m_path(std::move(path)) {}
        qint64 size() override { return m_file->size(); }
        QByteArray read(qint64 offset, qint64 length) override { return m_file->read(offset, length); }
        // check runs before forwarding, so a refused write leaves the memory file exactly as it
        // was rather than half written.
        void write(qint64 offset, const QByteArray& data) override { check(); m_file->write(offset, data); }
        void truncate(qint64 length) override { check(); m_file->truncate(length); }
        void sync() override { check(); m_file->sync(); }
        // Locks and replaced are forwarded unchecked, so only changes to file contents can fail.
        LockResult lock(Lock which, bool exclusive, bool wait) override { return m_file->lock(which, exclusive, wait); }
        void unlock(Lock which) override { m_file->unlock(which); }
        bool replaced() override { return m_file->replaced(); }

    private:
        void check()
        {
            // For example, failing ".idx" throws for "/p/Trip.idx" but lets "/p/Trip.dat" and
            // "/p/Trip.blb" through.
            if (!m_fs.failing.isEmpty() && m_path.endsWith(m_fs.failing))
                throw EDatabaseError(m_path + QLatin1String(": No space left on device"));
        }
        std::unique_ptr<File> m_file;
        FailingFileSystem& m_fs;
        QString m_path;
    };
};

struct MemoryTable
{
    // Declared before table, so the table and the files it holds are destroyed before the file
    // system their wrappers refer to.
    FailingFileSystem fs;
    Table table;

    MemoryTable()
    {
        fs.inner.addFolder(QStringLiteral("/p"));
        table.setFileSystem(&fs);
        table.setDatabaseName(QStringLiteral("/p"));
        table.setTableName(QStringLiteral("Trip.dat"));
        ProjectTable::define(table);
        table.createTable(ProjectTable::properties());
        table.open();
        // Appending C, A, B makes record order differ from the default order, which the tests
        // expect as A, B, C.
        for (const char* n : {"C", "A", "B"}) {
            table.append();
            table.fieldByName(QStringLiteral("Event")).setAsString(QLatin1String(n));
            table.post();
        }
        // Leaves A current, the first row in the default order, which the edit cases change.
        table.first();
    }

    QStringList names()
    {
        QStringList out;
        // Leaves the cursor past the last row; callers that need a current row must position it
        // again.
        for (table.first(); !table.eof(); table.next())
            out.append(table.fieldByName(QStringLiteral("Event")).asString());
        return out;
    }
};

} // namespace

class TestTableFaults : public QObject
{
    Q_OBJECT
private slots:
    void shouldCloseWhenTheOrderCacheCannotBeWritten();
    void shouldKeepTheRowBeingPostedWhenTheWriteFails_data();
    void shouldKeepTheRowBeingPostedWhenTheWriteFails();
    void shouldKeepARowWhoseDeleteFails();
};

void TestTableFaults::shouldCloseWhenTheOrderCacheCannotBeWritten()
{
    MemoryTable m;
    m.fs.failing = QStringLiteral(".idx");
    // close has to absorb the .idx write error and still end inactive.
    m.table.close(); // must not throw
    QVERIFY(!m.table.active());
    QCOMPARE(m.table.state(), TableState::Inactive);
    m.fs.failing.clear();
    // Reopening after the failed cache write must still give both orders correctly.
    m.table.open();
    QCOMPARE(m.names(), (QStringList{"A", "B", "C"}));
    m.table.setIndexName(QStringLiteral("Recno"));
    QCOMPARE(m.names(), (QStringList{"C", "A", "B"}));
}

void TestTableFaults::shouldKeepTheRowBeingPostedWhenTheWriteFails_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<bool>("withDocument");
    QTest::newRow("insert, rows file full") << ".dat" << true << false;
    QTest::newRow("edit, rows file full") << ".dat" << false << false;
    QTest::newRow("insert with a document, documents file full") << ".blb" << true << true;
    QTest::newRow("edit with a document, documents file full") << ".blb" << false << true;
}

void TestTableFaults::shouldKeepTheRowBeingPostedWhenTheWriteFails()
{
    QFETCH(QString, file);
    QFETCH(bool, inserting);
    QFETCH(bool, withDocument);
    MemoryTable m;
    if (inserting)
        m.table.append();
    else
        m.table.edit();
    m.table.fieldByName(QStringLiteral("Event")).setAsString(QStringLiteral("Z"));
    if (withDocument)
        m.table.fieldByName(QStringLiteral("Document")).setAsBytes(QByteArray(2000, 'x'));
    // Failure starts only after the fields are set, so post is the only call that meets the full
    // file.
    m.fs.failing = file;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m.table.post());
    // The failed post must leave the table in the same state, with the typed value kept and no row
    // added, so a retry can post it unchanged.
    QCOMPARE(m.table.state(), inserting ? TableState::Insert : TableState::Edit);
    QCOMPARE(m.table.fieldByName(QStringLiteral("Event")).asString(), QStringLiteral("Z"));
    QCOMPARE(m.table.recordCount(), 3);
    m.fs.failing.clear();
    m.table.post(); // the user tries again once there is room
    // Editing replaces A, the current row, so the edit case yields B, C, Z rather than four names.
    const QStringList expected = inserting ? QStringList{"A", "B", "C", "Z"} : QStringList{"B", "C", "Z"};
    QCOMPARE(m.names(), expected);
    // Closing and reopening shows the retried post reached the files, not only memory.
    m.table.close();
    m.table.open();
    QCOMPARE(m.names(), expected);
    if (withDocument) {
        QVERIFY(m.table.findKey({QStringLiteral("Z")}));
        // The 2000-byte document must come back whole after the earlier .blb failure.
        QCOMPARE(m.table.fieldByName(QStringLiteral("Document")).asBytes(), QByteArray(2000, 'x'));
    }
}

void TestTableFaults::shouldKeepARowWhoseDeleteFails()
{
    MemoryTable m;
    QVERIFY(m.table.findKey({QStringLiteral("B")}));
    m.fs.failing = QStringLiteral(".dat");
    // A refused delete must keep B current and the count at three, so the second deleteRecord
    // still removes it.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m.table.deleteRecord());
    QCOMPARE(m.table.fieldByName(QStringLiteral("Event")).asString(), QStringLiteral("B"));
    QCOMPARE(m.table.recordCount(), 3);
    m.fs.failing.clear();
    m.table.deleteRecord();
    QCOMPARE(m.names(), (QStringList{"A", "C"}));
}

QTEST_GUILESS_MAIN(TestTableFaults)
#include "tst_table_faults.moc"
