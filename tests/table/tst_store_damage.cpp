// Damaged and foreign files: every truncation of each file of a small table, a flipped bit in
// every header byte and every body byte. Opening throws a database error, or the index cache is
// reported stale, or a damaged row copy gives way to its slot's older copy; never a crash and
// never a value the table did not hold. And the checksum that finds the damage.

#include "support/StoreTestSupport.h"

#include "platform/core/Exception.h"
#include "platform/table/store/StoreFormat.h"

#include <QSet>
#include <QTest>

using namespace StoreTest;

namespace {

// length bytes from first, each step more than the one before (wrapping).
QByteArray steps(int length, int first, int step)
{
    // Byte i is first + i*step, cut to a char. steps(32, 31, -1) gives 31, 30, …, 0, and steps(32,
    // 0, 1) gives 0 to 31.
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        bytes[i] = char(first + i * step);
    return bytes;
}

// Takes the text before the first '|' of a describe() line; that text is used as the key for the
// line's slot.
QString slotKey(const QString& line) { return line.section(QLatin1Char('|'), 0, 0); }

// Replaces any "doc:" field with "doc:error", the form a line takes when its document cannot be
// read. Lines can then be compared while ignoring their documents.
QString withoutDocument(const QString& line)
{
    QStringList parts = line.split(QLatin1Char('|'));
    for (QString& p : parts)
        if (p.startsWith(QLatin1String("doc:")))
            p = QStringLiteral("doc:error");
    return parts.join(QLatin1Char('|'));
}

// Builds one small table (three inserts, two updates, a remove, a saved index order) and records
// what each slot held along the way. Every damage test compares the reopened table against these
// records.
struct Fixture
{
    MemoryFileSystem memory;
    TablePaths paths = TablePaths::of(kDat);
    QStringList finalRows;
    std::vector<std::vector<quint32>> savedOrder;
    // Each commit adds the current line of every slot, so a row that falls back to an older copy
    // still matches one of its earlier entries.
    QHash<QString, QSet<QString>> history; // per slot: every row it held after a commit
    // Slots removed on purpose; their absence after reopening is not counted as a lost row.
    QSet<QString> deletedSlots;

    Fixture()
    {
        memory.addFolder(kFolder);
        TableStore::create(memory, kDat, projectSchema());
        auto store = TableStore::open(memory, kDat);
        // Takes a snapshot after each step, so every committed state of every slot lands in
        // history.
        const auto note = [&] {
            for (const QString& line : describe(*store))
                history[slotKey(line)].insert(line);
        };
        store->insert(projectRow("Flight", 46000, 0.25, QByteArray(1500, 'a')));
        note();
        store->insert(projectRow("Hotel", 46001, 0.5));
        note();
        store->insert(projectRow(QStringLiteral("東京"), 46002, 0.75, QByteArray(10, 'c')));
        note();
        // The fixture names slots by number (0 and 2 here, 1 in the remove below), not by looking
        // them up.
        store->update(0, projectRow("Flight", 46000, 0.3, QByteArray(700, 'd')));
        note();
        store->remove(1);
        deletedSlots.insert(QStringLiteral("1"));
        note();
        RowValues renamed = projectRow("Tokyo", 46002, 0.75);
        renamed[Document] = store->rows().at(1).values[Document];
        store->update(2, renamed);
        note();
        finalRows = describe(*store);
        // Stores three lists, one per index, over slots 2 and 0. A cache that loads later must
        // equal this exactly.
        savedOrder = {{2, 0}, {0, 2}, {0, 2}};
        store->saveIndexOrder(savedOrder);
    }

    // Returns the current bytes of one of the table's three files in the clean fixture.
    QByteArray file(TableFile which) const { return memory.fileData(paths[which]); }
};

} // namespace

