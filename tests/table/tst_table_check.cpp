// The check command and the store-level check behind it: a sound table, each kind of damage,
// the notes that are not damage, and files that are no table at all.

#include "tests/support/CliTestSupport.h"

#include "platform/table/Table.h"
#include "platform/table/store/StoreFiles.h"
#include "platform/table/store/StoreFormat.h"
#include "platform/table/store/StoreScan.h"
#include "platform/table/store/TableCheck.h"
#include "storage/ProjectTable.h"

#include <QTemporaryDir>
#include <functional>

using namespace CliTest;
using namespace StoreFormat;

namespace {

// Where things lie in the small table's files.
struct Layout
{
    // Offset in the .dat file where slot 0 begins, taken from the header by layoutOf; copySize is
    // the size of one copy, and every slot holds two copies.
    qint64 slotBase = 0;
    int copySize = 0;
    // Copies lie slot after slot, each slot's two copies side by side, so with slotBase 512 and
    // copySize 200, copy 0 of slot 1 begins at 512 + 1*2*200 + 0 = 912 and its copy 1 at 1112.
    qint64 copyAt(int slot, int copy) const { return slotBase + qint64(slot) * 2 * copySize + qint64(copy) * copySize; }
};

// Reads the header afresh on each call, so a layout taken after a damage step still matches the
// file as it now stands.
Layout layoutOf(const QString& dat)
{
    auto file = realFileSystem().open(dat, FileSystem::OpenMode::ReadOnly);
    const DatHeader h = readDatHeader(*file, dat);
    return Layout{h.slotBase, h.copySize};
}

// Cuts the last four characters, the ".dat", and appends ext: ".../Trip.dat" with ".blb" gives
// ".../Trip.blb"; this relies on the name ending in a four-character extension.
QString sibling(const QString& dat, const char* ext)
{
    return dat.left(dat.size() - 4) + QLatin1String(ext);
}

// XOR with 0x5a always changes the byte, so the file is damaged in exactly one place; a failing
// QVERIFY here leaves only this helper, though the failure is still recorded for the test.
void flipByte(const QString& path, qint64 at)
{
    QByteArray b = readFile(path);
    QVERIFY(at < b.size());
    b[at] = char(b[at] ^ 0x5a);
    writeFile(path, b);
}

// Recomputes the CRC32C over everything before the trailing kCrcSize bytes and stores it there, so
// an edited cache still passes its checksum and the check must find the fault in its contents.
void refreshIdxChecksum(QByteArray& idx)
{
    put<quint32>(idx.data() + idx.size() - kCrcSize, crc32c(idx.constData(), idx.size() - kCrcSize));
}

// The small project posted row by row, as the program adds events, so that each of its four
// slots holds one copy from one write (writes 1 to 4) and the last one is the newest.
QString makePostedTable(const QString& dir)
{
    // The source table lives in a scratch folder that is removed when this returns; only the copy
    // in dir is kept.
    QTemporaryDir scratch;
    Table from;
    from.setDatabaseName(QFileInfo(makeSmallTable(scratch.path())).path());
    from.setTableName(QStringLiteral("Trip.dat"));
    // The source is read in its 'Recno' order, and each row read becomes the next row posted.
    from.setIndexName(QStringLiteral("Recno"));
    from.open();
    Table to;
    to.setDatabaseName(dir);
    to.setTableName(QStringLiteral("Trip.dat"));
    // Fields are copied by position, so this only works while the small table and the project
    // schema list their fields in the same order.
    ProjectTable::define(to);
    to.createTable(ProjectTable::properties());
    to.open();
    for (from.first(); !from.eof(); from.next()) {
        to.append();
        for (int f = 0; f < from.fieldCount(); ++f) {
            // RecordID is not copied, so the new table gives each row its own identifier.
            if (from.field(f).fieldName() == RecordIdName)
                continue;
            // A null field is cleared rather than set, so it stays null and does not become a
            // converted empty value.
            if (from.field(f).isNull())
                to.field(f).clear();
            else
                to.field(f).setValue(from.field(f).value());
        }
        // Each post is one write, which gives the four writes and the one copy per slot that the
        // comment above describes.
        to.post();
    }
    // Closing writes the index cache, which the .idx damage cases below edit or remove.
    to.close();
    return dir + QLatin1String("/Trip.dat");
}

// Changes the first row's cost through the engine, so its slot holds two valid copies (copy 1
// newer), and closes the table, which writes the index cache for that state.
void updateFirstSlot(const QString& dat)
{
    Table t;
    t.setDatabaseName(QFileInfo(dat).path());
    t.setTableName(QFileInfo(dat).fileName());
    t.setIndexName(QStringLiteral("Recno"));
    t.open();
    t.first();
    // The edit and post rewrite slot 0 into its other copy as write 5; the '.idx stale' case
    // expects exactly this number.
    t.edit();
    t.fieldByName(QStringLiteral("Cost")).setAsCurrency(Currency::fromUnits(990000));
    t.post();
    // Closing writes the .idx again, now for write 5, so both files agree.
    t.close();
}

// Offset in the .idx file of the first entry of the list of index number k.
qint64 idxListAt(const QByteArray& idx, int k, quint32* count)
{
    // The reader covers the index lists, which lie after the fixed part of the file and before its
    // trailing checksum; each list is an index definition, a u32 count and then that many
    // four-byte slot numbers.
    Reader r(idx.constData() + kIdxFixedSize, idx.size() - kIdxFixedSize - kCrcSize);
    // There is no end test: k must name an index that the cache holds.
    for (int i = 0;; ++i) {
        readIndexDef(r);
        const quint32 n = r.u32();
        if (i == k) {
            *count = n;
            // r.pos() counts from the reader's start, so adding kIdxFixedSize gives an offset in
            // the whole file.
            return kIdxFixedSize + r.pos();
        }
        // Skips this list's n four-byte entries to reach the next index definition.
        r.skip(qsizetype(n) * 4);
    }
}

} // namespace

