// The file check behind "ferngrove-table check": the scanner the store opens tables with, with a
// reporter that records every finding and goes on, and the checks only a repair needs on top.

#include "TableCheck.h"

#include "platform/table/IndexOrder.h"
#include "StoreFiles.h"
#include "StoreFormat.h"
#include "StoreScan.h"
#include "TableSnapshot.h"
#include "TableStore.h"

#include "platform/core/Exception.h"

#include <map>
#include <optional>
#include <set>

using namespace StoreFormat;

// Any Unreadable finding decides the verdict at once. Otherwise a single Damage finding makes it
// Damaged, and notes alone leave it Sound.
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

// A torn copy newer than its slot's winner, held back until the index cache and the digest are
// known.
struct TornCandidate
{
    quint32 slot;
    int copy;
    quint64 seq;
};

// Serves as the scans' reporter, so their findings and the checker's own land in one list in the
// order found.
class Checker final : public ScanReporter
{
public:
    Checker(FileSystem& fs, const QString& datPath) : m_fs(fs), m_paths(TablePaths::of(datPath)) {}

    // An EDatabaseError from a read during the check becomes one Unreadable finding on .dat, and
    // the findings gathered before it are kept.
    TableCheckResult run()
    {
        try {
            check();
        } catch (const EDatabaseError& e) {
            add(Kind::Unreadable, TableFile::Dat, e.message());
        }
        return m_result;
    }

    void report(Kind kind, TableFile file, const QString& text) override { add(kind, file, text); }

private:
    void add(Kind kind, TableFile file, const QString& text)
    {
        const auto findingKind = kind == Kind::Note     ? TableCheckFinding::Kind::Note
                                 : kind == Kind::Damage ? TableCheckFinding::Kind::Damage
                                                        : TableCheckFinding::Kind::Unreadable;
        // Only the file's name is recorded, not its full path.
        m_result.findings.append(TableCheckFinding{findingKind, fileNameOf(m_paths[file]), text});
    }
    void note(TableFile file, const QString& text) { add(Kind::Note, file, text); }
    void damage(TableFile file, const QString& text) { add(Kind::Damage, file, text); }

    // A file that does not exist gives nullptr, which the scans report as missing.
    std::unique_ptr<File> openFile(TableFile file)
    {
        if (!m_fs.exists(m_paths[file]))
            return nullptr;
        return m_fs.open(m_paths[file], FileSystem::OpenMode::ReadOnly);
    }

    // Order matters. The .dat header supplies the schema for everything else. Slots are scanned
    // before rows, and rows before documents and the cache. Torn copies come last, because judging
    // them needs both the cache and the digest of the rows.
    void check()
    {
        auto dat = openFile(TableFile::Dat);
        if (!dat) {
            add(Kind::Unreadable, TableFile::Dat, QStringLiteral("the file does not exist"));
            return;
        }
        const auto header = scanDatHeader(*dat, *this);
        // Without a readable header nothing else can be decoded, and scanDatHeader has already
        // reported why.
        if (!header)
            return;
        m_header = *header;
        m_result.indexes = quint32(m_header.schema.indexes.size());
        checkBlb();
        // The .idx File lives only for this call; scanIdx reads it whole.
        m_idx = scanIdx(openFile(TableFile::Idx).get(), m_header, *this);
        checkSlots(*dat);
        checkRows();
        checkDocuments();
        checkIdx();
        resolveTornCopies();
    }

    void checkBlb()
    {
        m_blb = openFile(TableFile::Blb);
        const auto size = scanBlbHeader(m_blb.get(), m_header, *this);
        if (!size) {
            // A .blb that fails its header is treated as missing, so each document that needs it
            // is reported in checkDocuments.
            m_blb.reset();
            return;
        }
        const int blockSize = m_header.schema.properties.blobBlockSize;
        // Only the data after kBlbDataOffset is split into blocks. With 4096-byte blocks and 10000
        // data bytes, 1808 bytes are left over and noted.
        if ((*size - kBlbDataOffset) % blockSize != 0)
            note(TableFile::Blb, QStringLiteral("the file ends inside a block (a document write cut short; no row needs "
                                                "it unless reported below)"));
        // Whole blocks only; a size below kBlbDataOffset counts as zero.
        m_blocks = quint64(std::max<qint64>(0, *size - kBlbDataOffset)) / quint64(blockSize);
    }