class TestStoreDamage : public QObject
{
    Q_OBJECT

private:
    // Opens the table in fs and checks the outcome is one the rules allow; returns true when it opened.
    bool checkOutcome(Fixture& f, MemoryFileSystem& fs, const QString& what)
    {
        // Three outcomes pass. First, an error whose message names a file. Second, an open table
        // where every row line is one its slot held after some commit, or such a line with only
        // the document shown as unreadable. Third, the same, where any cache that loads describes
        // exactly the final rows and the saved order.
        std::unique_ptr<TableStore> store;
        try {
            store = TableStore::open(fs, kDat);
        } catch (const EDatabaseError& e) {
            // "Trip." appears in every file name of this table, so the check only requires that
            // some file is named.
            if (!e.message().contains(QLatin1String("Trip."))) {
                qWarning() << what << e.message();
                QTest::qFail("the message does not name the file", __FILE__, __LINE__);
            }
            return false;
        }
        const QStringList rows = describe(*store, true);
        QSet<QString> present;
        for (const QString& line : rows) {
            const QString slot = slotKey(line);
            present.insert(slot);
            bool known = f.history.value(slot).contains(line);
            // A line showing doc:error also passes if it equals a recorded line of its slot with
            // the document field replaced.
            if (!known && line.contains(QLatin1String("doc:error")))
                for (const QString& h : f.history.value(slot))
                    known = known || withoutDocument(h) == line;
            if (!known) {
                qWarning() << what << "row" << line;
                QTest::qFail("a row the table never held", __FILE__, __LINE__);
                // Returns after the first failure; the callers check QTest::currentTestFailed()
                // and stop.
                return true;
            }
        }
        for (const QString& line : f.finalRows) {
            const QString slot = slotKey(line);
            // A slot from the final rows may be missing only if the fixture removed it; otherwise
            // a row went missing without any error being raised.
            if (!present.contains(slot) && !f.deletedSlots.contains(slot)) {
                qWarning() << what << "lost slot" << slot;
                QTest::qFail("a row vanished silently", __FILE__, __LINE__);
                return true;
            }
        }
        if (const auto order = store->loadIndexOrder()) {
            // The cache describes row order; a document that fails its checksum does not change that.
            QStringList expected, got;
            for (const QString& line : f.finalRows)
                expected << withoutDocument(line);
            for (const QString& line : rows)
                got << withoutDocument(line);
            // Compares the rows with documents ignored, because the cache depends on row order and
            // not on whether a document reads back.
            if (*order != f.savedOrder || got != expected) {
                qWarning() << what << "index cache accepted for other rows";
                QTest::qFail("stale index cache accepted", __FILE__, __LINE__);
            }
        }
        return true;
    }

private slots:
    void shouldSurviveEveryTruncation_data()
    {
        QTest::addColumn<TableFile>("file");
        QTest::newRow(".dat") << TableFile::Dat;
        QTest::newRow(".idx") << TableFile::Idx;
        QTest::newRow(".blb") << TableFile::Blb;
    }
    void shouldSurviveEveryTruncation()
    {
        QFETCH(TableFile, file);
        Fixture f;
        const QByteArray whole = f.file(file);
        // Tries every proper prefix of the file, from empty up to one byte short of the whole.
        for (qsizetype length = 0; length < whole.size(); ++length) {
            // Copies the clean memory so each cut starts from undamaged files.
            MemoryFileSystem fs = f.memory;
            fs.setFileData(f.paths[file], whole.left(length));
            const QString what = QStringLiteral("cut to %1").arg(length);
            const bool ok = checkOutcome(f, fs, what);
            // Stops at the first failure; otherwise each later length would report the same fault.
            if (QTest::currentTestFailed())
                return;
            if (file == TableFile::Idx) { // only a cache: the rows are all there, the cache is stale
                QVERIFY2(ok, qPrintable(what));
                auto store = TableStore::open(fs, kDat);
                QCOMPARE(describe(*store), f.finalRows);
                QVERIFY(!store->loadIndexOrder());
            }
            // A .dat shorter than the schema offset cannot hold a complete header, so it must be
            // refused.
            if (length < StoreFormat::kDatSchemaOffset && file == TableFile::Dat)
                QVERIFY2(!ok, qPrintable(what));
        }
    }

