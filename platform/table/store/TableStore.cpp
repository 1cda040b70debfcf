#include "TableStore.h"

#include "StoreFiles.h"
#include "StoreFormat.h"
#include "StoreScan.h"
#include "TableSnapshot.h"

#include "platform/core/Currency.h"
#include "platform/core/Exception.h"

#include <algorithm>
#include <set>

using namespace StoreFormat;

TablePaths TablePaths::of(const QString& datPath)
{
    const qsizetype slash = datPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = datPath.left(slash + 1); // with its '/', or empty
    const QString name = datPath.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = folder + (dot < 0 ? name : name.left(dot));
    return {base + QLatin1String(".dat"), base + QLatin1String(".idx"), base + QLatin1String(".blb")};
}

namespace {

// Per slot: which copy won on open or by the last commit, and what it says.
struct SlotInfo
{
    quint64 seq = 0;  // sequence number of the winning copy; 0 when neither copy is valid
    qint8 winner = -1; // 0 or 1, -1 when neither copy is valid
    quint32 state = 0; // kStateRow, kStateDeleted, or 0 with no valid copy
};

// A document handed to insert/update that goes into new blocks before the row commits.
struct NewDocument
{
    int field;
    QByteArray content;
    quint32 firstBlock = 0;
    quint32 blocks = 0;
};

EDatabaseError damaged(const QString& path, const QString& text)
{
    return tableFileError(ScanReporter::Kind::Damage, path, text);
}

qsizetype codePoints(const QString& s)
{
    qsizetype n = s.size();
    for (qsizetype i = 0; i + 1 < s.size(); ++i)
        if (s[i].isHighSurrogate() && s[i + 1].isLowSurrogate())
            --n;
    return n;
}

class TableStoreImpl final : public TableStore
{
public:
    TableStoreImpl(FileSystem& fs, const QString& datPath, Access access)
        : m_paths(TablePaths::of(datPath)), m_readOnly(access == Access::ReadOnly)
    {
        if (m_readOnly)
            m_snapshot = std::make_unique<TableSnapshot>(fs, datPath);
        m_fs = m_readOnly ? m_snapshot.get() : &fs;
    }

    void load();
    void lockForWriting();
    std::optional<IdxContent> readIdx();

    const TableSchema& schema() const override { return m_header.schema; }
    std::vector<Row> rows() const override;
    QByteArray readBlob(const BlobRef& ref) override;
    const Row& insert(const RowValues& values) override;
    std::vector<Row> insertAll(const std::vector<RowValues>& rows) override;
    const Row& update(quint32 slot, const RowValues& values) override;
    void remove(quint32 slot) override;
    std::optional<std::vector<std::vector<quint32>>> loadIndexOrder() override;
    void saveIndexOrder(const std::vector<std::vector<quint32>>& order) override;

private:
    qint64 slotOffset(quint32 slot) const { return m_header.slotBase + qint64(slot) * 2 * m_header.copySize; }
    quint64 blockCount() const { return m_blockUsed.size(); }
    void loadSlots(ScanReporter& reporter);
    void checkDocuments();
    bool isLive(quint32 slot) const { return slot < m_slots.size() && m_slots[slot].state == kStateRow; }
    Row& liveRow(quint32 slot, const char* operation);
    RowValues checkValues(const RowValues& values, const Row* old, std::vector<NewDocument>* docs);
    void writeDocuments(std::vector<NewDocument>& docs, RowValues& values);
    bool placeDocuments(std::vector<NewDocument>& docs, RowValues& values);
    void markBatchWhole(quint32 first);
    void releaseBlocks(quint32 first, quint32 blocks);
    void releaseDocumentsOf(const PackedRow& values, const RowValues* keep);
    struct Commit
    {
        quint64 seq;
        qint8 copy;
    };
    Commit commitCopy(quint32 slot, quint32 state, const RowValues* values);
    void tryUndo();
    void wipeAfterFailure(bool cut, qint64 offset, qint64 length);
    void checkWritable();
    void noteCommit(quint32 slot, const Commit& c, quint32 state);