using Damage = std::function<void(const QString& dat)>;
// Registering the std::function type lets each damage step travel in a QTest data column.
Q_DECLARE_METATYPE(Damage)

class TestTableCheck : public QObject
{
    Q_OBJECT
private slots:
    void shouldFindASoundTable();
    void shouldTellEachKindOfDamage_data();
    void shouldTellEachKindOfDamage();
    void shouldReportEveryFinding();
    void shouldNotChangeADamagedTable();
    void shouldTellDamageToRowsAddedAtOnce();
    void shouldJudgeTheEndOfTheFileAsOpenDoes_data();
    void shouldJudgeTheEndOfTheFileAsOpenDoes();
};

void TestTableCheck::shouldFindASoundTable()
{
    QTemporaryDir dir;
    const QString dat = makePostedTable(dir.path());
    updateFirstSlot(dat);
    // Runs the command as a user would; a sound table gives exit code 0 and nothing on stderr.
    const Result r = run({QStringLiteral("check"), dat});
    QCOMPARE(r.code, 0);
    QVERIFY(r.err.isEmpty());
    // The three indexes are the ones the helpers reach as lists 0 to 2: primary, Recno and Start.
    QCOMPARE(r.out, QByteArray("Trip.dat is sound: 4 rows (4 slots, 0 deleted), 1 documents of 74 bytes, 3 indexes\n"));

    // The store-level check reached directly must reach the same verdict, with no findings at all.
    const TableCheckResult result = checkTableFiles(realFileSystem(), dat);
    QCOMPARE(result.verdict(), TableCheckResult::Verdict::Sound);
    QVERIFY(result.findings.isEmpty());
}

