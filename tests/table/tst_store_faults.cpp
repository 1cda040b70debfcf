// I/O errors and a full disk at every write and sync of a post and a delete: the call throws a
// clear error, the call has no effect (in memory and after reopening), and the store goes on.

#include "support/StoreTestSupport.h"

#include "platform/core/Exception.h"
#include "tests/support/FaultFileSystem.h"

#include <QTest>
#include <functional>

using namespace StoreTest;

namespace {

using Action = std::function<void(TableStore&)>;

// Scans store.rows() for the row whose RecordID column, read as an integer, equals id, and returns
// its slot. The action lambdas call it first, so the slot is looked up in the store as it is at
// that moment. The std::logic_error is not an EDatabaseError, so a wrong id is not caught by the
// tests' catch blocks.
quint32 slotOf(TableStore& store, qint64 id)
{
    for (const auto& row : store.rows())
        if (row.values[RecordID].toLongLong() == id)
            return row.slot;
    throw std::logic_error("no row with that id");
}

// Three rows: 1 with a two-block document, 2 without, 3 with a small one.
void fillTable(MemoryFileSystem& memory)
{
    // The table is made straight on the MemoryFileSystem, not through a FaultFileSystem, so none
    // of this counts as an operation or can be made to fail.
    memory.addFolder(kFolder);
    TableStore::create(memory, kDat, projectSchema());
    // The store opened here goes out of scope when the function returns; each test then opens its
    // own store on the filled memory.
    auto store = TableStore::open(memory, kDat);
    store->insert(projectRow("One", 1, 0.1, QByteArray(700, 'a')));
    store->insert(projectRow("Two", 2, 0.2));
    store->insert(projectRow("Three", 3, 0.3, QByteArray(30, 'c')));
}

} // namespace

// Registers the std::function type with Qt's meta-type system so it can serve as a QTest data
// column through addColumn<Action> and QFETCH.
Q_DECLARE_METATYPE(Action)

class TestStoreFaults : public QObject
{
    Q_OBJECT

private:
    // Data shared by both fault tests. Each row has a setup, run before the faults are armed and
    // so part of the "before" state, and an action, which is the call whose writes and syncs get
    // failed.
    void addActions()
    {
        QTest::addColumn<Action>("setup");
        QTest::addColumn<Action>("action");
        // Setup for rows whose action works on the three rows of fillTable as they are.
        const Action none = [](TableStore&) {};
        QTest::newRow("insert into a new slot with a document")
            << none << Action([](TableStore& s) { s.insert(projectRow("New", 9, 0.9, QByteArray(1100, 'n'))); });
        QTest::newRow("insert into a new slot without a document")
            << none << Action([](TableStore& s) { s.insert(projectRow("New", 9, 0.9)); });
        // The setup removes row 2 before any fault is armed, so the insert that is faulted meets a
        // table with a freed slot.
        QTest::newRow("insert into a freed slot")
            << Action([](TableStore& s) { s.remove(slotOf(s, 2)); })
            << Action([](TableStore& s) { s.insert(projectRow("New", 9, 0.9, QByteArray(600, 'n'))); });
        QTest::newRow("update replacing a document")
            << none << Action([](TableStore& s) { s.update(slotOf(s, 1), projectRow("One", 1, 0.1, QByteArray(900, 'u'))); });
        QTest::newRow("update adding a document")
            << none << Action([](TableStore& s) { s.update(slotOf(s, 2), projectRow("Two", 2, 0.2, QByteArray(10, 'u'))); });
        QTest::newRow("update dropping a document")
            << none << Action([](TableStore& s) { s.update(slotOf(s, 3), projectRow("Three", 3, 0.3)); });
        QTest::newRow("update of text only")
            << none << Action([](TableStore& s) { s.update(slotOf(s, 2), projectRow(QStringLiteral("Zwei ü"), 2, 0.2)); });
        QTest::newRow("delete") << none << Action([](TableStore& s) { s.remove(slotOf(s, 1)); });
        // Row 3 is the last one fillTable inserted; row 1 in the row above has the two-block
        // document.
        QTest::newRow("delete of the newest row") << none << Action([](TableStore& s) { s.remove(slotOf(s, 3)); });
    }