    std::unique_ptr<TableSnapshot> m_snapshot; // read-only: the copy every read comes from
    FileSystem* m_fs = nullptr;
    TablePaths m_paths;
    bool m_readOnly;
    DatHeader m_header;
    std::unique_ptr<File> m_dat, m_blb;
    std::vector<SlotInfo> m_slots;
    // Rows addressed by slot, so that a change touches one entry; an entry holds a row only
    // while its slot is live (m_slots[slot].state == kStateRow).
    std::vector<Row> m_bySlot;
    qsizetype m_liveRows = 0;
    std::set<quint32> m_freeSlots;    // slots below m_slots.size() without a live row
    std::vector<bool> m_blockUsed;    // per .blb block: referenced by a committed row
    quint64 m_firstFree = 0;          // no free block lies below this one
    quint64 m_committedSeq = 0;       // highest sequence number committed
    quint64 m_nextSeq = 1;            // never reuses a number that may have reached the disk
    qint64 m_highestId = 0;           // highest RecordID ever issued
    quint64 m_digest = 0;             // sum of digestTerm over live rows
    // A failed commit may have left a new copy on disk; until it is wiped (or the appended
    // slot cut off) no other change may be written, or a reopen could show the failed call.
    struct
    {
        bool pending = false;
        bool cut = false; // truncate .dat at offset, else zero length bytes at offset
        qint64 offset = 0;
        qint64 length = 0;
    } m_undo;
};

void TableStoreImpl::load()
{
    if (!m_fs->exists(m_paths.dat))
        throw EDatabaseError(QStringLiteral("The table file '%1' does not exist").arg(fileNameOf(m_paths.dat)));
    const auto mode = m_readOnly ? FileSystem::OpenMode::ReadOnly : FileSystem::OpenMode::ReadWrite;
    m_dat = m_fs->open(m_paths.dat, mode);
    if (!m_readOnly)
        lockForWriting();
    ThrowingReporter reporter(m_paths);
    m_header = *scanDatHeader(*m_dat, reporter);
    if (m_fs->exists(m_paths.blb))
        m_blb = m_fs->open(m_paths.blb, mode);
    const qint64 blbSize = *scanBlbHeader(m_blb.get(), m_header, reporter);
    m_blockUsed.assign(size_t(std::max<qint64>(0, blbSize - kBlbDataOffset) / m_header.schema.properties.blobBlockSize),
                       false);
    m_highestId = std::max<qint64>(0, m_header.schema.properties.lastAutoIncValue);
    loadSlots(reporter);
    checkDocuments();
    while (m_firstFree < blockCount() && m_blockUsed[m_firstFree])
        ++m_firstFree;
    // .idx is written only after the rows it describes were synced, so an .idx of this table
    // that knows of later commits means .dat lost committed rows (cut short or replaced).
    if (const auto idx = readIdx(); idx && idx->seq > m_committedSeq)
        reporter.report(ScanReporter::Kind::Damage, TableFile::Dat,
                        QStringLiteral("it lacks changes that '%1' records").arg(fileNameOf(m_paths.idx)));
}

std::optional<IdxContent> TableStoreImpl::readIdx()
{
    // Only a cache: whatever is wrong with it, the order is rebuilt.
    struct : ScanReporter
    {
        void report(Kind, TableFile, const QString&) override {}
    } ignore;
    try {
        if (!m_fs->exists(m_paths.idx))
            return std::nullopt;
        return scanIdx(m_fs->open(m_paths.idx, FileSystem::OpenMode::ReadOnly).get(), m_header, ignore);
    } catch (const EDatabaseError&) {
        return std::nullopt;
    }
}

void TableStoreImpl::lockForWriting()
{
    takeWriterLock(*m_dat, m_paths.dat);
    // The file may have been removed (a project deleted) or replaced between our open and
    // the lock; changes written to it then would reach no file anybody opens again.
    if (m_dat->replaced())
        throw EDatabaseError(QStringLiteral("The table file '%1' does not exist").arg(fileNameOf(m_paths.dat)));
}

void TableStoreImpl::loadSlots(ScanReporter& reporter)
{
    SlotScan scan = scanSlots(*m_dat, m_header, reporter);
    m_slots.assign(scan.all.size(), SlotInfo());
    m_bySlot.assign(scan.all.size(), Row());
    m_highestId = std::max(m_highestId, scan.highestId);
    for (quint32 slot = 0; slot < scan.all.size(); ++slot) {
        ScannedSlot& s = scan.all[slot];
        const ScannedCopy& win = s.copies[s.winner]; // the reporter threw for a slot without one
        m_slots[slot] = SlotInfo{win.seq, qint8(s.winner), win.rowState};
        if (win.rowState == kStateRow) {
            m_highestId = std::max(m_highestId, s.values.last().value<qint64>());
            m_digest += digestTerm(slot, win.seq);
            m_bySlot[slot] = Row{slot, std::move(s.values)};
            ++m_liveRows;
        } else {
            m_freeSlots.insert(slot);
        }
    }
    m_committedSeq = scan.newestSeq;
    m_nextSeq = scan.highestSeq + 1;
    // Slots a crash cut short are cut off the file before the next change: left there, a later
    // write could make copies of a batch left out count again.
    const qint64 end = slotOffset(quint32(m_slots.size()));
    if (!m_readOnly && m_dat->size() > end) {
        m_undo.pending = true;
        m_undo.cut = true;
        m_undo.offset = end;
    }
}

std::vector<TableStore::Row> TableStoreImpl::rows() const
{
    std::vector<Row> live;
    live.reserve(size_t(m_liveRows));
    for (quint32 slot = 0; slot < m_slots.size(); ++slot)
        if (isLive(slot))
            live.push_back(m_bySlot[slot]);
    return live;
}

void TableStoreImpl::checkDocuments()
{
    for (quint32 slot = 0; slot < m_slots.size(); ++slot) {
        if (!isLive(slot))
            continue;
        const Row& row = m_bySlot[slot];
        for (qsizetype i = 0; i < row.values.size(); ++i) {
            if (m_header.schema.fields[i].type != FieldType::Blob || !row.values.isValid(i))
                continue;
            const BlobRef ref = row.values.blob(i);
            const quint64 blocks = blocksFor(ref.length, m_header.schema.properties.blobBlockSize);
            if (quint64(ref.firstBlock) + blocks > blockCount())
                throw damaged(m_paths.blb, QStringLiteral("it ends before a stored document"));
            for (quint64 b = ref.firstBlock; b < ref.firstBlock + blocks; ++b) {
                if (m_blockUsed[b])
                    throw damaged(m_paths.dat, QStringLiteral("two rows claim one document block"));
                m_blockUsed[b] = true;
            }
        }
    }
}

QByteArray TableStoreImpl::readBlob(const BlobRef& ref)
{
    if (ref.length == 0)
        return {};
    const int blockSize = m_header.schema.properties.blobBlockSize;
    const QByteArray data = m_blb->read(kBlbDataOffset + qint64(ref.firstBlock) * blockSize, ref.length);
    if (data.size() != qsizetype(ref.length))
        throw damaged(m_paths.blb, QStringLiteral("it ends before a stored document"));
    if (crc32c(data) != ref.checksum)
        throw damaged(m_paths.blb, QStringLiteral("a stored document fails its checksum"));
    return data;
}

TableStore::Row& TableStoreImpl::liveRow(quint32 slot, const char* operation)
{
    if (!isLive(slot))
        throw EDatabaseError(QStringLiteral("Cannot %1 row slot %2 of '%3': it holds no row")
                                 .arg(QLatin1String(operation))
                                 .arg(slot)
                                 .arg(fileNameOf(m_paths.dat)));
    return m_bySlot[slot];
}

RowValues TableStoreImpl::checkValues(const RowValues& values, const Row* old, std::vector<NewDocument>* docs)
{
    const auto& fields = m_header.schema.fields;
    if (values.size() != fields.size() && values.size() != fields.size() - 1)
        throw EDatabaseError(QStringLiteral("A row of '%1' needs %2 values, not %3")
                                 .arg(fileNameOf(m_paths.dat))
                                 .arg(fields.size() - 1)
                                 .arg(values.size()));
    RowValues out(fields.size());
    for (qsizetype i = 0; i + 1 < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        const QVariant& v = values[i];
        if (v.isNull())
            continue;
        const auto wrongType = [&] {
            return EDatabaseError(QStringLiteral("Field '%1' cannot hold a value of type %2")
                                      .arg(f.name, QLatin1String(v.metaType().name())));
        };
        switch (f.type) {
        case FieldType::String: {
            if (v.metaType() != QMetaType::fromType<QString>())
                throw wrongType();
            const QString s = v.toString();
            if (codePoints(s) > f.size)
                throw EDatabaseError(QStringLiteral("Field '%1' takes at most %2 characters, not %3")
                                         .arg(f.name)
                                         .arg(f.size)
                                         .arg(codePoints(s)));
            out[i] = s;
            break;
        }
        case FieldType::Date:
        case FieldType::Time: {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok || v.metaType() == QMetaType::fromType<QString>())
                throw wrongType();
            out[i] = d;
            break;
        }
        case FieldType::Currency:
            if (v.metaType() != QMetaType::fromType<Currency>())
                throw wrongType();
            out[i] = v;
            break;
        case FieldType::Boolean:
            if (v.metaType() != QMetaType::fromType<bool>())
                throw wrongType();
            out[i] = v;
            break;
        case FieldType::Blob:
            if (v.metaType() == QMetaType::fromType<QByteArray>()) {
                docs->push_back(NewDocument{int(i), v.toByteArray()});
            } else if (v.metaType() == QMetaType::fromType<BlobRef>()) {
                // The row's own stored document stays where it is; any other one is copied,
                // so no two rows ever share blocks.
                if (old && old->values.kind(i) == PackedRow::Kind::Blob && old->values.blob(i) == v.value<BlobRef>())
                    out[i] = v;
                else
                    docs->push_back(NewDocument{int(i), readBlob(v.value<BlobRef>())});
            } else {
                throw wrongType();
            }
            break;
        case FieldType::AutoInc: break;
        }
    }
    if (old)
        out.last() = old->values.last();
    return out;
}