    void checkSlots(File& dat)
    {
        SlotScan scan = scanSlots(dat, m_header, *this);
        m_slots = std::move(scan.all);
        // newestSeq is the newest write that counts, so a batch cut short is not in it.
        m_committedSeq = scan.newestSeq;
        m_result.slotCount = quint32(m_slots.size());
        for (quint32 slot = 0; slot < m_slots.size(); ++slot) {
            const ScannedSlot& s = m_slots[slot];
            if (s.winner < 0)
                continue; // reported by the scan
            const ScannedCopy& win = s.copies[s.winner];
            const ScannedCopy& other = s.copies[1 - s.winner];
            if (win.rowState == kStateRow) {
                ++m_result.rows;
                // The digest adds a term for each live row's slot and seq, to be compared with the
                // one the index cache stored.
                m_digest += digestTerm(slot, win.seq);
            } else {
                ++m_result.deletedRows;
            }
            // Only a torn loser is examined; an empty, absent or valid loser needs nothing.
            if (other.state != ScannedCopy::State::Torn)
                continue;
            // A crash tears the copy being written, which always carries a later write than
            // the copy that stands. A torn copy older than that was changed on disk.
            if (!other.checksumHolds && other.seq > win.seq)
                m_torn.push_back(TornCandidate{slot, 1 - s.winner, other.seq});
            else
                damage(TableFile::Dat, QStringLiteral("copy %1 of row slot %2 %3, though no write to it can have been "
                                                      "pending (copy %4 holds the later write %5)")
                                           .arg(1 - s.winner)
                                           .arg(slot)
                                           .arg(copyText(other))
                                           .arg(s.winner)
                                           .arg(win.seq));
        }
    }

    // nullptr for a slot with no valid copy, or one whose winner is a deletion.
    const PackedRow* liveValues(quint32 slot) const
    {
        const ScannedSlot& s = m_slots[slot];
        if (s.winner < 0 || s.copies[s.winner].rowState != kStateRow)
            return nullptr;
        return &s.values;
    }

    // RecordIDs, required fields and unique keys of the rows that stand.
    void checkRows()
    {
        const TableSchema& schema = m_header.schema;
        std::map<qint64, quint32> ids;
        for (quint32 slot = 0; slot < m_slots.size(); ++slot) {
            const PackedRow* v = liveValues(slot);
            if (!v)
                continue;
            TableRow row;
            row.slot = slot;
            row.values = *v;
            // The RecordID is the row's last value.
            row.recordId = v->integer(v->size() - 1);
            // The first slot with an id is kept in the map, so each later duplicate is reported
            // against that slot.
            if (auto [it, inserted] = ids.emplace(row.recordId, slot); !inserted)
                damage(TableFile::Dat, QStringLiteral("row slots %1 and %2 have the same RecordID %3").arg(it->second).arg(slot).arg(row.recordId));
            for (qsizetype i = 0; i < schema.fields.size(); ++i)
                if (schema.fields[i].required && !row.values.isValid(i))
                    damage(TableFile::Dat, QStringLiteral("row slot %1 has no value in the required field '%2'").arg(slot).arg(schema.fields[i].name));
            m_rows.push_back(std::move(row));
        }
        // Each index is built over all live rows. For a unique one, neighbours in key order with
        // equal keys are duplicates, so three rows sharing a key give two findings.
        for (const IndexDef& ix : schema.indexes) {
            IndexOrder order = makeOrder(ix);
            std::vector<TableRow*> all;
            for (TableRow& r : m_rows)
                all.push_back(&r);
            order.build(all);
            if (!ix.isUnique())
                continue;
            for (int i = 1; i < order.size(); ++i)
                if (order.compareKeys(*order.at(i), *order.at(i - 1)) == 0)
                    damage(TableFile::Dat, QStringLiteral("row slots %1 and %2 have the same key in the unique index '%3' (%4)")
                                    .arg(order.at(i - 1)->slot)
                                    .arg(order.at(i)->slot)
                                    .arg(ix.name.isEmpty() ? QStringLiteral("primary") : ix.name, ix.fields));
        }
    }