void TestTableCheck::shouldTellEachKindOfDamage_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("found");

    // Row copies.
    QTest::newRow("a byte of a slot's only copy") << Damage([](const QString& dat) {
        // Slot 1 was posted once, so copy 0 is its only copy; with that copy damaged the slot has
        // nothing readable.
        flipByte(dat, layoutOf(dat).copyAt(1, 0) + 40);
    }) << 1 << QByteArray("DAMAGE: Trip.dat: row slot 1 has no readable copy (copy 0 fails its checksum, copy 1 never written)");
    QTest::newRow("a byte of a stale copy") << Damage([](const QString& dat) {
        // After the update slot 0 has two copies and copy 0 is the older one; a damaged copy is
        // still damage when no write to it could have been pending.
        updateFirstSlot(dat);
        flipByte(dat, layoutOf(dat).copyAt(0, 0) + 30);
    }) << 1 << QByteArray("copy 0 of row slot 0 fails its checksum, though no write to it can have been pending");
    QTest::newRow("a byte of a committed newest copy") << Damage([](const QString& dat) {
        updateFirstSlot(dat);
        // Copy 1 holds the write that the index cache records as committed, so losing it loses the
        // row's newest state.
        flipByte(dat, layoutOf(dat).copyAt(0, 1) + 30);
    }) << 1 << QByteArray("records as committed: the row's newest state is lost");
    QTest::newRow("the row count of the newest copy") << Damage([](const QString& dat) {
        // A copy whose checksum holds but which says it belongs to another slot.
        const Layout l = layoutOf(dat);
        QByteArray b = readFile(dat);
        char* copy = b.data() + l.copyAt(2, 0);
        put<quint32>(copy + kCopySlotOffset, 7);
        // The copy's checksum is rewritten over all bytes before its trailer, so the only fault
        // left is the slot number 7 stored in slot 2.
        put<quint32>(copy + l.copySize - kCopyTrailerSize, crc32c(copy, l.copySize - kCopyTrailerSize));
        writeFile(dat, b);
    }) << 1 << QByteArray("passes its checksum but names slot 7");
    QTest::newRow("the last row cut off") << Damage([](const QString& dat) {
        QFile f(dat);
        // Cutting one copy plus 100 bytes removes slot 3's unwritten copy 1 and the end of its
        // copy 0, the row of write 4, so the newest readable write becomes 3.
        QVERIFY(f.resize(f.size() - layoutOf(dat).copySize - 100));
    }) << 1 << QByteArray("Trip.idx records write 4, but the newest write here is 3");
    QTest::newRow("the header") << Damage([](const QString& dat) { flipByte(dat, 100); }) << 1
                                << QByteArray("DAMAGE: Trip.dat: the header fails its checksum");

    // Documents.
    QTest::newRow(".blb cut short") << Damage([](const QString& dat) {
        QFile f(sibling(dat, ".blb"));
        // Shortening the document file by 500 bytes leaves a document extent reaching past its new
        // end.
        QVERIFY(f.resize(f.size() - 500));
    }) << 1 << QByteArray("lies past the end of the file");
    // The expected message places offset 522 of Trip.blb inside the document of row slot 1.
    QTest::newRow("a document's byte") << Damage([](const QString& dat) { flipByte(sibling(dat, ".blb"), 512 + 10); })
                                       << 1 << QByteArray("DAMAGE: Trip.blb: the document of row slot 1 (field 'Document', blocks 0..) fails its checksum");
    QTest::newRow(".blb missing") << Damage([](const QString& dat) { QFile::remove(sibling(dat, ".blb")); }) << 1
                                  << QByteArray("the document file is missing");
    QTest::newRow(".blb of another table") << Damage([](const QString& dat) {
        flipByte(sibling(dat, ".blb"), kTableIdOffset);
        QByteArray b = readFile(sibling(dat, ".blb"));
        // The header checksum is recomputed over the bytes before it, so the header reads as whole
        // and only the changed table id gives it away.
        put<quint32>(b.data() + kBlbHeaderCrcOffset, crc32c(b.constData(), kBlbHeaderCrcOffset));
        writeFile(sibling(dat, ".blb"), b);
    }) << 1 << QByteArray("belongs to another table");

    // The index cache.
    QTest::newRow(".idx entries swapped") << Damage([](const QString& dat) {
        QByteArray idx = readFile(sibling(dat, ".idx"));
        quint32 n = 0;
        const qint64 at = idxListAt(idx, 2, &n); // Start
        // The Start list has one entry per row; its first two entries are swapped so the keys run
        // out of order.
        QCOMPARE(n, 4u);
        const quint32 a = get<quint32>(idx.constData() + at);
        put<quint32>(idx.data() + at, get<quint32>(idx.constData() + at + 4));
        put<quint32>(idx.data() + at + 4, a);
        refreshIdxChecksum(idx);
        writeFile(sibling(dat, ".idx"), idx);
    }) << 1 << QByteArray("DAMAGE: Trip.idx: index 'Start' of the cache is out of key order at entry 1");
    QTest::newRow(".idx entry of no row") << Damage([](const QString& dat) {
        QByteArray idx = readFile(sibling(dat, ".idx"));
        quint32 n = 0;
        // Offset +8 is the third four-byte entry of the primary list; 9 is past the four slots 0
        // to 3 that hold rows.
        put<quint32>(idx.data() + idxListAt(idx, 0, &n) + 8, 9);
        refreshIdxChecksum(idx);
        writeFile(sibling(dat, ".idx"), idx);
    }) << 1 << QByteArray("index 'primary' of the cache lists slot 9, which holds no row");
    QTest::newRow(".idx entry twice") << Damage([](const QString& dat) {
        QByteArray idx = readFile(sibling(dat, ".idx"));
        quint32 n = 0;
        const qint64 at = idxListAt(idx, 1, &n); // Recno
        // Entry 0 is copied over entry 1, so slot 0 appears twice and the list misses one slot.
        put<quint32>(idx.data() + at + 4, get<quint32>(idx.constData() + at));
        refreshIdxChecksum(idx);
        writeFile(sibling(dat, ".idx"), idx);
    }) << 1 << QByteArray("index 'Recno' of the cache lists slot 0 twice");

    // Notes: the table is sound.
    QTest::newRow("a torn last write") << Damage([](const QString& dat) {
        // What a crash while rewriting slot 0 leaves: the next write number, the rest cut short.
        const Layout l = layoutOf(dat);
        QByteArray b = readFile(dat);
        char* copy = b.data() + l.copyAt(0, 1);
        // Copy 1 of slot 0 was never written; a write number one past the newest, 4, with the
        // bytes after it scrambled, is how an interrupted rewrite of slot 0 looks, so this is only
        // a note.
        put<quint64>(copy + kCopySeqOffset, 5);
        std::memset(copy + 8, 0x33, 60);
        writeFile(dat, b);
    }) << 0 << QByteArray("note: Trip.dat: copy 1 of row slot 0 is torn");
    QTest::newRow("a torn append") << Damage([](const QString& dat) {
        const Layout l = layoutOf(dat);
        // Without the cache, only the header's record of four slots tells that the half-written
        // slot 4 was never committed.
        QFile::remove(sibling(dat, ".idx")); // the crash came before the table was closed
        QByteArray b = readFile(dat);
        b.append(QByteArray(l.copySize / 2, '\x44'));
        writeFile(dat, b);
    }) << 0 << QByteArray("note: Trip.dat: row slot 4 was being added when a write stopped");
    QTest::newRow(".idx stale") << Damage([](const QString& dat) {
        // The old cache is saved before the update and written back after it, so it describes
        // write 4 while the rows are now at write 5.
        const QByteArray old = readFile(sibling(dat, ".idx"));
        updateFirstSlot(dat);
        writeFile(sibling(dat, ".idx"), old);
    }) << 0 << QByteArray("note: Trip.idx: the index cache describes an older state of the rows (write 4, now 5)");
    QTest::newRow(".idx torn") << Damage([](const QString& dat) { flipByte(sibling(dat, ".idx"), 80); }) << 0
                               << QByteArray("note: Trip.idx: the index cache fails its checksum");
    QTest::newRow(".idx missing") << Damage([](const QString& dat) { QFile::remove(sibling(dat, ".idx")); }) << 0
                                  << QByteArray("note: Trip.idx: the index cache is missing");

    // Not a table.
    QTest::newRow("text file") << Damage([](const QString& dat) { writeFile(dat, "Event,Start date\n"); }) << 2
                               << QByteArray("UNREADABLE: Trip.dat: not a Ferngrove table");
    QTest::newRow("empty file") << Damage([](const QString& dat) { writeFile(dat, QByteArray()); }) << 2
                                << QByteArray("not a Ferngrove table");
    QTest::newRow("missing") << Damage([](const QString& dat) { QFile::remove(dat); }) << 2
                             << QByteArray("UNREADABLE: Trip.dat: the file does not exist");
    QTest::newRow("another format version") << Damage([](const QString& dat) {
        QByteArray b = readFile(dat);
        put<quint32>(b.data() + kVersionOffset, 9);
        // The header checksum sits right after the schema, at kDatSchemaOffset plus the stored
        // schema length; recomputing it leaves the unknown version as the only reason to refuse
        // the file.
        const qint64 crcAt = kDatSchemaOffset + get<quint32>(b.constData() + kDatSchemaLengthOffset);
        put<quint32>(b.data() + crcAt, crc32c(b.constData(), crcAt));
        writeFile(dat, b);
    }) << 2 << QByteArray("format version 9; this program reads version 1");
}