void TableStoreImpl::releaseBlocks(quint32 first, quint32 blocks)
{
    for (quint64 b = first; b < quint64(first) + blocks && b < blockCount(); ++b)
        m_blockUsed[b] = false;
    if (blocks > 0)
        m_firstFree = std::min<quint64>(m_firstFree, first);
}

// Puts new documents into free runs of blocks and makes them durable before the row that
// refers to them commits. The blocks count as used from here; the caller releases them if
// the commit fails.
void TableStoreImpl::writeDocuments(std::vector<NewDocument>& docs, RowValues& values)
{
    try {
        if (placeDocuments(docs, values))
            m_blb->sync();
    } catch (...) {
        for (const NewDocument& doc : docs)
            releaseBlocks(doc.firstBlock, doc.blocks);
        throw;
    }
}

// Writes the documents into free runs of blocks, without a sync, and puts their references
// into values; true when anything was written. Taken blocks stay taken when it throws.
bool TableStoreImpl::placeDocuments(std::vector<NewDocument>& docs, RowValues& values)
{
    const int blockSize = m_header.schema.properties.blobBlockSize;
    bool wrote = false;
    {
        for (NewDocument& doc : docs) {
            if (quint64(doc.content.size()) > std::numeric_limits<quint32>::max())
                throw EDatabaseError(QStringLiteral("A document of more than 4 GiB cannot be stored"));
            const quint32 blocks = quint32(blocksFor(quint32(doc.content.size()), blockSize));
            if (blocks > 0) {
                const quint64 first = findFreeRun(m_blockUsed, blocks, m_firstFree);
                // doc.blocks stays 0 until the blocks are taken: a refusal here must not
                // release blocks that other rows use.
                if (first + blocks > std::numeric_limits<quint32>::max())
                    throw EDatabaseError(
                        QStringLiteral("Table file '%1' cannot hold more documents").arg(fileNameOf(m_paths.blb)));
                doc.firstBlock = quint32(first);
                doc.blocks = blocks;
                if (m_blockUsed.size() < first + doc.blocks)
                    m_blockUsed.resize(size_t(first + doc.blocks), false);
                for (quint64 b = first; b < first + doc.blocks; ++b)
                    m_blockUsed[b] = true;
                while (m_firstFree < blockCount() && m_blockUsed[m_firstFree])
                    ++m_firstFree;
                QByteArray padded = doc.content;
                padded.append(QByteArray(qsizetype(doc.blocks) * blockSize - doc.content.size(), '\0'));
                wrote = true;
                m_blb->write(kBlbDataOffset + qint64(doc.firstBlock) * blockSize, padded);
            }
            values[doc.field] = QVariant::fromValue(BlobRef{doc.firstBlock, quint32(doc.content.size()), crc32c(doc.content)});
        }
    }
    return wrote;
}