    // Positions and types of the index's fields in the schema, which IndexOrder uses to compare
    // rows.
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

    void checkDocuments()
    {
        const TableSchema& schema = m_header.schema;
        const int blockSize = schema.properties.blobBlockSize;
        // owner maps each data block to the slot of the first document found in it, or -1 while
        // the block is unclaimed.
        std::vector<qint64> owner(size_t(m_blocks), -1);
        for (const TableRow& row : m_rows) {
            for (qsizetype i = 0; i < schema.fields.size(); ++i) {
                if (schema.fields[i].type != FieldType::Blob || !row.values.isValid(i))
                    continue;
                const BlobRef ref = row.values.blob(i);
                const QString what = QStringLiteral("the document of row slot %1 (field '%2', blocks %3..)")
                                         .arg(row.slot)
                                         .arg(schema.fields[i].name)
                                         .arg(ref.firstBlock);
                ++m_result.documents;
                // Counted before the length test, so empty documents are counted but nothing is
                // read for them.
                m_result.documentBytes += ref.length;
                if (ref.length == 0)
                    continue;
                if (!m_blb) {
                    damage(TableFile::Blb, QStringLiteral("%1 cannot be read").arg(what));
                    continue;
                }
                const quint64 blocks = blocksFor(ref.length, blockSize);
                // Widened to quint64 before the addition, so a large firstBlock cannot wrap.
                if (quint64(ref.firstBlock) + blocks > m_blocks) {
                    damage(TableFile::Blb, QStringLiteral("%1 lies past the end of the file (%2 bytes in %3 blocks; the file has "
                                               "%4 blocks)")
                                    .arg(what)
                                    .arg(ref.length)
                                    .arg(blocks)
                                    .arg(m_blocks));
                    continue;
                }
                for (quint64 b = ref.firstBlock; b < ref.firstBlock + blocks; ++b) {
                    // A block already owned by the same slot is not reported, and only the first
                    // shared block of a document is.
                    if (owner[b] >= 0 && owner[b] != qint64(row.slot)) {
                        damage(TableFile::Blb, QStringLiteral("%1 shares block %2 with row slot %3").arg(what).arg(b).arg(owner[b]));
                        break;
                    }
                    owner[b] = row.slot;
                }
                // The document is read and checked even after a sharing finding.
                const QByteArray data = m_blb->read(kBlbDataOffset + qint64(ref.firstBlock) * blockSize, ref.length);
                if (data.size() != qsizetype(ref.length))
                    damage(TableFile::Blb, QStringLiteral("%1 is cut short").arg(what));
                else if (crc32c(data) != ref.checksum)
                    damage(TableFile::Blb, QStringLiteral("%1 fails its checksum").arg(what));
            }
        }
    }