void TestTableCheck::shouldTellEachKindOfDamage()
{
    QFETCH(Damage, damage);
    QFETCH(int, code);
    QFETCH(QByteArray, found);
    QTemporaryDir dir;
    const QString dat = makePostedTable(dir.path());
    damage(dat);
    const Result r = run({QStringLiteral("check"), dat});
    // On failure QVERIFY2 prints the whole output, so a wrong message shows itself.
    QVERIFY2(r.out.contains(found), r.out);
    QCOMPARE(r.code, code);
    // Exit code 0 means only notes, and the engine must then open the same files with all four
    // rows.
    if (code == 0) {
        QVERIFY(r.out.contains("Trip.dat is sound"));
        QVERIFY(r.err.isEmpty());
        // What the check calls sound, the engine opens.
        Table t;
        t.setDatabaseName(dir.path());
        t.setTableName(QStringLiteral("Trip.dat"));
        t.open();
        QCOMPARE(t.recordCount(), 4);
    } else {
        // Failures go to stderr as one line: 'is damaged' for code 1, a message naming Trip.dat
        // for an unreadable file.
        QVERIFY2(oneLine(r.err), r.err);
        QVERIFY2(r.err.contains(code == 1 ? "is damaged" : "Trip.dat: "), r.err);
    }
}

