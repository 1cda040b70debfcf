// Crash safety: the machine stops after every write and sync of a run of posts in turn, under
// every crash model of the fault-injecting file system. The files must open afterwards and
// hold every call that returned, and the call in flight entirely or not at all.

#include "support/StoreTestSupport.h"

#include "platform/core/Exception.h"
#include "tests/support/FaultFileSystem.h"

#include <QTest>
#include <functional>

using namespace StoreTest;

namespace {

// Builds a repeatable byte pattern where byte i is seed XOR (i*13), cut to a char. For seed 'a'
// (0x61), byte 1 is 0x61^0x0D = 0x6C. Each step's document therefore has its own content, and a
// mix-up between documents shows up in describe().
QByteArray bytes(int length, char seed)
{
    QByteArray d(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        d[i] = char(seed ^ (i * 13));
    return d;
}

// Scans every row for the given RecordID and returns the slot it sits in at that moment. It throws
// logic_error when no row has that id, so a step that names a removed row stops the run loudly
// instead of acting on some other slot.
quint32 slotOf(TableStore& store, qint64 id)
{
    for (const auto& row : store.rows())
        if (row.values[RecordID].toLongLong() == id)
            return row.slot;
    throw std::logic_error("no row with that id");
}

// Returns a null QVariant when no row has the id. The rename step passes row 3's current document
// back through this, so the update keeps that document instead of dropping it.
QVariant documentOf(TableStore& store, qint64 id)
{
    for (const auto& row : store.rows())
        if (row.values[RecordID].toLongLong() == id)
            return row.values[Document];
    return {};
}

using Step = std::function<void(TableStore&)>;

// Inserts, updates with and without documents, deletes (also of the row with the highest id)
// and a cached index order, in an order that reuses slots and document blocks.
std::vector<Step> workload()
{
    // Steps find rows by RecordID when they run, not by a fixed slot, so each step still reaches
    // its row after earlier removes have freed slots and later inserts have taken them.
    return {
        [](TableStore& s) { s.insert(projectRow("Flight", 46000, 0.25, bytes(1500, 'a'))); },
        [](TableStore& s) { s.insert(projectRow("Hotel", 46001, 0.5)); },
        [](TableStore& s) { s.insert(projectRow(QStringLiteral("東京 tour"), 46002, 0.75, bytes(10, 'c'))); },
        [](TableStore& s) { s.update(slotOf(s, 1), projectRow("Flight", 46000, 0.25, bytes(700, 'd'))); },
        [](TableStore& s) { s.update(slotOf(s, 2), projectRow("Hotel", 46001, 0.5, bytes(2000, 'e'))); },
        [](TableStore& s) { s.update(slotOf(s, 3), projectRow("Tour renamed", 46002, 0.75, documentOf(s, 3))); },
        [](TableStore& s) {
            // Saves the plain slot order as all three lists, so the cache holds exactly one entry
            // per row at this point.
            std::vector<quint32> inSlotOrder;
            for (const auto& row : s.rows())
                inSlotOrder.push_back(row.slot);
            s.saveIndexOrder({inSlotOrder, inSlotOrder, inSlotOrder});
        },
        [](TableStore& s) { s.remove(slotOf(s, 2)); },
        [](TableStore& s) { s.insert(projectRow("Museum", 46003, 0.1, bytes(600, 'f'))); },
        [](TableStore& s) { s.update(slotOf(s, 1), projectRow("Flight", 46000, 0.25)); },
        [](TableStore& s) { s.remove(slotOf(s, 3)); },
        [](TableStore& s) { s.remove(slotOf(s, 4)); },
        [](TableStore& s) { s.insert(projectRow("Dinner", 46004, 0.8, QByteArray())); },
        [](TableStore& s) { s.update(slotOf(s, 5), projectRow("Dinner", 46004, 0.8, bytes(513, 'g'))); },
    };
}

// Holds the expected results of one fault-free run; the crash test compares every crashed run
// against these.
struct Reference
{
    // Has one more entry than there are steps; states[0] is the empty table.
    std::vector<QStringList> states; // states[k]: the rows after k steps returned
    std::vector<qint64> highestIds;   // highest RecordID issued after k steps
    int operations = 0;               // writes and syncs of the whole run
};

// Keeps a running maximum seeded with the previous value, so removing the row with the highest id
// does not lower it. For example, once id 4 is removed the rows may only reach 3, but the value
// stays 4.
qint64 highestId(TableStore& store, qint64 before)
{
    for (const auto& row : store.rows())
        before = std::max(before, row.values[RecordID].toLongLong());
    return before;
}

// Creates the table on plain memory, so creation is not counted. Only the open and the steps pass
// through the fault wrapper, the same way the crash test wraps them, so operationCount() covers
// exactly the operations that crashAfter numbers.
Reference runWithoutFaults()
{
    MemoryFileSystem memory;
    memory.addFolder(kFolder);
    TableStore::create(memory, kDat, projectSchema());
    FaultFileSystem fault(memory);
    auto store = TableStore::open(fault, kDat);
    Reference ref;
    ref.states.push_back(describe(*store));
    ref.highestIds.push_back(0);
    for (const Step& step : workload()) {
        step(*store);
        ref.states.push_back(describe(*store));
        ref.highestIds.push_back(highestId(*store, ref.highestIds.back()));
    }
    // This total is the upper bound of the crashAt loop, so every write and sync of the run gets a
    // crash point.
    ref.operations = fault.operationCount();
    return ref;
}

} // namespace

class TestStoreCrash : public QObject
{
    Q_OBJECT

private slots:
    // Adds three fixed crash models, each with seed 1, and six seeds for the Random model, which
    // depends on the seed.
    void shouldKeepEveryReturnedPostAfterACrash_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("unsynced writes lost") << int(FaultFileSystem::CrashKeep::Nothing) << 1u;
        QTest::newRow("unsynced writes kept") << int(FaultFileSystem::CrashKeep::Everything) << 1u;
        QTest::newRow("last write torn") << int(FaultFileSystem::CrashKeep::TornLast) << 1u;
        for (quint32 seed = 1; seed <= 6; ++seed)
            QTest::addRow("random %u", seed) << int(FaultFileSystem::CrashKeep::Random) << seed;
    }
    void shouldKeepEveryReturnedPostAfterACrash()
    {
        QFETCH(int, keep);
        QFETCH(quint32, seed);
        // Made static so the fault-free reference run happens only once for all nine data rows.
        static const Reference ref = runWithoutFaults();
        // Checks that the run has enough operations for the crash points to fall across many
        // different steps.
        QVERIFY(ref.operations > 20);
        const auto steps = workload();
        for (int crashAt = 1; crashAt <= ref.operations; ++crashAt) {
            MemoryFileSystem memory;
            memory.addFolder(kFolder);
            TableStore::create(memory, kDat, projectSchema());
            // Counts the steps that returned. When a crash throws, it stays at the index of the
            // step that was in flight.
            size_t returned = 0;
            {
                FaultFileSystem fault(memory);
                // Adds crashAt to the seed so the Random model makes a different choice at each
                // crash point.
                fault.crashAfter(crashAt, FaultFileSystem::CrashKeep(keep), seed + quint32(crashAt));
                auto store = TableStore::open(fault, kDat);
                try {
                    for (; returned < steps.size(); ++returned)
                        steps[returned](*store);
                } catch (const EDatabaseError&) {
                    // Any database error here must come from the injected crash, not from the
                    // store itself.
                    QVERIFY(fault.crashed());
                }
                // When the crash point is the run's last operation, every step can return before
                // anything fails, so crashed() may be false. The scope then ends, destroying the
                // store and the fault wrapper before the memory is reopened directly.
                QVERIFY(fault.crashed() || crashAt == ref.operations);
            }
            const QString where = QStringLiteral("crash after operation %1, %2 steps returned").arg(crashAt).arg(returned);
            std::unique_ptr<TableStore> reopened;
            try {
                // Reopens straight on memory, as a restarted program would. Any error fails the
                // test, with the crash point and the returned count in the message.
                reopened = TableStore::open(memory, kDat);
            } catch (const EDatabaseError& e) {
                QFAIL(qPrintable(where + QStringLiteral(": ") + e.message()));
            }
            const QStringList got = describe(*reopened);
            // Accepts either the state before the step in flight or the state with that step
            // applied in full. Example: a crash inside step 4 leaves returned == 3, so states[3]
            // and states[4] both pass. When every step returned there is no state after, and the
            // bounds check covers that.
            const bool before = got == ref.states[returned];
            const bool after = returned + 1 < ref.states.size() && got == ref.states[returned + 1];
            if (!before && !after) {
                qWarning() << "got" << got << "expected" << ref.states[returned];
                QFAIL(qPrintable(where + QStringLiteral(": the rows are neither the state before nor after the step in flight")));
            }
            // The index cache never claims a state it was not written for.
            if (const auto order = reopened->loadIndexOrder()) {
                // If a cache loads at all, each list in it must have one entry per row that
                // survived.
                for (const auto& list : *order)
                    QCOMPARE(list.size(), reopened->rows().size());
            }
            // The table goes on: a new row gets a new id, and survives another reopen.
            const qint64 id = reopened->insert(projectRow("After", 47000, 0.5, bytes(900, 'z'))).values[RecordID].toLongLong();
            QVERIFY2(id > ref.highestIds[returned], qPrintable(where));
            const QStringList afterInsert = describe(*reopened);
            // Closes the store before the reopen, so the comparison reads only what reached the
            // memory file system.
            reopened.reset();
            QCOMPARE(describe(*TableStore::open(memory, kDat)), afterInsert);
        }
    }