    // Runs the action once without faults: its writes and syncs, and the rows after it.
    static std::pair<int, QStringList> dryRun(const Action& setup, const Action& action)
    {
        // Same steps as each faulted run below, from a fresh fill to clearFaults and then the
        // action, so the count it returns matches the numbering that failAt(at) uses after the
        // same clearFaults.
        MemoryFileSystem memory;
        fillTable(memory);
        FaultFileSystem fault(memory);
        auto store = TableStore::open(fault, kDat);
        setup(*store);
        fault.clearFaults();
        action(*store);
        // The rows after a successful action; the tests compare every retry against them, in
        // memory and after reopening.
        return {fault.operationCount(), describe(*store)};
    }

private slots:
    void shouldFailCleanlyAndGoOn_data() { addActions(); }
    void shouldFailCleanlyAndGoOn()
    {
        QFETCH(Action, setup);
        QFETCH(Action, action);
        const auto [operations, after] = dryRun(setup, action);
        // Every action must do at least one write and one sync to be tested here.
        QVERIFY(operations >= 2 && operations <= 4); // at most two syncs, each after its writes
        const struct
        {
            FaultFileSystem::Error error;
            const char* text;
        } errors[] = {{FaultFileSystem::Error::Io, "Input/output error"},
                      {FaultFileSystem::Error::NoSpace, "No space left on device"}};
        const FaultFileSystem::PartialWrite effects[] = {FaultFileSystem::PartialWrite::None,
                                                          FaultFileSystem::PartialWrite::Half,
                                                          FaultFileSystem::PartialWrite::All};
        // Every operation of the action, with both errors and all three partial-write effects. An
        // action with 4 operations gives 4 × 2 × 3 = 24 runs, each on a fresh MemoryFileSystem, so
        // bytes a failed run left behind never reach the next run.
        for (int at = 1; at <= operations; ++at) {
            for (const auto& e : errors) {
                for (const auto effect : effects) {
                    const QString where = QStringLiteral("operation %1, %2, effect %3").arg(at).arg(e.text).arg(int(effect));
                    MemoryFileSystem memory;
                    fillTable(memory);
                    FaultFileSystem fault(memory);
                    auto store = TableStore::open(fault, kDat);
                    setup(*store);
                    // Taken after the setup, so the setup's own changes belong to the state the
                    // failed call must leave unchanged.
                    const QStringList before = describe(*store);
                    fault.clearFaults();
                    // With no fourth argument only this one operation fails and later ones
                    // succeed, which is what lets the retry below get through.
                    fault.failAt(at, e.error, effect);
                    try {
                        action(*store);
                        // Reached only if the action returned normally, so every faulted operation
                        // must show up as an error.
                        QFAIL(qPrintable(where + ": no error"));
                    } catch (const EDatabaseError& error) {
                        QVERIFY2(error.message().contains(QLatin1String(e.text)), qPrintable(error.message()));
                        // The message must also name the file, by a path under /db beginning with
                        // the table's name.
                        QVERIFY2(error.message().contains(QLatin1String("/db/Trip.")), qPrintable(error.message()));
                    }
                    QVERIFY2(describe(*store) == before, qPrintable(where + ": memory changed"));
                    // Reopened read-only directly on the memory, without the fault layer: even
                    // with PartialWrite::All, where the failed write's bytes did land, the
                    // reopened table must show the old rows.
                    QVERIFY2(describe(*TableStore::open(memory, kDat, TableStore::Access::ReadOnly)) == before, qPrintable(where + ": files changed"));
                    action(*store); // the retry succeeds and does exactly what the call would have done
                    QVERIFY2(describe(*store) == after, qPrintable(where + ": retry"));
                    QVERIFY2(describe(*TableStore::open(memory, kDat, TableStore::Access::ReadOnly)) == after, qPrintable(where + ": retry on disk"));
                }
            }
        }
    }

    void shouldRefuseChangesUntilAFailedWriteIsUndone_data() { addActions(); }
    // Same actions, but the fault stays armed until clearFaults, so any write the store makes to
    // undo the failed one fails too.
    void shouldRefuseChangesUntilAFailedWriteIsUndone()
    {
        QFETCH(Action, setup);
        QFETCH(Action, action);
        const auto [operations, after] = dryRun(setup, action);
        for (int at = 1; at <= operations; ++at) {
            const QString where = QStringLiteral("operation %1").arg(at);
            MemoryFileSystem memory;
            fillTable(memory);
            FaultFileSystem fault(memory);
            auto store = TableStore::open(fault, kDat);
            setup(*store);
            const QStringList before = describe(*store);
            fault.clearFaults();
            // The disk stays full: the commit's bytes may stay on disk since wiping them fails too.
            fault.failAt(at, FaultFileSystem::Error::NoSpace, FaultFileSystem::PartialWrite::All, true);
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, action(*store));
            // A second attempt while the disk is still full must fail as well, and must not change
            // the rows in memory either.
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, action(*store));
            QVERIFY2(describe(*store) == before, qPrintable(where));
            // Whatever reached the disk is one whole state, never a mix.
            const QStringList onDisk = describe(*TableStore::open(memory, kDat, TableStore::Access::ReadOnly));
            QVERIFY2(onDisk == before || onDisk == after, qPrintable(where));
            fault.clearFaults(); // space again
            // With space again, one call must give exactly the rows of the dry run, in memory and
            // on disk.
            action(*store);
            QVERIFY2(describe(*store) == after, qPrintable(where));
            QVERIFY2(describe(*TableStore::open(memory, kDat, TableStore::Access::ReadOnly)) == after, qPrintable(where));
        }
    }

    // First counts the operations TableStore::create makes on a clean folder, then fails each one
    // in turn with a full disk and half of the write kept.
    void shouldNotCreateAHalfTableWhenTheDiskIsFull()
    {
        int total = 0;
        {
            MemoryFileSystem memory;
            memory.addFolder(kFolder);
            FaultFileSystem fault(memory);
            TableStore::create(fault, kDat, projectSchema());
            total = fault.operationCount();
        }
        for (int at = 1; at <= total; ++at) {
            MemoryFileSystem memory;
            memory.addFolder(kFolder);
            FaultFileSystem fault(memory);
            fault.failAt(at, FaultFileSystem::Error::NoSpace, FaultFileSystem::PartialWrite::Half);
            try {
                TableStore::create(fault, kDat, projectSchema());
                QFAIL("no error");
            } catch (const EDatabaseError& e) {
                // The message names the table and its folder and then gives the file system's
                // error text.
                QVERIFY2(e.message().startsWith("Cannot create the table 'Trip.dat' in the folder '/db': "),
                         qPrintable(e.message()));
                QVERIFY(e.message().contains("No space left on device"));
            }
            // Not one file may remain, not even the parts written before the failing operation.
            QCOMPARE(memory.files(), QStringList());
            // Created straight on the memory: a leftover file of the table would make create
            // refuse, as a create over an existing table does.
            TableStore::create(memory, kDat, projectSchema()); // nothing in the way afterwards
        }
    }
};

QTEST_GUILESS_MAIN(TestStoreFaults)
#include "tst_store_faults.moc"