void TableStoreImpl::releaseDocumentsOf(const PackedRow& values, const RowValues* keep)
{
    const int blockSize = m_header.schema.properties.blobBlockSize;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (m_header.schema.fields[i].type != FieldType::Blob || !values.isValid(i))
            continue;
        const BlobRef ref = values.blob(i);
        if (keep && (*keep)[i].isValid() && (*keep)[i].value<BlobRef>() == ref)
            continue;
        releaseBlocks(ref.firstBlock, quint32(blocksFor(ref.length, blockSize)));
    }
}

void TableStoreImpl::tryUndo()
{
    if (!m_undo.pending)
        return;
    try {
        if (m_undo.cut)
            m_dat->truncate(m_undo.offset);
        else
            m_dat->write(m_undo.offset, QByteArray(qsizetype(m_undo.length), '\0'));
        m_dat->sync();
        m_undo.pending = false;
    } catch (const EDatabaseError&) {
        // Stays pending: the next change tries again first.
    }
}

// A failed write may have left bytes on disk: cut the file back to offset (cut) or zero length
// bytes there, now or, failing that, before the next change.
void TableStoreImpl::wipeAfterFailure(bool cut, qint64 offset, qint64 length)
{
    m_undo.pending = true;
    m_undo.cut = cut;
    m_undo.offset = offset;
    m_undo.length = length;
    tryUndo();
}