// Slots past the ones the newest write counts, without a valid copy, are an append or a batch
// that a crash cut short: the check calls them a note and the engine opens the table without
// them. Slots it counts without a valid copy are damage to both.
void TestTableCheck::shouldJudgeTheEndOfTheFileAsOpenDoes_data()
{
    QTest::addColumn<int>("zeroSlots");   // never-written slots added at the end
    QTest::addColumn<int>("tornBytes");   // then bytes of a half-written slot
    QTest::addColumn<bool>("pastCopy");   // then a slot with a valid copy of an older write
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QByteArray>("found");
    QTest::newRow("a never-written last slot") << 1 << 0 << false << true << QByteArray("note: Trip.dat: row slot 4 was being added");
    QTest::newRow("a torn last slot") << 0 << 100 << false << true << QByteArray("note: Trip.dat: row slot 4 was being added");
    QTest::newRow("two never-written slots")
        << 2 << 0 << false << true << QByteArray("note: Trip.dat: row slots 4 to 5 were being added");
    QTest::newRow("a never-written slot before a torn one")
        << 1 << 100 << false << true << QByteArray("note: Trip.dat: row slots 4 to 5 were being added");
    QTest::newRow("a valid copy past the counted slots")
        << 1 << 0 << true << false << QByteArray("DAMAGE: Trip.dat: row slot 5 lies past the 4 slots that the newest write records");
}

void TestTableCheck::shouldJudgeTheEndOfTheFileAsOpenDoes()
{
    QFETCH(int, zeroSlots);
    QFETCH(int, tornBytes);
    QFETCH(bool, pastCopy);
    QFETCH(bool, opens);
    QFETCH(QByteArray, found);
    QTemporaryDir dir;
    const QString dat = makePostedTable(dir.path());
    // The layout is taken before anything is appended, so the first slot added is slot 4.
    const Layout layout = layoutOf(dat);
    TableSchema schema;
    {
        auto header = realFileSystem().open(dat, FileSystem::OpenMode::ReadOnly);
        // The schema is needed to encode a valid copy below; the inner scope ends the header read
        // before the file is opened to append.
        schema = readDatHeader(*header, dat).schema;
    }
    QFile file(dat);
    QVERIFY(file.open(QIODevice::Append));
    // Each never-written slot is two zeroed copies.
    file.write(QByteArray(qsizetype(zeroSlots) * 2 * layout.copySize, '\0'));
    file.write(QByteArray(tornBytes, '\x5a'));
    if (pastCopy) {
        // Written by the first write of the table's life, so never the newest.
        const quint32 slot = 4 + quint32(zeroSlots);
        // A copy encoded as from write 1 for this slot: it passes its checksum, yet its write is
        // older than the newest one, which counts only four slots.
        file.write(encodeCopy(schema, layout.copySize, 1, slot, kStateDeleted, 0, slot + 1, nullptr));
        file.write(QByteArray(layout.copySize, '\0'));
    }
    file.close();

    const Result r = run({QStringLiteral("check"), dat});
    QVERIFY2(r.out.contains(found), r.out);
    // Check and open must agree: exit code 0 exactly when the engine opens the table.
    QCOMPARE(r.code, opens ? 0 : 1);
    Table t;
    t.setReadOnly(true);
    t.setDatabaseName(dir.path());
    t.setTableName(QStringLiteral("Trip.dat"));
    if (opens) {
        t.open();
        // The slots past the counted ones are left out, so the table still shows its four rows.
        QCOMPARE(t.recordCount(), 4);
    } else {
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.open());
    }
}

