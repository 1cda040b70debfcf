// Creating a table over what an interrupted creation left: create clears what can only be its
// own leftovers and takes the name; anything that may be a user's is refused and left as it is.

#include "support/StoreTestSupport.h"

#include "platform/core/Exception.h"

#include <QTest>

using namespace StoreTest;

namespace {

const QString kTempDat = kDat + QStringLiteral(".creating");
const QString kTempIdx = QStringLiteral("/db/Trip.idx.creating");
const QString kTempBlb = QStringLiteral("/db/Trip.blb.creating");
const QString kIdx = QStringLiteral("/db/Trip.idx");
const QString kBlb = QStringLiteral("/db/Trip.blb");

// What a creation may have left, by the step it had reached; see FORMAT.md.
enum class Leftover
{
    EmptyTempDat,       // the temporary .dat made, nothing written
    TornTempDat,        // its header half written
    AllTempFiles,       // the three files whole under their temporary names
    RenamedIdxAndBlb,   // .idx and .blb renamed, the .dat not yet
    RenamedBlbOnly,     // .blb renamed, the .idx still temporary
};

// A whole empty table made elsewhere, as the creation writes it.
MemoryFileSystem wholeEmptyTable()
{
    MemoryFileSystem scratch;
    scratch.addFolder(kFolder);
    TableStore::create(scratch, kDat, projectSchema());
    return scratch;
}

void leave(MemoryFileSystem& fs, Leftover what)
{
    const MemoryFileSystem whole = wholeEmptyTable();
    const QByteArray dat = whole.fileData(kDat);
    switch (what) {
    case Leftover::EmptyTempDat: fs.setFileData(kTempDat, {}); break;
    case Leftover::TornTempDat: fs.setFileData(kTempDat, dat.left(dat.size() / 2)); break;
    case Leftover::AllTempFiles:
        fs.setFileData(kTempDat, dat);
        fs.setFileData(kTempIdx, whole.fileData(kIdx));
        fs.setFileData(kTempBlb, whole.fileData(kBlb));
        break;
    case Leftover::RenamedIdxAndBlb:
        fs.setFileData(kTempDat, dat);
        fs.setFileData(kIdx, whole.fileData(kIdx));
        fs.setFileData(kBlb, whole.fileData(kBlb));
        break;
    case Leftover::RenamedBlbOnly:
        fs.setFileData(kTempDat, dat);
        fs.setFileData(kTempIdx, whole.fileData(kIdx));
        fs.setFileData(kBlb, whole.fileData(kBlb));
        break;
    }
}

QMap<QString, QByteArray> contents(const MemoryFileSystem& fs)
{
    QMap<QString, QByteArray> all;
    for (const QString& path : fs.files())
        all.insert(path, fs.fileData(path));
    return all;
}

void verifyThrowsMessage(const std::function<void()>& call, const QString& message)
{
    try {
        call();
        QFAIL("no error");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.message(), message);
    }
}

} // namespace

class TestStoreCreate : public QObject
{
    Q_OBJECT

private slots:
    void shouldTakeTheNameAfterAnInterruptedCreate_data()
    {
        QTest::addColumn<int>("leftover");
        QTest::newRow("temporary .dat empty") << int(Leftover::EmptyTempDat);
        QTest::newRow("temporary .dat torn") << int(Leftover::TornTempDat);
        QTest::newRow("all three temporary") << int(Leftover::AllTempFiles);
        QTest::newRow(".idx and .blb renamed") << int(Leftover::RenamedIdxAndBlb);
        QTest::newRow(".blb renamed") << int(Leftover::RenamedBlbOnly);
    }
    void shouldTakeTheNameAfterAnInterruptedCreate()
    {
        QFETCH(int, leftover);
        MemoryFileSystem fs;
        fs.addFolder(kFolder);
        leave(fs, Leftover(leftover));
        // The name is free: the table cannot be opened, as a missing one cannot.
        verifyThrowsMessage([&] { TableStore::open(fs, kDat); }, QStringLiteral("The table file 'Trip.dat' does not exist"));
        TableStore::create(fs, kDat, projectSchema());
        QCOMPARE(fs.files(), QStringList({kBlb, kDat, kIdx}));
        auto store = TableStore::open(fs, kDat);
        QVERIFY(store->rows().empty());
        store->insert(projectRow("Flight", 46000, 0.5, QByteArray(700, 'd')));
        store.reset();
        QCOMPARE(describe(*TableStore::open(fs, kDat)).size(), 1);
    }

