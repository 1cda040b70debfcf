// The store-level check behind "ferngrove-table check". It reads what TableStore would read,
// but goes on after a fault and says what it found; it opens every file read-only.

#include "TableCheck.h"

#include "IndexOrder.h"
#include "StoreFiles.h"
#include "StoreFormat.h"
#include "TableSnapshot.h"
#include "TableStore.h"

#include "platform/core/Exception.h"

#include <map>
#include <optional>
#include <set>

using namespace StoreFormat;

// Unreadable wins at once. Damage turns the verdict into Damaged. Findings that are only notes
// leave it Sound.
TableCheckResult::Verdict TableCheckResult::verdict() const
{
    Verdict v = Verdict::Sound;
    for (const TableCheckFinding& f : findings) {
        if (f.kind == TableCheckFinding::Kind::Unreadable)
            return Verdict::Unreadable;
        if (f.kind == TableCheckFinding::Kind::Damage)
            v = Verdict::Damaged;
    }
    return v;
}

namespace {

// Indexes into m_paths and m_names, which are filled in the order .dat, .idx, .blb.
enum FileIndex { Dat = 0, Idx = 1, Blb = 2 };

// What one copy of a row slot holds.
struct CopyInfo
{
    // Absent: no bytes of it are in the file. Empty: all zero, never written. Valid: it passes
    // every test. Torn: a partial copy, a failed checksum, a header that does not fit its slot, or
    // values that do not decode.
    enum class State { Absent, Empty, Valid, Torn } state = State::Absent;
    quint64 seq = 0;       // valid: its sequence number; torn: what its first 8 bytes say
    quint32 rowState = 0;
    quint32 slotCount = 0;
    RowValues values;
    QString problem;       // torn: why
    // Tells a copy cut short by a crash, which fails its checksum, from one that passes it yet
    // says something wrong.
    bool checksumHolds = false;
};

struct SlotInfo
{
    CopyInfo copies[2];
    // When both copies are valid with equal sequence numbers, copy 0 wins.
    int winner = -1; // the valid copy with the higher sequence number
};

// A torn copy newer than the winner, kept until the .idx file can tell whether its write had been
// committed.
struct TornCandidate
{
    quint32 slot;
    int copy;
    quint64 seq;
};

bool allZero(const char* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

// Used once per check: run() walks the files and collects findings in m_result, and the members
// hold what one step passes on to the next.
class Checker
{
public:
    Checker(FileSystem& fs, const QString& datPath) : m_fs(fs), m_paths(tableFilePaths(datPath))
    {
        for (const QString& p : m_paths)
            m_names.append(fileNameOf(p));
    }

    // An EDatabaseError that escapes a step, such as a failed read, ends the check as a single
    // Unreadable finding against the .dat file.
    TableCheckResult run()
    {
        try {
            check();
        } catch (const EDatabaseError& e) {
            add(TableCheckFinding::Kind::Unreadable, Dat, e.message());
        }
        return m_result;
    }

private:
    void add(TableCheckFinding::Kind kind, int file, const QString& text)
    {
        m_result.findings.append(TableCheckFinding{kind, m_names[file], text});
    }
    void note(int file, const QString& text) { add(TableCheckFinding::Kind::Note, file, text); }
    void damage(int file, const QString& text) { add(TableCheckFinding::Kind::Damage, file, text); }

    // Returns nullptr for a missing file, so each caller reports the absence in its own words
    // instead of an exception ending the check.
    std::unique_ptr<File> openFile(int file)
    {
        if (!m_fs.exists(m_paths[file]))
            return nullptr;
        return m_fs.open(m_paths[file], FileSystem::OpenMode::ReadOnly);
    }

    // The order matters: the header gives the schema and copy size that every later step needs;
    // checkSlots fills m_slots, m_committedSeq and m_digest for checkRows, checkIdx and
    // resolveTornCopies; checkRows fills m_rows for checkDocuments and checkIdx; the torn copies
    // are judged last, against the .idx file.
    void check()
    {
        auto dat = openFile(Dat);
        if (!dat) {
            add(TableCheckFinding::Kind::Unreadable, Dat, QStringLiteral("the file does not exist"));
            return;
        }
        if (!checkDatHeader(*dat))
            return;
        checkBlb();
        readIdx();
        checkSlots(*dat);
        checkRows();
        checkDocuments();
        checkIdx();
        resolveTornCopies();
    }

    // False when nothing more can be read: not a table, another version or a damaged header.
    bool checkDatHeader(File& dat)
    {
        // The magic number is tested first, so a short or foreign file is reported as Unreadable
        // rather than as damaged.
        const QByteArray fixed = dat.read(0, kDatSchemaOffset);
        if (fixed.size() < kMagicSize || std::memcmp(fixed.constData(), kDatMagic, kMagicSize) != 0) {
            add(TableCheckFinding::Kind::Unreadable, Dat, QStringLiteral("not a table data file (wrong magic number)"));
            return false;
        }
        if (fixed.size() < kDatSchemaOffset) {
            damage(Dat, QStringLiteral("the file ends inside its header"));
            return false;
        }
        // The schema length is bounded before it is used to size a read. Example: a length of 300
        // reads kDatSchemaOffset + 300 bytes plus the checksum and checks the checksum over those
        // first kDatSchemaOffset + 300 bytes.
        const quint32 schemaLength = get<quint32>(fixed.constData() + kDatSchemaLengthOffset);
        const qint64 crcAt = kDatSchemaOffset + qint64(schemaLength);
        const QByteArray whole = schemaLength <= quint32(kMaxSchemaLength) ? dat.read(0, crcAt + kCrcSize) : QByteArray();
        if (whole.size() < crcAt + kCrcSize
            || get<quint32>(whole.constData() + crcAt) != crc32c(whole.constData(), qsizetype(crcAt))) {
            damage(Dat, QStringLiteral("the header fails its checksum"));
            return false;
        }
        // The version is read only after the checksum holds, so a damaged header is never mistaken
        // for another version.
        const quint32 version = get<quint32>(fixed.constData() + kVersionOffset);
        if (version != kFormatVersion) {
            add(TableCheckFinding::Kind::Unreadable, Dat,
                QStringLiteral("format version %1; this program reads version %2").arg(version).arg(kFormatVersion));
            return false;
        }
        // The checksum holds here, so whatever readDatHeader still refuses counts as damage.
        try {
            m_header = readDatHeader(dat, m_paths[Dat]);
        } catch (const EDatabaseError& e) {
            damage(Dat, e.message());
            return false;
        }
        m_result.indexes = quint32(m_header.schema.indexes.size());
        return true;
    }

    // Without a usable .blb file, m_blb stays null, and checkDocuments reports each non-empty
    // document as unreadable instead of reading it.
    void checkBlb()
    {
        m_blb = openFile(Blb);
        if (!m_blb) {
            damage(Blb, QStringLiteral("the document file is missing"));
            return;
        }
        try {
            m_blbSize = checkBlbHeader(*m_blb, m_paths[Blb], m_header);
        } catch (const EDatabaseError& e) {
            damage(Blb, e.message());
            m_blb.reset();
            return;
        }
        const int blockSize = m_header.schema.properties.blobBlockSize;
        // Example: block size 512 and 1100 bytes after kBlbDataOffset leave 76 bytes over, which
        // is noted; m_blocks becomes 2, counting whole blocks only.
        if ((m_blbSize - kBlbDataOffset) % blockSize != 0)
            note(Blb, QStringLiteral("the file ends inside a block (a document write cut short; no row needs it "
                                     "unless reported below)"));
        m_blocks = quint64(std::max<qint64>(0, m_blbSize - kBlbDataOffset)) / quint64(blockSize);
    }

    // The .idx file as far as it is readable and of this table; notes why not otherwise.
    void readIdx()
    {
        // A missing or unusable cache is only noted, since opening the table rebuilds it; only a
        // cache that passes its checksum yet cannot be parsed counts as damage.
        std::unique_ptr<File> file = openFile(Idx);
        if (!file) {
            note(Idx, QStringLiteral("the index cache is missing; it is rebuilt when the table opens"));
            return;
        }
        const QByteArray b = file->read(0, file->size());
        const char* p = b.constData();
        const auto unusable = [&](const QString& why) {
            note(Idx, QStringLiteral("the index cache %1; it is rebuilt when the table opens").arg(why));
        };
        if (b.size() < kMagicSize || std::memcmp(p, kIdxMagic, kMagicSize) != 0)
            return unusable(QStringLiteral("has no index file's magic number"));
        // The checksum covers every byte but the trailing checksum itself.
        if (b.size() < kIdxFixedSize + kCrcSize || get<quint32>(p + b.size() - kCrcSize) != crc32c(p, b.size() - kCrcSize))
            return unusable(QStringLiteral("fails its checksum (a write cut short)"));
        // The size recorded in the header must equal the file's size, so a file that is longer or
        // shorter than written is refused.
        if (get<quint32>(p + kVersionOffset) != kFormatVersion || get<quint32>(p + kHeaderSizeOffset) != quint32(b.size()))
            return unusable(QStringLiteral("has a header this program does not read"));
        if (QByteArray(p + kTableIdOffset, kTableIdSize) != m_header.tableId)
            return unusable(QStringLiteral("belongs to another table"));
        // The header checksum holds from here: what it says was written by the engine.
        IdxContent idx;
        idx.seq = get<quint64>(p + kIdxSeqOffset);
        idx.digest = get<quint64>(p + kIdxDigestOffset);
        idx.rowCount = get<quint32>(p + kIdxRowCountOffset);
        const quint32 count = get<quint32>(p + kIdxIndexCountOffset);
        // The reader covers the index lists only: from the end of the fixed header to the start of
        // the trailing checksum.
        Reader r(p + kIdxFixedSize, b.size() - kIdxFixedSize - kCrcSize);
        for (quint32 i = 0; i < count && r.ok(); ++i) {
            idx.indexes.append(readIndexDef(r));
            const quint32 n = r.u32();
            // A count too big for the file stops the loop before the list is allocated; the values
            // are copied from just behind the bytes that skip passed over.
            if (!r.ok() || qint64(n) * 4 > b.size() || !r.skip(qsizetype(n) * 4))
                break;
            std::vector<quint32> list(n);
            if (n > 0)
                qFromLittleEndian<quint32>(p + kIdxFixedSize + r.pos() - qsizetype(n) * 4, n, list.data());
            idx.order.push_back(std::move(list));
        }
        // A count that was not reached, or bytes left over, means the lists do not match the
        // header that the checksum vouches for.
        if (!r.ok() || !r.atEnd() || idx.order.size() != count) {
            damage(Idx, QStringLiteral("the index cache passes its checksum but its lists cannot be read"));
            return;
        }
        m_idx = std::move(idx);
    }

    // Example: a copy of which only 5 bytes remain is Torn with seq 0, since fewer than 8 bytes
    // are there; an all-zero copy is Empty. Values are decoded only for a row copy; a deleted
    // row's copy is valid without them.
    CopyInfo readCopy(const char* p, qsizetype available, quint32 slot)
    {
        CopyInfo c;
        const int size = m_header.copySize;
        if (available <= 0)
            return c;
        if (available < size) {
            c.state = CopyInfo::State::Torn;
            c.problem = QStringLiteral("the file ends inside it");
            c.seq = available >= 8 ? get<quint64>(p) : 0;
            return c;
        }
        if (allZero(p, size)) {
            c.state = CopyInfo::State::Empty;
            return c;
        }
        c.seq = get<quint64>(p + kCopySeqOffset);
        c.checksumHolds = get<quint32>(p + size - kCopyTrailerSize) == crc32c(p, size - kCopyTrailerSize);
        const CopyHeader h = readCopyHeader(p, size, slot);
        c.state = CopyInfo::State::Torn;
        if (!c.checksumHolds) {
            c.problem = QStringLiteral("fails its checksum");
        } else if (!h.valid) {
            c.problem = QStringLiteral("passes its checksum but names slot %1, state %2, write %3")
                            .arg(get<quint32>(p + kCopySlotOffset))
                            .arg(get<quint32>(p + kCopyStateOffset))
                            .arg(c.seq);
        } else if (h.state == kStateRow && !decodeRow(m_header.schema, p + kCopyPayloadOffset, &c.values)) {
            c.problem = QStringLiteral("passes its checksum but its values are not a row of this table");
        } else {
            c.state = CopyInfo::State::Valid;
            c.rowState = h.state;
            c.slotCount = h.slotCount;
        }
        return c;
    }

    // Copies are read in chunks of about 4 MiB, each holding at least one slot.
    void checkSlots(File& dat)
    {
        const qint64 copySize = m_header.copySize;
        const qint64 slotSize = 2 * copySize;
        const qint64 datSize = dat.size();
        if (datSize < m_header.slotBase) {
            damage(Dat, QStringLiteral("the file ends inside its header"));
            return;
        }
        // The count rounds up, so a slot cut short still counts. Example: copy size 100 and 450
        // bytes past slotBase give (450 + 199) / 200 = 3 slots; the third has 50 bytes, so copy 0
        // is Torn and copy 1 Absent.
        const qint64 slotCount = (datSize - m_header.slotBase + slotSize - 1) / slotSize;
        if (slotCount > qint64(std::numeric_limits<quint32>::max())) {
            damage(Dat, QStringLiteral("the file is too long to be a table"));
            return;
        }
        m_slots.assign(size_t(slotCount), SlotInfo());
        const qint64 chunkSlots = std::max<qint64>(1, (4 << 20) / slotSize);
        quint64 newestSeq = 0;
        quint32 expectedSlots = 0;
        for (qint64 first = 0; first < slotCount; first += chunkSlots) {
            const qint64 count = std::min(chunkSlots, slotCount - first);
            const QByteArray chunk = dat.read(m_header.slotBase + first * slotSize, count * slotSize);
            for (qint64 k = 0; k < count; ++k) {
                SlotInfo& s = m_slots[size_t(first + k)];
                for (int c = 0; c < 2; ++c) {
                    const qint64 at = k * slotSize + c * copySize;
                    s.copies[c] = readCopy(chunk.constData() + at, chunk.size() - at, quint32(first + k));
                    const CopyInfo& ci = s.copies[c];
                    // The valid copy with the highest sequence number across the whole file gives
                    // the slot count that the newest write recorded.
                    if (ci.state == CopyInfo::State::Valid && ci.seq > newestSeq) {
                        newestSeq = ci.seq;
                        expectedSlots = ci.slotCount;
                    }
                }
                const CopyInfo* cs = s.copies;
                if (cs[0].state == CopyInfo::State::Valid && (cs[1].state != CopyInfo::State::Valid || cs[0].seq >= cs[1].seq))
                    s.winner = 0;
                else if (cs[1].state == CopyInfo::State::Valid)
                    s.winner = 1;
            }
        }
        m_committedSeq = newestSeq;

        // Example: the newest write records 10 slots and the file holds 11; slot 10 has no valid
        // copy, so it is dropped with a note. Had the newest write recorded 11, slot 10 would stay
        // and be reported as damaged below.
        quint32 present = quint32(m_slots.size());
        // Only the last slot may lack a valid copy: an append that a crash cut short.
        if (present > 0 && m_slots[present - 1].winner < 0 && present - 1 >= expectedSlots) {
            note(Dat, QStringLiteral("row slot %1 was being added when a write stopped; the table opens without it")
                          .arg(present - 1));
            --present;
        }
        if (present < expectedSlots)
            damage(Dat, QStringLiteral("the file ends before its last rows: the newest write records %1 slots, %2 are "
                                       "readable")
                            .arg(expectedSlots)
                            .arg(present));
        m_slots.resize(present);
        m_result.slotCount = present;

        for (quint32 slot = 0; slot < present; ++slot) {
            SlotInfo& s = m_slots[slot];
            if (s.winner < 0) {
                damage(Dat, QStringLiteral("row slot %1 has no readable copy (copy 0 %2, copy 1 %3)")
                                .arg(slot)
                                .arg(copyText(s.copies[0]), copyText(s.copies[1])));
                continue;
            }
            const CopyInfo& win = s.copies[s.winner];
            const CopyInfo& other = s.copies[1 - s.winner];
            if (win.rowState == kStateRow) {
                ++m_result.rows;
                // The digest adds one term per live row, from its slot and its winning copy's
                // sequence number, and is compared with the digest the .idx file recorded.
                m_digest += digestTerm(slot, win.seq);
            } else {
                ++m_result.deletedRows;
            }
            // An Absent, Empty or Valid second copy needs no check; only a torn one does.
            if (other.state != CopyInfo::State::Torn)
                continue;
            // A crash tears the copy being written, which always carries a later write than
            // the copy that stands. A torn copy older than that was changed on disk.
            if (!other.checksumHolds && other.seq > win.seq)
                m_torn.push_back(TornCandidate{slot, 1 - s.winner, other.seq});
            else
                damage(Dat, QStringLiteral("copy %1 of row slot %2 %3, though no write to it can have been pending "
                                           "(copy %4 holds the later write %5)")
                                .arg(1 - s.winner)
                                .arg(slot)
                                .arg(other.problem)
                                .arg(s.winner)
                                .arg(win.seq));
        }
    }

    static QString copyText(const CopyInfo& c)
    {
        switch (c.state) {
        case CopyInfo::State::Absent: return QStringLiteral("absent");
        case CopyInfo::State::Empty: return QStringLiteral("never written");
        case CopyInfo::State::Valid: return QStringLiteral("valid");
        case CopyInfo::State::Torn: return c.problem;
        }
        return {};
    }

    // Null for a slot with no winner or whose winning copy records a deleted row.
    const RowValues* liveValues(quint32 slot) const
    {
        const SlotInfo& s = m_slots[slot];
        if (s.winner < 0 || s.copies[s.winner].rowState != kStateRow)
            return nullptr;
        return &s.copies[s.winner].values;
    }

    // RecordIDs, required fields and unique keys of the rows that stand.
    void checkRows()
    {
        const TableSchema& schema = m_header.schema;
        std::map<qint64, quint32> ids;
        for (quint32 slot = 0; slot < m_slots.size(); ++slot) {
            const RowValues* v = liveValues(slot);
            if (!v)
                continue;
            TableRow row;
            row.slot = slot;
            row.values = *v;
            // RecordID is the last field of the schema, so the last value is taken.
            row.recordId = v->last().toLongLong();
            // The map keeps the first slot for each RecordID, and every later slot with that
            // RecordID is reported against it.
            if (auto [it, inserted] = ids.emplace(row.recordId, slot); !inserted)
                damage(Dat, QStringLiteral("row slots %1 and %2 have the same RecordID %3").arg(it->second).arg(slot).arg(row.recordId));
            for (qsizetype i = 0; i < schema.fields.size(); ++i)
                if (schema.fields[i].required && row.values[i].isNull())
                    damage(Dat, QStringLiteral("row slot %1 has no value in the required field '%2'").arg(slot).arg(schema.fields[i].name));
            m_rows.push_back(std::move(row));
        }
        // Each index is built over all live rows, so equal keys end up next to each other.
        // Example: keys 3, 5, 5 give one finding, for entries 1 and 2.
        for (const IndexDef& ix : schema.indexes) {
            IndexOrder order = makeOrder(ix);
            std::vector<TableRow*> all;
            for (TableRow& r : m_rows)
                all.push_back(&r);
            order.build(all);
            if (!ix.isUnique())
                continue;
            for (int i = 1; i < order.size(); ++i)
                if (order.compareKey(order.at(i)->values, order.keyOf(order.at(i - 1)->values)) == 0)
                    damage(Dat, QStringLiteral("row slots %1 and %2 have the same key in the unique index '%3' (%4)")
                                    .arg(order.at(i - 1)->slot)
                                    .arg(order.at(i)->slot)
                                    .arg(ix.name.isEmpty() ? QStringLiteral("primary") : ix.name, ix.fields));
        }
    }

    // Resolves the index's field names to positions and types in the table's schema, as
    // Table::open does before building its orders.
    IndexOrder makeOrder(const IndexDef& ix) const
    {
        std::vector<int> pos;
        std::vector<FieldType> types;
        for (const QString& n : ix.fieldNames()) {
            const int f = m_header.schema.fieldIndex(n);
            pos.push_back(f);
            types.push_back(m_header.schema.fields.at(f).type);
        }
        return IndexOrder(ix, std::move(pos), std::move(types));
    }

    // owner records, for each block of the .blb file, the slot whose document claimed it first. A
    // document of length zero is counted but uses no blocks.
    void checkDocuments()
    {
        const TableSchema& schema = m_header.schema;
        const int blockSize = schema.properties.blobBlockSize;
        std::vector<qint64> owner(size_t(m_blocks), -1);
        for (const TableRow& row : m_rows) {
            for (qsizetype i = 0; i < schema.fields.size(); ++i) {
                if (schema.fields[i].type != FieldType::Blob || row.values[i].isNull())
                    continue;
                const BlobRef ref = row.values[i].value<BlobRef>();
                const QString what = QStringLiteral("the document of row slot %1 (field '%2', blocks %3..)")
                                         .arg(row.slot)
                                         .arg(schema.fields[i].name)
                                         .arg(ref.firstBlock);
                ++m_result.documents;
                m_result.documentBytes += ref.length;
                if (ref.length == 0)
                    continue;
                if (!m_blb) {
                    damage(Blb, QStringLiteral("%1 cannot be read").arg(what));
                    continue;
                }
                const quint64 blocks = blocksFor(ref.length, blockSize);
                // Example: a document starting at block 10 that needs 3 blocks ends at block 13,
                // past a file of 12 blocks, and is not read.
                if (quint64(ref.firstBlock) + blocks > m_blocks) {
                    damage(Blb, QStringLiteral("%1 lies past the end of the file (%2 bytes in %3 blocks; the file has "
                                               "%4 blocks)")
                                    .arg(what)
                                    .arg(ref.length)
                                    .arg(blocks)
                                    .arg(m_blocks));
                    continue;
                }
                for (quint64 b = ref.firstBlock; b < ref.firstBlock + blocks; ++b) {
                    // Only the first shared block of a document is reported; its other blocks are
                    // left without an owner.
                    if (owner[b] >= 0 && owner[b] != qint64(row.slot)) {
                        damage(Blb, QStringLiteral("%1 shares block %2 with row slot %3").arg(what).arg(b).arg(owner[b]));
                        break;
                    }
                    owner[b] = row.slot;
                }
                const QByteArray data = m_blb->read(kBlbDataOffset + qint64(ref.firstBlock) * blockSize, ref.length);
                if (data.size() != qsizetype(ref.length))
                    damage(Blb, QStringLiteral("%1 is cut short").arg(what));
                else if (crc32c(data) != ref.checksum)
                    damage(Blb, QStringLiteral("%1 fails its checksum").arg(what));
            }
        }
    }

    void checkIdx()
    {
        if (!m_idx)
            return;
        const IdxContent& idx = *m_idx;
        // A cache recording a later write than any copy holds means that writes the .dat file had
        // once committed are gone.
        if (idx.seq > m_committedSeq) {
            damage(Dat, QStringLiteral("%1 records write %2, but the newest write here is %3: committed changes are lost")
                            .arg(m_names[Idx])
                            .arg(idx.seq)
                            .arg(m_committedSeq));
            return;
        }
        // A cache written at the newest write describes exactly the rows that stood then, so a
        // different digest or row count means rows are lost.
        if (idx.seq == m_committedSeq && (idx.digest != m_digest || idx.rowCount != m_rows.size())) {
            // Written for this very write, yet for other rows: a committed row state is gone.
            damage(Dat, QStringLiteral("%1 was written after write %2, the newest here, but for other rows (%3 rows, "
                                       "%4 readable): committed rows are lost")
                            .arg(m_names[Idx])
                            .arg(idx.seq)
                            .arg(idx.rowCount)
                            .arg(m_rows.size()));
            return;
        }
        if (idx.seq != m_committedSeq) {
            note(Idx, QStringLiteral("the index cache describes an older state of the rows (write %1, now %2); it is "
                                     "rebuilt when the table opens")
                          .arg(idx.seq)
                          .arg(m_committedSeq));
            return;
        }
        // It claims to describe these very rows: then every list must be right.
        if (idx.indexes != m_header.schema.indexes) {
            damage(Idx, QStringLiteral("the index cache has other index definitions than the table"));
            return;
        }
        std::map<quint32, TableRow*> bySlot;
        for (TableRow& r : m_rows)
            bySlot[r.slot] = &r;
        for (qsizetype i = 0; i < idx.indexes.size(); ++i) {
            const IndexDef& ix = idx.indexes[i];
            const QString name = ix.name.isEmpty() ? QStringLiteral("primary") : ix.name;
            const std::vector<quint32>& list = idx.order[size_t(i)];
            std::vector<TableRow*> rows;
            std::set<quint32> seen;
            QString problem;
            // Each list must name only slots holding a live row, none of them twice, and every
            // row, in order.
            for (quint32 slot : list) {
                auto it = bySlot.find(slot);
                if (it == bySlot.end()) {
                    problem = QStringLiteral("lists slot %1, which holds no row").arg(slot);
                    break;
                }
                if (!seen.insert(slot).second) {
                    problem = QStringLiteral("lists slot %1 twice").arg(slot);
                    break;
                }
                rows.push_back(it->second);
            }
            if (problem.isEmpty() && rows.size() != m_rows.size())
                problem = QStringLiteral("lists %1 of %2 rows").arg(rows.size()).arg(m_rows.size());
            if (problem.isEmpty()) {
                IndexOrder order = makeOrder(ix);
                // A comparison of zero also counts as out of order, so two entries that compare
                // equal are reported too.
                for (size_t k = 1; k < rows.size() && problem.isEmpty(); ++k)
                    if (order.compare(*rows[k - 1], *rows[k]) >= 0)
                        problem = QStringLiteral("is out of key order at entry %1 (slot %2)").arg(k).arg(rows[k]->slot);
            }
            if (!problem.isEmpty())
                damage(Idx, QStringLiteral("index '%1' of the cache %2").arg(name, problem));
        }
    }

    // A torn copy newer than the one that stands is what a crash during its write leaves,
    // unless the index cache shows that this write had been committed.
    void resolveTornCopies()
    {
        // A torn copy is damage only when the cache records its write (t.seq at or below the
        // cache's) and the cache does not describe the rows that stand (it is ahead of them or has
        // another digest). Example: winner at write 40, torn copy at 41, cache at 41 with 40 the
        // newest here: the write was committed, so it is damage. A cache at 40 leaves only a note.
        for (const TornCandidate& t : m_torn) {
            if (m_idx && t.seq <= m_idx->seq && (m_idx->seq > m_committedSeq || m_idx->digest != m_digest))
                damage(Dat, QStringLiteral("copy %1 of row slot %2 fails its checksum; it held write %3, which %4 "
                                           "records as committed: the row's newest state is lost")
                                .arg(t.copy)
                                .arg(t.slot)
                                .arg(t.seq)
                                .arg(m_names[Idx]));
            else
                note(Dat, QStringLiteral("copy %1 of row slot %2 is torn (a write that did not complete, as a crash "
                                         "leaves it); the other copy stands")
                              .arg(t.copy)
                              .arg(t.slot));
        }
    }

    FileSystem& m_fs;
    QStringList m_paths, m_names;
    TableCheckResult m_result;
    DatHeader m_header;
    std::unique_ptr<File> m_blb;
    qint64 m_blbSize = 0;
    quint64 m_blocks = 0;
    std::optional<IdxContent> m_idx;
    std::vector<SlotInfo> m_slots;
    std::vector<TableRow> m_rows;
    std::vector<TornCandidate> m_torn;
    // m_committedSeq is the highest sequence number of any valid copy, and m_digest is summed over
    // the live rows; both are set by checkSlots.
    quint64 m_committedSeq = 0;
    quint64 m_digest = 0;
};

} // namespace

// The Checker reads through the snapshot in place of the file system. If no snapshot can be taken,
// the result is a single Unreadable finding against the .dat file.
TableCheckResult checkTableFiles(FileSystem& fs, const QString& datPath)
{
    // A program may be changing the table: look at a copy taken between two of its changes.
    std::unique_ptr<TableSnapshot> snapshot;
    try {
        snapshot = std::make_unique<TableSnapshot>(fs, datPath);
    } catch (const EDatabaseError& e) {
        TableCheckResult result;
        result.findings.append(
            TableCheckFinding{TableCheckFinding::Kind::Unreadable, fileNameOf(tableFilePaths(datPath)[0]), e.message()});
        return result;
    }
    return Checker(*snapshot, datPath).run();
}