void TableStoreImpl::checkWritable()
{
    if (m_readOnly)
        throw EDatabaseError(
            QStringLiteral("The table '%1' is open for reading only").arg(fileNameOf(m_paths.dat)));
    tryUndo();
    if (m_undo.pending)
        throw EDatabaseError(QStringLiteral("Table file '%1' could not be restored after a failed write; "
                                            "close the table and open it again")
                                 .arg(fileNameOf(m_paths.dat)));
}

// Writes the slot's older copy (or appends a whole new slot) and syncs: the commit point.
// On failure the copy is wiped again so that no reopen can see the call that failed.
TableStoreImpl::Commit TableStoreImpl::commitCopy(quint32 slot, quint32 state, const RowValues* values)
{
    const int copySize = m_header.copySize;
    const quint64 seq = m_nextSeq++;
    const bool append = slot == m_slots.size();
    const quint32 slotCount = quint32(m_slots.size()) + (append ? 1 : 0);
    const QByteArray copy = encodeCopy(m_header.schema, copySize, seq, slot, state, m_highestId, slotCount, values);
    const qint8 target = append ? 0 : (m_slots[slot].winner == 0 ? 1 : 0);
    const qint64 offset = slotOffset(slot) + target * copySize;
    try {
        if (append)
            m_dat->write(offset, copy + QByteArray(copySize, '\0'));
        else
            m_dat->write(offset, copy);
        m_dat->sync();
    } catch (const EDatabaseError&) {
        wipeAfterFailure(append, offset, copySize);
        throw;
    }
    return {seq, target};
}