// An import adds its rows in one write; once it has returned, a damaged copy of one of them
// is damage, never taken for an import a crash cut short (which would drop them all quietly).
void TestTableCheck::shouldTellDamageToRowsAddedAtOnce()
{
    QTemporaryDir dir;
    const QString dat = makeSmallTable(dir.path());
    // The small table starts sound, with its four rows in four slots.
    QVERIFY(run({QStringLiteral("check"), dat}).out.startsWith("Trip.dat is sound: 4 rows (4 slots, 0 deleted)"));
    // Without the cache, only the header's count of slots tells that slot 2 was committed.
    QFile::remove(sibling(dat, ".idx")); // nothing else tells of the rows
    // Slot 2's only copy is damaged; as it lies within the counted slots, it must not pass for an
    // interrupted append.
    flipByte(dat, layoutOf(dat).copyAt(2, 0) + 40);
    const Result r = run({QStringLiteral("check"), dat});
    QVERIFY2(r.out.contains("DAMAGE: Trip.dat: row slot 2 has no readable copy (copy 0 fails its checksum, copy 1 never written)"),
             r.out);
    QCOMPARE(r.code, 1);
    Table t;
    t.setDatabaseName(dir.path());
    t.setTableName(QStringLiteral("Trip.dat"));
    // The engine refuses the table too rather than open it without the row.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, t.open());
}

void TestTableCheck::shouldReportEveryFinding()
{
    QTemporaryDir dir;
    const QString dat = makePostedTable(dir.path());
    flipByte(dat, layoutOf(dat).copyAt(0, 0) + 40);
    flipByte(dat, layoutOf(dat).copyAt(2, 0) + 40);
    // The damaged byte at 530 of Trip.blb lies in the document of row slot 1, the third finding
    // below.
    flipByte(sibling(dat, ".blb"), 530);
    const TableCheckResult result = checkTableFiles(realFileSystem(), dat);
    QCOMPARE(result.verdict(), TableCheckResult::Verdict::Damaged);
    QStringList texts;
    for (const TableCheckFinding& f : result.findings)
        if (f.kind == TableCheckFinding::Kind::Damage)
            texts << f.file + QLatin1String(": ") + f.text;
    // Four findings: slots 0 and 2, the document, and a cache that lists rows which can no longer
    // be read.
    QCOMPARE(texts.size(), 4);
    QVERIFY(texts[0].startsWith(QLatin1String("Trip.dat: row slot 0 has no readable copy")));
    QVERIFY(texts[1].startsWith(QLatin1String("Trip.dat: row slot 2 has no readable copy")));
    QVERIFY(texts[2].startsWith(QLatin1String("Trip.blb: the document of row slot 1")));
    // The cache was written for the newest write, with rows that no longer stand.
    QVERIFY2(texts[3].endsWith(QLatin1String("for other rows (4 rows, 2 readable): committed rows are lost")),
             qPrintable(texts[3]));
    // Only readable rows are counted: four slots minus the two damaged ones.
    QCOMPARE(result.rows, 2u);
}

void TestTableCheck::shouldNotChangeADamagedTable()
{
    QTemporaryDir dir;
    const QString dat = makePostedTable(dir.path());
    updateFirstSlot(dat);
    flipByte(dat, layoutOf(dat).copyAt(0, 1) + 30);
    QFile::remove(sibling(dat, ".idx"));
    // A byte-for-byte snapshot of the table's files; none of the three commands may change them.
    const QList<QByteArray> before = tableBytes(dat);
    for (const char* command : {"check", "dump", "ics"})
        run({QLatin1String(command), dat});
    QCOMPARE(tableBytes(dat), before);
    // None of the commands writes a new index cache, even though opening the rows could build one.
    QVERIFY(!QFile::exists(sibling(dat, ".idx")));
}

QTEST_GUILESS_MAIN(TestTableCheck)
#include "tst_table_check.moc"