    void shouldLeaveNoHalfTableWhenCreationCrashes_data()
    {
        QTest::addColumn<int>("keep");
        QTest::newRow("unsynced writes lost") << int(FaultFileSystem::CrashKeep::Nothing);
        QTest::newRow("last write torn") << int(FaultFileSystem::CrashKeep::TornLast);
    }
    void shouldLeaveNoHalfTableWhenCreationCrashes()
    {
        QFETCH(int, keep);
        // Counts the operations of one clean creation through the fault wrapper; this count bounds
        // the crash loop below.
        int total = 0;
        {
            MemoryFileSystem memory;
            memory.addFolder(kFolder);
            FaultFileSystem fault(memory);
            TableStore::create(fault, kDat, projectSchema());
            total = fault.operationCount();
        }
        QCOMPARE(total, 12); // three writes and syncs, three renames, three folder syncs
        // Crashes after each creation operation in turn; each iteration starts from a fresh
        // folder.
        for (int crashAt = 1; crashAt <= total; ++crashAt) {
            MemoryFileSystem memory;
            memory.addFolder(kFolder);
            FaultFileSystem fault(memory);
            fault.crashAfter(crashAt, FaultFileSystem::CrashKeep(keep));
            bool created = true;
            try {
                TableStore::create(fault, kDat, projectSchema());
            } catch (const EDatabaseError&) {
                created = false;
            }
            // Only a crash after the final operation lets create return normally.
            QCOMPARE(created, crashAt == total);
            // Either a usable empty table or a name that the next create takes; never stray rows.
            if (!memory.exists(kDat)) {
                // A missing .dat must mean the creation failed. Opening must throw, and a fresh
                // create on the raw memory must take the name over whatever files were left.
                QVERIFY(!created);
                QVERIFY_THROWS_EXCEPTION(EDatabaseError, TableStore::open(memory, kDat));
                TableStore::create(memory, kDat, projectSchema());
            }
            // On both paths the table must open empty and accept a row.
            auto store = TableStore::open(memory, kDat);
            QVERIFY(store->rows().empty());
            store->insert(projectRow("x"));
        }
    }
};

QTEST_GUILESS_MAIN(TestStoreCrash)
#include "tst_store_crash.moc"