void TableStoreImpl::noteCommit(quint32 slot, const Commit& c, quint32 state)
{
    if (slot == m_slots.size())
        m_slots.push_back(SlotInfo());
    SlotInfo& info = m_slots[slot];
    if (info.state == kStateRow)
        m_digest -= digestTerm(slot, info.seq);
    if (state == kStateRow) {
        m_digest += digestTerm(slot, c.seq);
        m_freeSlots.erase(slot);
    } else {
        m_freeSlots.insert(slot);
    }
    info = SlotInfo{c.seq, c.copy, state};
    m_committedSeq = c.seq;
}

const TableStore::Row& TableStoreImpl::insert(const RowValues& values)
{
    checkWritable();
    const FileLockGuard commit(*m_dat, File::Lock::Commit, true); // readers wait for a whole change
    std::vector<NewDocument> docs;
    RowValues checked = checkValues(values, nullptr, &docs);
    if (m_highestId == std::numeric_limits<qint64>::max())
        throw EDatabaseError(QStringLiteral("Table '%1' has no row identifiers left").arg(fileNameOf(m_paths.dat)));
    const qint64 id = m_highestId + 1;
    checked.last() = QVariant::fromValue(id);
    const quint32 slot = m_freeSlots.empty() ? quint32(m_slots.size()) : *m_freeSlots.begin();
    if (slot == std::numeric_limits<quint32>::max())
        throw EDatabaseError(QStringLiteral("Table '%1' cannot hold more rows").arg(fileNameOf(m_paths.dat)));
    writeDocuments(docs, checked);
    const qint64 previousId = m_highestId;
    m_highestId = id; // the copy records it
    Commit c;
    try {
        c = commitCopy(slot, kStateRow, &checked);
    } catch (...) {
        m_highestId = previousId;
        for (const NewDocument& doc : docs)
            releaseBlocks(doc.firstBlock, doc.blocks);
        throw;
    }
    noteCommit(slot, c, kStateRow);
    if (m_bySlot.size() < m_slots.size())
        m_bySlot.resize(m_slots.size());
    Row& row = m_bySlot[slot];
    row = Row{slot, PackedRow(checked)};
    ++m_liveRows;
    return row;
}