    void shouldSurviveAFlippedBitAnywhere_data()
    {
        QTest::addColumn<TableFile>("file");
        QTest::newRow(".dat") << TableFile::Dat;
        QTest::newRow(".idx") << TableFile::Idx;
        QTest::newRow(".blb") << TableFile::Blb;
    }
    void shouldSurviveAFlippedBitAnywhere()
    {
        QFETCH(TableFile, file);
        Fixture f;
        const QByteArray whole = f.file(file);
        // The header ends at the schema offset plus the schema length stored in the header plus
        // the size of its checksum. A flipped bit anywhere before that point must be refused.
        const qsizetype datHeaderEnd = StoreFormat::kDatSchemaOffset
                                       + StoreFormat::get<quint32>(f.file(TableFile::Dat).constData() + StoreFormat::kDatSchemaLengthOffset)
                                       + StoreFormat::kCrcSize;
        for (qsizetype at = 0; at < whole.size(); ++at) {
            MemoryFileSystem fs = f.memory;
            QByteArray damaged = whole;
            // Flips bit at%8 of byte at. Byte 10 gets mask 0x04, so across the file every bit
            // position is hit.
            damaged[at] = char(damaged[at] ^ (1 << (at % 8)));
            fs.setFileData(f.paths[file], damaged);
            const QString what = QStringLiteral("bit flipped at %1").arg(at);
            const bool ok = checkOutcome(f, fs, what);
            if (QTest::currentTestFailed())
                return;
            if (file == TableFile::Dat && at < datHeaderEnd)
                QVERIFY2(!ok, qPrintable(what + ": header damage must be refused"));
            if (file == TableFile::Blb && at < StoreFormat::kBlbHeaderUsed)
                QVERIFY2(!ok, qPrintable(what + ": header damage must be refused"));
            // The .idx is only a cache, so damage there must still let the table open, with the
            // cache reported stale.
            if (file == TableFile::Idx) {
                QVERIFY2(ok, qPrintable(what));
                QVERIFY(!TableStore::open(fs, kDat)->loadIndexOrder());
            }
        }
    }

    void shouldFallBackToTheOlderCopyOfADamagedRow()
    {
        Fixture f;
        // Slot 0's newest copy is copy 1 (the update); damage its name.
        QByteArray dat = f.file(TableFile::Dat);
        auto store0 = TableStore::open(f.memory, kDat);
        // Copy 0 of slot 0 starts at slotBase and copy 1 starts one copySize later; the offset
        // written below adds the payload offset and 5.
        const int copySize = StoreFormat::copySize(store0->schema());
        store0.reset();
        const qsizetype slotBase = StoreFormat::get<quint32>(dat.constData() + StoreFormat::kHeaderSizeOffset);
        // XOR with 0x20 changes one bit of one payload byte, so the copy's checksum no longer
        // matches.
        dat[slotBase + copySize + StoreFormat::kCopyPayloadOffset + 5] ^= 0x20;
        f.memory.setFileData(f.paths[TableFile::Dat], dat);
        auto store = TableStore::open(f.memory, kDat);
        const RowValues row = store->rows().at(0).values.unpacked();
        // 0.25 is the start time from the insert; the update had set 0.3.
        QCOMPARE(row[StartTime].toDouble(), 0.25); // the values before the update
        QCOMPARE(store->readBlob(row[Document].value<BlobRef>()), QByteArray(1500, 'a'));
        // The reopened rows differ from the state the cache was written for, so the cache must be
        // refused.
        QVERIFY(!store->loadIndexOrder()); // the state differs from the one the cache was written for
    }