    void checkIdx()
    {
        if (!m_idx)
            return;
        const IdxContent& idx = *m_idx;
        // A cache newer than any write that counts in .dat means committed writes are missing from
        // .dat.
        if (idx.seq > m_committedSeq) {
            damage(TableFile::Dat, QStringLiteral("%1 records write %2, but the newest write here is %3: committed changes are lost")
                            .arg(fileNameOf(m_paths.idx))
                            .arg(idx.seq)
                            .arg(m_committedSeq));
            return;
        }
        // Same write as the cache, but a different digest or row count.
        if (idx.seq == m_committedSeq && (idx.digest != m_digest || idx.rowCount != m_rows.size())) {
            // Written for this very write, yet for other rows: a committed row state is gone.
            damage(TableFile::Dat, QStringLiteral("%1 was written after write %2, the newest here, but for other rows (%3 rows, "
                                       "%4 readable): committed rows are lost")
                            .arg(fileNameOf(m_paths.idx))
                            .arg(idx.seq)
                            .arg(idx.rowCount)
                            .arg(m_rows.size()));
            return;
        }
        // Here the cache is older than the newest write, which is what an open expects to rebuild.
        if (idx.seq != m_committedSeq) {
            note(TableFile::Idx, QStringLiteral("the index cache describes an older state of the rows (write %1, now %2); it is "
                                     "rebuilt when the table opens")
                          .arg(idx.seq)
                          .arg(m_committedSeq));
            return;
        }
        // It claims to describe these very rows: then every list must be right.
        if (idx.indexes != m_header.schema.indexes) {
            damage(TableFile::Idx, QStringLiteral("the index cache has other index definitions than the table"));
            return;
        }
        // Slot to row, for looking up each slot number a list names.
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
            // A list must name each live row exactly once. An unknown slot or a repeat stops at
            // the first offender, and a short list is caught by the count after the loop.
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
                // Neighbours must compare strictly increasing, so equal keys also count as out of
                // order.
                for (size_t k = 1; k < rows.size() && problem.isEmpty(); ++k)
                    if (order.compare(*rows[k - 1], *rows[k]) >= 0)
                        problem = QStringLiteral("is out of key order at entry %1 (slot %2)").arg(k).arg(rows[k]->slot);
            }
            if (!problem.isEmpty())
                damage(TableFile::Idx, QStringLiteral("index '%1' of the cache %2").arg(name, problem));
        }
    }

    // A torn copy newer than the one that stands is what a crash during its write leaves,
    // unless the index cache shows that this write had been committed.
    void resolveTornCopies()
    {
        for (const TornCandidate& t : m_torn) {
            // A torn copy is damage only when the cache covers its write (t.seq at most the
            // cache's seq) and the cache disagrees with the rows that stand. Example: torn seq 50,
            // cache seq 50, committed 49 is damage. Torn seq 51 with cache seq 50 is only a note.
            if (m_idx && t.seq <= m_idx->seq && (m_idx->seq > m_committedSeq || m_idx->digest != m_digest))
                damage(TableFile::Dat, QStringLiteral("copy %1 of row slot %2 fails its checksum; it held write %3, which %4 "
                                           "records as committed: the row's newest state is lost")
                                .arg(t.copy)
                                .arg(t.slot)
                                .arg(t.seq)
                                .arg(fileNameOf(m_paths.idx)));
            else
                note(TableFile::Dat, QStringLiteral("copy %1 of row slot %2 is torn (a write that did not complete, as a crash "
                                         "leaves it); the other copy stands")
                              .arg(t.copy)
                              .arg(t.slot));
        }
    }

    FileSystem& m_fs;
    TablePaths m_paths;
    TableCheckResult m_result;
    DatHeader m_header;
    std::unique_ptr<File> m_blb;
    // Whole data blocks in .blb; zero when it is missing or fails its header.
    quint64 m_blocks = 0;
    std::optional<IdxContent> m_idx;
    std::vector<ScannedSlot> m_slots;
    std::vector<TableRow> m_rows;
    std::vector<TornCandidate> m_torn;
    // newestSeq from the slot scan, which the cache's seq is compared against.
    quint64 m_committedSeq = 0;
    quint64 m_digest = 0;
};

} // namespace

// A snapshot that cannot be taken yields a single Unreadable finding on .dat.
TableCheckResult checkTableFiles(FileSystem& fs, const QString& datPath)
{
    // A program may be changing the table: look at a copy taken between two of its changes.
    std::unique_ptr<TableSnapshot> snapshot;
    try {
        snapshot = std::make_unique<TableSnapshot>(fs, datPath);
    } catch (const EDatabaseError& e) {
        TableCheckResult result;
        result.findings.append(
            TableCheckFinding{TableCheckFinding::Kind::Unreadable, fileNameOf(TablePaths::of(datPath).dat), e.message()});
        return result;
    }
    // The Checker reads through the snapshot as its FileSystem, so every file comes from the same
    // copy.
    return Checker(*snapshot, datPath).run();
}