std::vector<TableStore::Row> TableStoreImpl::insertAll(const std::vector<RowValues>& rows)
{
    checkWritable();
    if (rows.empty())
        return {};
    const FileLockGuard commit(*m_dat, File::Lock::Commit, true); // readers wait for the whole batch
    std::vector<RowValues> checked;
    std::vector<std::vector<NewDocument>> docs(rows.size());
    checked.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        checked.push_back(checkValues(rows[i], nullptr, &docs[i]));
    if (m_highestId > std::numeric_limits<qint64>::max() - qint64(rows.size()))
        throw EDatabaseError(QStringLiteral("Table '%1' has no row identifiers left").arg(fileNameOf(m_paths.dat)));
    const quint32 first = quint32(m_slots.size());
    if (quint64(first) + rows.size() >= std::numeric_limits<quint32>::max())
        throw EDatabaseError(QStringLiteral("Table '%1' cannot hold more rows").arg(fileNameOf(m_paths.dat)));
    const auto releaseAll = [&] {
        for (const auto& rowDocs : docs)
            for (const NewDocument& doc : rowDocs)
                releaseBlocks(doc.firstBlock, doc.blocks);
    };
    // The documents first, all synced at once.
    try {
        bool wrote = false;
        for (size_t i = 0; i < rows.size(); ++i)
            wrote = placeDocuments(docs[i], checked[i]) || wrote;
        if (wrote)
            m_blb->sync();
    } catch (...) {
        releaseAll();
        throw;
    }
    // Then every new slot, copy 0 of each, with one sequence number and the count after the
    // batch; the sync of .dat commits them all.
    const qint64 previousId = m_highestId;
    for (size_t i = 0; i < rows.size(); ++i)
        checked[i].last() = QVariant::fromValue(previousId + 1 + qint64(i));
    const quint64 seq = m_nextSeq++;
    const quint32 slotCount = first + quint32(rows.size());
    const int copySize = m_header.copySize;
    const qint64 start = slotOffset(first);
    try {
        const size_t slotsPerWrite = std::max<size_t>(1, size_t(4 << 20) / size_t(2 * copySize));
        for (size_t i = 0; i < rows.size(); i += slotsPerWrite) {
            const size_t n = std::min(slotsPerWrite, rows.size() - i);
            QByteArray bytes;
            bytes.reserve(qsizetype(n) * 2 * copySize);
            for (size_t k = i; k < i + n; ++k) {
                bytes += encodeCopy(m_header.schema, copySize, seq, first + quint32(k), kStateBatchRow,
                                    previousId + qint64(rows.size()), slotCount, &checked[k]);
                bytes += QByteArray(copySize, '\0');
            }
            m_dat->write(start + qint64(i) * 2 * copySize, bytes);
        }
        m_dat->sync();
    } catch (const EDatabaseError&) {
        wipeAfterFailure(true, start, 0);
        releaseAll();
        throw;
    }
    m_highestId = previousId + qint64(rows.size());
    m_bySlot.resize(size_t(slotCount));
    std::vector<Row> stored;
    stored.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const quint32 slot = first + quint32(i);
        noteCommit(slot, Commit{seq, 0}, kStateRow);
        m_bySlot[slot] = Row{slot, PackedRow(checked[i])};
        stored.push_back(m_bySlot[slot]);
    }
    m_liveRows += qsizetype(rows.size());
    markBatchWhole(first);
    return stored;
}

// The batch is whole on disk. A plain copy of its first row, written after it, marks it so for
// good: from then on a slot of the batch without its copy is damage, never a batch cut short,
// so a damaged sector cannot quietly take the batch's rows with it. The rows stand whether or
// not the mark gets there; a mark that fails is wiped like any failed copy.
void TableStoreImpl::markBatchWhole(quint32 first)
{
    const int copySize = m_header.copySize;
    const quint64 seq = m_nextSeq++;
    const qint64 offset = slotOffset(first) + copySize;
    const RowValues firstRow = m_bySlot[first].values.unpacked();
    try {
        m_dat->write(offset, encodeCopy(m_header.schema, copySize, seq, first, kStateRow, m_highestId,
                                        quint32(m_slots.size()), &firstRow));
        m_dat->sync();
    } catch (const EDatabaseError&) {
        wipeAfterFailure(false, offset, copySize);
        return;
    }
    noteCommit(first, Commit{seq, 1}, kStateRow);
}

const TableStore::Row& TableStoreImpl::update(quint32 slot, const RowValues& values)
{
    checkWritable();
    const FileLockGuard commit(*m_dat, File::Lock::Commit, true); // readers wait for a whole change
    const Row& old = liveRow(slot, "update");
    std::vector<NewDocument> docs;
    RowValues checked = checkValues(values, &old, &docs);
    writeDocuments(docs, checked);
    Commit c;
    try {
        c = commitCopy(slot, kStateRow, &checked);
    } catch (...) {
        for (const NewDocument& doc : docs)
            releaseBlocks(doc.firstBlock, doc.blocks);
        throw;
    }
    noteCommit(slot, c, kStateRow);
    Row& row = m_bySlot[slot];
    releaseDocumentsOf(row.values, &checked);
    row.values = PackedRow(checked);
    return row;
}

void TableStoreImpl::remove(quint32 slot)
{
    checkWritable();
    const FileLockGuard commit(*m_dat, File::Lock::Commit, true); // readers wait for a whole change
    liveRow(slot, "delete");
    const Commit c = commitCopy(slot, kStateDeleted, nullptr);
    noteCommit(slot, c, kStateDeleted);
    Row& row = m_bySlot[slot];
    releaseDocumentsOf(row.values, nullptr);
    row.values = PackedRow();
    --m_liveRows;
}