    void shouldRefuseForeignFiles_data()
    {
        QTest::addColumn<TableFile>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // An empty file, a text file and a document-file header must all give the same wrong-magic
        // error for a .dat.
        QTest::newRow("empty .dat") << TableFile::Dat << QByteArray() << "Table file 'Trip.dat' is not readable: not a Ferngrove table (wrong magic number)";
        QTest::newRow("text as .dat") << TableFile::Dat << QByteArray("Event;Start date\nFlight;2026-01-01\n")
                                      << "Table file 'Trip.dat' is not readable: not a Ferngrove table (wrong magic number)";
        QTest::newRow("blb as .dat") << TableFile::Dat << QByteArray("FernBLB\x1a") + QByteArray(600, '\0')
                                     << "Table file 'Trip.dat' is not readable: not a Ferngrove table (wrong magic number)";
        QTest::newRow("empty .blb") << TableFile::Blb << QByteArray() << "Table file 'Trip.blb' is damaged: not a document file (wrong magic number)";
        QTest::newRow("png as .blb") << TableFile::Blb << QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(100, 'x')
                                     << "Table file 'Trip.blb' is damaged: not a document file (wrong magic number)";
    }
    void shouldRefuseForeignFiles()
    {
        QFETCH(TableFile, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        Fixture f;
        f.memory.setFileData(f.paths[file], content);
        try {
            TableStore::open(f.memory, kDat);
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), message);
        }
    }

    void shouldRefuseANewerFormat()
    {
        Fixture f;
        QByteArray dat = f.file(TableFile::Dat);
        const qsizetype crcAt = StoreFormat::kDatSchemaOffset
                                + StoreFormat::get<quint32>(dat.constData() + StoreFormat::kDatSchemaLengthOffset);
        // Writes 2 into the version field, then recomputes the header checksum over the bytes
        // before crcAt. Only the version differs, so open must report the format version and not
        // damage.
        StoreFormat::put<quint32>(dat.data() + StoreFormat::kVersionOffset, 2);
        StoreFormat::put<quint32>(dat.data() + crcAt, StoreFormat::crc32c(dat.constData(), crcAt));
        f.memory.setFileData(f.paths[TableFile::Dat], dat);
        try {
            TableStore::open(f.memory, kDat);
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), QStringLiteral("Table file 'Trip.dat' is not readable: format version 2; this program reads version 1"));
        }
    }

    void shouldNeedTheDocumentFileButNotTheIndexFile()
    {
        Fixture f;
        MemoryFileSystem noIdx = f.memory;
        // Without the .idx the rows still load in full and only the cache is missing; without the
        // .blb, open must fail.
        noIdx.remove(f.paths[TableFile::Idx]);
        auto store = TableStore::open(noIdx, kDat);
        QCOMPARE(describe(*store), f.finalRows);
        QVERIFY(!store->loadIndexOrder());
        f.memory.remove(f.paths[TableFile::Blb]);
        try {
            TableStore::open(f.memory, kDat);
            QFAIL("no error");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), QStringLiteral("Table file 'Trip.blb' is damaged: the document file is missing"));
        }
    }

    // The checksum of every file part: both routines (the processor's instruction where there is
    // one, and the tables) against the published values of CRC-32C and against each other.
    void shouldCheckTheCrcAgainstKnownValues_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Rows with a published value check both routines against that value. Rows with -1 compare
        // the two routines with each other.
        QTest::addColumn<qint64>("expected"); // -1: no published value, the two routines compared
        QTest::newRow("check value") << QByteArray("123456789") << qint64(0xE3069283);
        QTest::newRow("empty") << QByteArray() << qint64(0);
        // The test vectors of RFC 3720 (iSCSI), section B.4.
        QTest::newRow("32 zero bytes") << QByteArray(32, '\0') << qint64(0x8A9136AA);
        QTest::newRow("32 bytes 0xFF") << QByteArray(32, '\xFF') << qint64(0x62A8AB43);
        QTest::newRow("32 bytes rising") << steps(32, 0, 1) << qint64(0x46DD794E);
        QTest::newRow("32 bytes falling") << steps(32, 31, -1) << qint64(0x113FDB5C);
        QTest::newRow("one byte") << QByteArray("a") << qint64(-1);
        QTest::newRow("seven bytes") << QByteArray("abcdefg") << qint64(-1);
        QTest::newRow("a row copy's size") << steps(358, 'q', 3) << qint64(-1);
        QTest::newRow("a thousand equal bytes") << QByteArray(1000, 'x') << qint64(-1);
        QTest::newRow("a document") << steps(4099, 'z', 3) << qint64(-1);
    }

    void shouldCheckTheCrcAgainstKnownValues()
    {
        QFETCH(QByteArray, data);
        QFETCH(qint64, expected);
        // Checks the fast and the portable routines against the published value separately.
        if (expected >= 0) {
            QCOMPARE(StoreFormat::crc32c(data), quint32(expected));
            QCOMPARE(StoreFormat::crc32cPortable(data.constData(), data.size()), quint32(expected));
        }
        // Every start offset within a word, so unaligned reads and short tails are covered.
        for (int offset = 0; offset < 8 && offset <= data.size(); ++offset) {
            const char* p = data.constData() + offset;
            const qsizetype n = data.size() - offset;
            // The portable result over the whole range is the reference that the fast routine and
            // every split must match.
            const quint32 whole = StoreFormat::crc32cPortable(p, n);
            QCOMPARE(StoreFormat::crc32c(p, n), whole);
            // Continuing a checksum gives the checksum of the whole, wherever the data is split.
            for (const qsizetype split : {qsizetype(1), qsizetype(7), n / 2}) {
                if (split > n)
                    continue;
                // The third argument continues from the checksum of the first part, so the chained
                // result must equal the checksum of the whole range.
                QCOMPARE(StoreFormat::crc32c(p + split, n - split, StoreFormat::crc32c(p, split)), whole);
                QCOMPARE(StoreFormat::crc32cPortable(p + split, n - split, StoreFormat::crc32cPortable(p, split)),
                         whole);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestStoreDamage)
#include "tst_store_damage.moc"