    // Files of the table's name that no creation can have left: refused, every byte kept.
    void shouldRefuseAndKeepWhatMayBeAUsersFiles_data()
    {
        QTest::addColumn<QString>("remove"); // files to take away from a table (with a document unless "empty")
        QTest::addColumn<int>("temp");       // temporary .dat: 0 none, 1 the table's own header, 2 another table's
        QTest::newRow("damaged .dat") << QString() << 0;
        QTest::newRow(".blb holding a document") << QStringLiteral("dat idx") << 0;
        QTest::newRow(".blb holding a document, its header as temporary .dat") << QStringLiteral("dat idx") << 1;
        QTest::newRow("empty .blb without a temporary .dat") << QStringLiteral("dat idx empty") << 0;
        QTest::newRow("empty .idx and .blb of another table") << QStringLiteral("dat empty") << 2;
    }
    void shouldRefuseAndKeepWhatMayBeAUsersFiles()
    {
        QFETCH(QString, remove);
        QFETCH(int, temp);
        MemoryFileSystem fs;
        fs.addFolder(kFolder);
        if (remove.isEmpty()) {
            fs.setFileData(kDat, QByteArray(2048, 'x'));
        } else {
            if (remove.contains(QLatin1String("empty"))) {
                fs = wholeEmptyTable();
            } else {
                TableStore::create(fs, kDat, projectSchema());
                TableStore::open(fs, kDat)->insert(projectRow("Museum", 46000, 0.5, QByteArray(3000, 'm')));
            }
            if (temp == 1)
                fs.setFileData(kTempDat, fs.fileData(kDat).left(1024));
            if (remove.contains(QLatin1String("dat")))
                QVERIFY(fs.remove(kDat));
            if (remove.contains(QLatin1String("idx")))
                QVERIFY(fs.remove(kIdx));
        }
        if (temp == 2)
            fs.setFileData(kTempDat, wholeEmptyTable().fileData(kDat));
        auto before = contents(fs);
        before.remove(kTempDat);
        verifyThrowsMessage([&] { TableStore::create(fs, kDat, projectSchema()); },
                            QStringLiteral("The table 'Trip.dat' already exists"));
        auto after = contents(fs);
        after.remove(kTempDat);
        QCOMPARE(after, before);
    }

    void shouldRefuseWhileAnotherProgramCreatesTheTable()
    {
        MemoryFileSystem fs;
        fs.addFolder(kFolder);
        auto creator = fs.open(kTempDat, FileSystem::OpenMode::CreateNew);
        QCOMPARE(creator->lock(File::Lock::Writer, true, false), File::LockResult::Taken);
        creator->write(0, "half a header");
        verifyThrowsMessage([&] { TableStore::create(fs, kDat, projectSchema()); },
                            QStringLiteral("The table 'Trip.dat' is in use by another program"));
        QVERIFY(TableStore::inUse(fs, kDat));
        QVERIFY(!TableStore::removeUnlessInUse(fs, TablePaths::of(kDat).all()));
        QCOMPARE(fs.files(), QStringList{kTempDat});
        QCOMPARE(fs.fileData(kTempDat), QByteArray("half a header"));
        // Once the other program is gone, what it left is a leftover like any other.
        creator.reset();
        QVERIFY(!TableStore::inUse(fs, kDat));
        TableStore::create(fs, kDat, projectSchema());
        QVERIFY(TableStore::open(fs, kDat)->rows().empty());
    }
};

QTEST_GUILESS_MAIN(TestStoreCreate)
#include "tst_store_create.moc"