std::optional<std::vector<std::vector<quint32>>> TableStoreImpl::loadIndexOrder()
{
    auto idx = readIdx();
    if (!idx || idx->seq != m_committedSeq || idx->digest != m_digest || idx->rowCount != size_t(m_liveRows)
        || idx->indexes != m_header.schema.indexes)
        return std::nullopt;
    // Every list must name each live row exactly once.
    std::vector<quint32> seen(m_slots.size(), 0);
    quint32 round = 0;
    for (const auto& list : idx->order) {
        ++round;
        if (list.size() != size_t(m_liveRows))
            return std::nullopt;
        for (quint32 slot : list) {
            if (slot >= m_slots.size() || m_slots[slot].state != kStateRow || seen[slot] == round)
                return std::nullopt;
            seen[slot] = round;
        }
    }
    return std::move(idx->order);
}

void TableStoreImpl::saveIndexOrder(const std::vector<std::vector<quint32>>& order)
{
    if (m_readOnly)
        throw EDatabaseError(
            QStringLiteral("The table '%1' is open for reading only").arg(fileNameOf(m_paths.dat)));
    if (order.size() != size_t(m_header.schema.indexes.size()))
        throw EDatabaseError(QStringLiteral("Index order for '%1' has %2 lists; the table has %3 indexes")
                                 .arg(fileNameOf(m_paths.idx))
                                 .arg(order.size())
                                 .arg(m_header.schema.indexes.size()));
    for (const auto& list : order)
        if (list.size() != size_t(m_liveRows))
            throw EDatabaseError(QStringLiteral("Index order for '%1' does not list every row").arg(fileNameOf(m_paths.idx)));
    const FileLockGuard commit(*m_dat, File::Lock::Commit, true);
    writeIdxFile(*m_fs, m_paths.idx, m_header, IdxState{m_committedSeq, m_digest, quint32(size_t(m_liveRows))}, order);
}

} // namespace

std::unique_ptr<TableStore> TableStore::open(FileSystem& fs, const QString& datPath, Access access)
{
    auto store = std::make_unique<TableStoreImpl>(fs, datPath, access);
    store->load();
    return store;
}

bool TableStore::inUse(FileSystem& fs, const QString& datPath)
{
    const TablePaths paths = TablePaths::of(datPath);
    return writerLockHeld(fs, paths.dat) || writerLockHeld(fs, creationPaths(paths).dat);
}

bool TableStore::removeUnlessInUse(FileSystem& fs, const QStringList& paths)
{
    std::unique_ptr<File> dat;
    if (!paths.isEmpty() && fs.exists(paths[0])) {
        try {
            dat = fs.open(paths[0], FileSystem::OpenMode::ReadOnly);
        } catch (const EDatabaseError&) {
            // Unreadable: nobody can have it open as a table either.
        }
    }
    // Held while removing, so that no writer opens the files half-way through.
    if (dat && dat->lock(File::Lock::Writer, false, false) == File::LockResult::Busy)
        return false;
    // A table being created is in use by its creator.
    if (!paths.isEmpty() && writerLockHeld(fs, creationPaths(TablePaths::of(paths[0])).dat))
        return false;
    QStringList folders;
    for (const QString& p : paths) {
        fs.remove(p);
        if (!folders.contains(folderOf(p)))
            folders.append(folderOf(p));
    }
    // The removals are for good once this returns; a folder that cannot be synced is skipped
    // like a file that cannot be removed.
    for (const QString& folder : std::as_const(folders)) {
        try {
            fs.syncFolder(folder);
        } catch (const EDatabaseError&) {
        }
    }
    return true;
}

void TableStore::create(FileSystem& fs, const QString& datPath, const TableSchema& schema)
{
    createTableFiles(fs, TablePaths::of(datPath), schema);
}
