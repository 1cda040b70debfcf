/*
 * Reads a table's three files and judges what they hold, reading only. The .dat header is checked
 * for its magic number, checksum and version, and for a schema that agrees with its stored copy
 * size. The .blb and .idx headers are then checked against that header. scanDatHeader has to
 * succeed first, because its DatHeader supplies the schema, copy size and slot base that the other
 * scans rely on. Each finding goes to a ScanReporter, so the caller decides whether a finding
 * throws or is recorded. scanSlots reads the slot area in chunks, sometimes on two threads, and
 * merges what each piece learns of the newest writes. It then trims slots that an interrupted
 * append or batch left behind.
 */
#include "StoreScan.h"

#include "StoreFormat.h"

#include "platform/core/Exception.h"
#include "platform/table/Alongside.h"

#include <atomic>
#include <cstring>

using namespace StoreFormat;
using Kind = ScanReporter::Kind;

// Only the file name of path appears in the message. Unreadable picks the "is not readable"
// wording; every other kind, Note included, gets "is damaged".
EDatabaseError tableFileError(Kind kind, const QString& path, const QString& text)
{
    return EDatabaseError(QStringLiteral("Table file '%1' %2: %3")
                              .arg(fileNameOf(path),
                                   kind == Kind::Unreadable ? QStringLiteral("is not readable") : QStringLiteral("is damaged"),
                                   text));
}

void ThrowingReporter::report(Kind kind, TableFile file, const QString& text)
{
    // Returning here lets an open go on past notes such as an interrupted append, and past
    // anything about the index cache. The first Damage or Unreadable finding in .dat or .blb ends
    // the scan with an exception.
    if (kind == Kind::Note || file == TableFile::Idx)
        return;
    throw tableFileError(kind, m_paths[file], text);
}

namespace {

// Eight bytes at a time: an open asks this of the unused second copy of nearly every slot.
bool allZero(const char* p, qsizetype n)
{
    qsizetype i = 0;
    // Whole 8-byte words are loaded through memcpy, so p needs no alignment. For n = 20 this loop
    // covers bytes 0 to 15 and the tail loop covers bytes 16 to 19.
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, sizeof word);
        if (word != 0)
            return false;
    }
    for (; i < n; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

// True when a .blb or .idx header names the same table with the same properties.
bool sameTable(const char* p, const DatHeader& dat)
{
    const TableProperties& props = dat.schema.properties;
    // fromRawData wraps the header bytes without copying them. Only the table id, the locale, the
    // user version pair and the two block sizes are compared; the format version is checked by
    // each caller.
    return QByteArray::fromRawData(p + kTableIdOffset, kTableIdSize) == dat.tableId
        && get<qint32>(p + kLocaleOffset) == props.localeId
        && get<quint16>(p + kUserMajorOffset) == props.userMajorVersion
        && get<quint16>(p + kUserMinorOffset) == props.userMinorVersion
        && get<quint32>(p + kIndexPageSizeOffset) == quint32(props.indexPageSize)
        && get<quint32>(p + kBlobBlockSizeOffset) == quint32(props.blobBlockSize);
}

// Checks one copy; a row's values are decoded into values (which the caller keeps only for
// the slot's winner).
ScannedCopy scanCopy(const char* p, qsizetype available, const DatHeader& header, quint32 slot, PackedRow::Builder& values)
{
    ScannedCopy c;
    const int size = header.copySize;
    // available counts the bytes read from p onwards. At zero or less, the copy lies wholly past
    // the data read and stays Absent with seq 0.
    if (available <= 0)
        return c;
    if (available < size) {
        c.state = ScannedCopy::State::Torn;
        c.problem = ScannedCopy::Problem::EndsInside;
        // A partial copy still reports its first 8 bytes as seq when that many were read, so
        // copyText can name the write it held; with fewer than 8 bytes, seq stays 0.
        c.seq = available >= 8 ? get<quint64>(p) : 0;
        return c;
    }
    // A copy never written (the second copy of an appended slot) is zeros.
    if (allZero(p, size)) {
        c.state = ScannedCopy::State::Empty;
        return c;
    }
    c.seq = get<quint64>(p + kCopySeqOffset);
    // The last kCopyTrailerSize bytes hold a CRC-32C over everything before them. The result is
    // kept even when the copy proves torn for another reason, because the checker tells a torn
    // write from other damage by a failing checksum.
    c.checksumHolds = get<quint32>(p + size - kCopyTrailerSize) == crc32c(p, size - kCopyTrailerSize);
    // Torn is the default from here on; only the last branch makes the copy Valid.
    c.state = ScannedCopy::State::Torn;
    const quint32 ownSlot = get<quint32>(p + kCopySlotOffset);
    const quint32 state = get<quint32>(p + kCopyStateOffset);
    const qint64 highestId = get<qint64>(p + kCopyHighestIdOffset);
    const quint32 slotCount = get<quint32>(p + kCopySlotCountOffset);
    if (!c.checksumHolds) {
        c.problem = ScannedCopy::Problem::Checksum;
    } else if (c.seq == 0 || ownSlot != slot || (state != kStateRow && state != kStateDeleted && state != kStateBatchRow)
               || highestId < 0 || slot >= slotCount) {
        // The checksum holds, but the header contradicts the copy's place: seq 0, another slot, an
        // unknown state, a negative id, or this slot at or past its own slot count. The slot and
        // state it names are kept in slotCount and rowState for copyText.
        c.problem = ScannedCopy::Problem::Header;
        c.slotCount = ownSlot;
        c.rowState = state;
    } else if (state != kStateDeleted && !decodeRow(header.schema, p + kCopyPayloadOffset, values)) {
        // A deleted copy has no payload to decode. A row or batch row must decode under this
        // schema into the builder the caller passed, and the caller keeps that builder's values
        // only for the winner.
        c.problem = ScannedCopy::Problem::Values;
    } else {
        c.state = ScannedCopy::State::Valid;
        // A batch row is stored as kStateRow with batch set, so later code tests rowState against
        // kStateRow alone.
        c.rowState = state == kStateDeleted ? kStateDeleted : kStateRow;
        c.batch = state == kStateBatchRow;
        c.slotCount = slotCount;
        c.highestId = highestId;
    }
    return c;
}

// The newest write seen, and the newest one before it (for a batch: the table as it was
// before), over the valid copies seen.
struct WriteTracker
{
    struct Write
    {
        // Zero stands for no write seen, which no valid copy carries, since scanCopy rejects seq
        // 0.
        quint64 seq = 0;
        // The table's slot count as this write recorded it.
        quint32 slotCount = 0;
        bool batch = false;
    } newest, previous;
    // Largest RecordID recorded by any valid copy, whatever its sequence number.
    qint64 highestId = 0;

    // Keeps the two highest distinct sequence numbers. With newest 9 and previous 5, adding 12
    // gives 12 and 9, adding 7 gives 9 and 7, and adding 9 again or 3 changes nothing. Repeats are
    // common: both copies of a slot, or every slot of a batch, can carry one seq.
    void add(const Write& w)
    {
        if (w.seq > newest.seq) {
            previous = newest;
            newest = w;
        } else if (w.seq < newest.seq && w.seq > previous.seq) {
            previous = w;
        }
    }
    // The union's top two distinct writes are always among each side's top two, so merging the
    // other tracker's newest and previous is enough. Per-thread and per-chunk results combine this
    // way.
    void add(const WriteTracker& other)
    {
        add(other.newest);
        add(other.previous);
        highestId = std::max(highestId, other.highestId);
    }
};

// Slots a thread takes at a time; a chunk of fewer than two pieces is not worth a second thread.
constexpr qint64 kSlotsForAThread = 1024;

// Slots of one chunk of .dat as read: checks both copies of each and keeps the winner's values.
struct SlotRange
{
    // Start of the chunk as read; firstSlot's copy 0 is at offset 0.
    const char* bytes;
    // Bytes actually held, which can be fewer than the chunk asked for at the file's end; scanCopy
    // gets size - at to notice that.
    qsizetype size;
    const DatHeader& header;
    // Absolute number of the chunk's first slot, which each copy must name as its own.
    quint32 firstSlot;
    ScannedSlot* scanned; // of firstSlot onwards

    // Slots begin to end (counted in the chunk); what they tell of the writes.
    WriteTracker scan(qint64 begin, qint64 end) const
    {
        WriteTracker writes;
        // One builder per copy, so both copies of a slot can be decoded before the winner is
        // known; the same two builders serve every slot of the range.
        PackedRow::Builder values[2] = {PackedRow::Builder(header.schema.fields.size()),
                                        PackedRow::Builder(header.schema.fields.size())};
        const qint64 copySize = header.copySize;
        for (qint64 k = begin; k < end; ++k) {
            const quint32 slot = firstSlot + quint32(k);
            // Each k is written by one call only, so two threads scanning different pieces never
            // touch the same ScannedSlot.
            ScannedSlot& s = scanned[k];
            for (int c = 0; c < 2; ++c) {
                // Copies lie side by side: slot k's copy c starts at k*2*copySize + c*copySize.
                // With copySize 100, slot 3's copy 1 starts at byte 700.
                const qint64 at = k * 2 * copySize + c * copySize;
                s.copies[c] = scanCopy(bytes + at, size - at, header, slot, values[c]);
                const ScannedCopy& copy = s.copies[c];
                if (copy.state != ScannedCopy::State::Valid)
                    continue;
                writes.add(WriteTracker::Write{copy.seq, copy.slotCount, copy.batch});
                writes.highestId = std::max(writes.highestId, copy.highestId);
            }
            const ScannedCopy* cs = s.copies;
            // Copy 0 wins ties on seq. With neither copy valid, winner stays -1.
            if (cs[0].state == ScannedCopy::State::Valid && (cs[1].state != ScannedCopy::State::Valid || cs[0].seq >= cs[1].seq))
                s.winner = 0;
            else if (cs[1].state == ScannedCopy::State::Valid)
                s.winner = 1;
            // Only a winning row keeps values; a winning deleted copy leaves values
            // default-constructed.
            if (s.winner >= 0 && cs[s.winner].rowState == kStateRow)
                s.values = values[s.winner].finish();
        }
        return writes;
    }
};

} // namespace

std::optional<DatHeader> scanDatHeader(File& file, ScanReporter& reporter)
{
    // Reports the finding and yields nullopt in one step, so each failure below is a single
    // return.
    const auto fail = [&reporter](Kind kind, const QString& text) {
        reporter.report(kind, TableFile::Dat, text);
        return std::nullopt;
    };
    // The fixed part is read first because the schema length it holds decides how much more to
    // read. A wrong magic number counts as Unreadable; a short file with the right magic number
    // counts as Damage.
    const QByteArray fixed = file.read(0, kDatSchemaOffset);
    if (fixed.size() < kMagicSize || std::memcmp(fixed.constData(), kDatMagic, kMagicSize) != 0)
        return fail(Kind::Unreadable, QStringLiteral("not a Ferngrove table (wrong magic number)"));
    if (fixed.size() < kDatSchemaOffset)
        return fail(Kind::Damage, QStringLiteral("the file ends inside its header"));
    const char* p = fixed.constData();
    const quint32 schemaLength = get<quint32>(p + kDatSchemaLengthOffset);
    // The length is capped before it sizes a read, so a damaged length cannot ask for a huge
    // buffer.
    if (schemaLength > quint32(kMaxSchemaLength))
        return fail(Kind::Damage, QStringLiteral("the header is not readable"));
    const qsizetype crcAt = kDatSchemaOffset + qsizetype(schemaLength);
    // The header is read again whole, because the CRC that follows the schema covers the fixed
    // part and the schema together. With schema length 300, the CRC sits at kDatSchemaOffset +
    // 300, and the read asks for kCrcSize bytes more.
    const QByteArray whole = file.read(0, crcAt + kCrcSize);
    if (whole.size() < crcAt + kCrcSize)
        return fail(Kind::Damage, QStringLiteral("the file ends inside its header"));
    if (get<quint32>(whole.constData() + crcAt) != crc32c(whole.constData(), crcAt))
        return fail(Kind::Damage, QStringLiteral("the header fails its checksum"));
    // The version is checked only after the checksum, so a damaged header is reported as damage
    // rather than as another format.
    const quint32 version = get<quint32>(p + kVersionOffset);
    if (version != kFormatVersion)
        return fail(Kind::Unreadable,
                    QStringLiteral("format version %1; this program reads version %2").arg(version).arg(kFormatVersion));
    DatHeader dat;
    if (!decodeSchema(whole.mid(kDatSchemaOffset, qsizetype(schemaLength)), &dat.schema))
        return fail(Kind::Damage, QStringLiteral("the table definition is not readable"));
    TableProperties& props = dat.schema.properties;
    props.localeId = get<qint32>(p + kLocaleOffset);
    props.userMajorVersion = get<quint16>(p + kUserMajorOffset);
    props.userMinorVersion = get<quint16>(p + kUserMinorOffset);
    props.indexPageSize = int(get<quint32>(p + kIndexPageSizeOffset));
    props.blobBlockSize = int(get<quint32>(p + kBlobBlockSizeOffset));
    props.lastAutoIncValue = get<qint64>(p + kDatLastAutoIncOffset);
    props.encrypted = false;
    dat.tableId = QByteArray(p + kTableIdOffset, kTableIdSize);
    // slotBase and copySize are taken from the file, but accepted only below. slotBase must equal
    // the header's end rounded up to kDatHeaderAlign, and copySize must equal what the decoded
    // schema implies, so slot offsets computed later agree with the schema.
    dat.slotBase = get<quint32>(p + kHeaderSizeOffset);
    dat.copySize = int(get<quint32>(p + kDatCopySizeOffset));
    // Non-zero flags count as damage too, as does any property that propertiesProblem objects to.
    if (!propertiesProblem(props).isEmpty() || get<quint32>(p + kDatFlagsOffset) != 0
        || dat.slotBase != alignUp(crcAt + kCrcSize, kDatHeaderAlign) || dat.copySize != copySize(dat.schema))
        return fail(Kind::Damage, QStringLiteral("the header is not readable"));
    return dat;
}

DatHeader readDatHeader(File& dat, const QString& datPath)
{
    ThrowingReporter reporter(TablePaths::of(datPath));
    // Every path on which scanDatHeader returns nothing reports Unreadable or Damage for .dat, and
    // this reporter throws on those, so the dereference always has a value.
    return *scanDatHeader(dat, reporter);
}

std::optional<qint64> scanBlbHeader(File* file, const DatHeader& dat, ScanReporter& reporter)
{
    const auto damage = [&reporter](const QString& text) {
        reporter.report(Kind::Damage, TableFile::Blb, text);
        return std::nullopt;
    };
    if (!file)
        return damage(QStringLiteral("the document file is missing"));
    const QByteArray h = file->read(0, kBlbHeaderUsed);
    if (h.size() < kMagicSize || std::memcmp(h.constData(), kBlbMagic, kMagicSize) != 0)
        return damage(QStringLiteral("not a document file (wrong magic number)"));
    if (h.size() < kBlbHeaderUsed)
        return damage(QStringLiteral("the file ends inside its header"));
    // The header CRC covers the bytes before kBlbHeaderCrcOffset.
    if (get<quint32>(h.constData() + kBlbHeaderCrcOffset) != crc32c(h.constData(), kBlbHeaderCrcOffset))
        return damage(QStringLiteral("the header fails its checksum"));
    if (get<quint32>(h.constData() + kVersionOffset) != kFormatVersion
        || get<quint32>(h.constData() + kHeaderSizeOffset) != quint32(kBlbDataOffset))
        return damage(QStringLiteral("the header is not readable"));
    if (!sameTable(h.constData(), dat))
        return damage(QStringLiteral("the file belongs to another table"));
    // The whole file size is returned so the caller can count the data blocks after
    // kBlbDataOffset.
    return file->size();
}

std::optional<IdxContent> scanIdx(File* file, const DatHeader& dat, ScanReporter& reporter)
{
    // Each problem found before the lists are decoded is only a Note, since the cache is rebuilt
    // on open; ThrowingReporter ignores anything about .idx in any case.
    const auto unusable = [&reporter](const QString& why) {
        reporter.report(Kind::Note, TableFile::Idx, QStringLiteral("the index cache %1; it is rebuilt when the table opens").arg(why));
        return std::nullopt;
    };
    if (!file)
        return unusable(QStringLiteral("is missing"));
    QByteArray b;
    try {
        // The whole file is read at once because its CRC is its last kCrcSize bytes and covers
        // everything before them. A read error becomes a note instead of an exception.
        b = file->read(0, file->size());
    } catch (const EDatabaseError& e) {
        return unusable(QStringLiteral("cannot be read (%1)").arg(e.message()));
    }
    const char* p = b.constData();
    if (b.size() < kMagicSize || std::memcmp(p, kIdxMagic, kMagicSize) != 0)
        return unusable(QStringLiteral("has no index file's magic number"));
    if (b.size() < kIdxFixedSize + kCrcSize || get<quint32>(p + b.size() - kCrcSize) != crc32c(p, b.size() - kCrcSize))
        return unusable(QStringLiteral("fails its checksum (a write cut short)"));
    // The header size field must equal the file's length as read, so an appended or cut file fails
    // here.
    if (get<quint32>(p + kVersionOffset) != kFormatVersion || get<quint32>(p + kHeaderSizeOffset) != quint32(b.size()))
        return unusable(QStringLiteral("has a header this program does not read"));
    if (!sameTable(p, dat))
        return unusable(QStringLiteral("belongs to another table"));
    // The checksum holds from here: what it says was written by the engine.
    IdxContent idx;
    idx.seq = get<quint64>(p + kIdxSeqOffset);
    idx.digest = get<quint64>(p + kIdxDigestOffset);
    idx.rowCount = get<quint32>(p + kIdxRowCountOffset);
    const quint32 count = get<quint32>(p + kIdxIndexCountOffset);
    Reader r(p + kIdxFixedSize, b.size() - kIdxFixedSize - kCrcSize);
    // Each index is stored as its definition, then a u32 count n, then n little-endian u32 slot
    // numbers. The loop stops at the first read that fails.
    for (quint32 i = 0; i < count && r.ok(); ++i) {
        idx.indexes.append(readIndexDef(r));
        const quint32 n = r.u32();
        // n is checked against the file size before the vector is sized, so a wild count cannot
        // allocate a huge list. skip then moves past the list, and pos() afterwards points just
        // past it.
        if (!r.ok() || qint64(n) * 4 > b.size() || !r.skip(qsizetype(n) * 4))
            break;
        std::vector<quint32> list(n);
        if (n > 0) // an empty list has no buffer to copy into
            qFromLittleEndian<quint32>(p + kIdxFixedSize + r.pos() - qsizetype(n) * 4, n, list.data());
        idx.order.push_back(std::move(list));
    }
    // This is Damage rather than a note, because the checksum holds and yet the lists do not
    // parse. Trailing bytes, or fewer lists than the stored count, fail here too.
    if (!r.ok() || !r.atEnd() || idx.order.size() != count) {
        reporter.report(Kind::Damage, TableFile::Idx,
                        QStringLiteral("the index cache passes its checksum but its lists cannot be read"));
        return std::nullopt;
    }
    return idx;
}

SlotScan scanSlots(File& dat, const DatHeader& header, ScanReporter& reporter)
{
    SlotScan scan;
    const qint64 copySize = header.copySize;
    const qint64 slotSize = 2 * copySize;
    const qint64 datSize = dat.size();
    // A file shorter than its own slot base has no slot area, and the scan stays empty.
    if (datSize < header.slotBase) {
        reporter.report(Kind::Damage, TableFile::Dat, QStringLiteral("the file ends inside its header"));
        return scan;
    }
    // Rounds up, so a trailing partial slot still gets an entry, whose copies are then found Torn
    // or Absent. For 1050 bytes after slotBase with 200-byte slots, the result is 6 slots.
    const qint64 slotsInFile = (datSize - header.slotBase + slotSize - 1) / slotSize;
    // Slot numbers are quint32, so a longer file cannot be numbered.
    if (slotsInFile > qint64(std::numeric_limits<quint32>::max())) {
        reporter.report(Kind::Damage, TableFile::Dat, QStringLiteral("the file is too long to be a table"));
        return scan;
    }
    scan.all.resize(size_t(slotsInFile));
    // Slots per chunk, so each read is near 4 MiB; it is at least one slot even when a slot is
    // larger than that.
    const qint64 chunkSlots = std::max<qint64>(1, (4 << 20) / slotSize); // read about 4 MiB at a time
    WriteTracker writes;
    QByteArray chunk;
    for (qint64 first = 0; first < slotsInFile; first += chunkSlots) {
        const qint64 count = std::min(chunkSlots, slotsInFile - first);
        // The last chunk can ask past the file's end, since slotsInFile was rounded up; the range
        // uses the size chunk actually holds.
        dat.readInto(header.slotBase + first * slotSize, count * slotSize, chunk);
        const SlotRange whole{chunk.constData(), chunk.size(), header, quint32(first), scan.all.data() + first};
        // Each slot's copies are checked and decoded on their own, so a large chunk is shared
        // out in pieces between this thread and one more, each taking the next piece when done
        // with one (a busy second core then leaves the work to this one). The file is read here.
        if (count < 2 * kSlotsForAThread) {
            writes.add(whole.scan(0, count));
            continue;
        }
        // Both threads claim pieces with fetch_add, and the one that draws a start at or past
        // count stops, so each slot is scanned once.
        std::atomic<qint64> next{0};
        const auto work = [&next, &whole, count] {
            WriteTracker found;
            // With count 5000, pieces start at 0, 1024, 2048, 3072 and 4096, and the last one ends
            // at 5000.
            for (qint64 begin; (begin = next.fetch_add(kSlotsForAThread)) < count;)
                found.add(whole.scan(begin, std::min(count, begin + kSlotsForAThread)));
            return found;
        };
        WriteTracker second;
        // The third callable sets next to count; after that, no fetch_add can claim a piece.
        runAlongside([&] { second = work(); }, [&] { writes.add(work()); },
                     [&] { next = count; }); // nothing more for the other thread to start
        writes.add(second);
    }
    const WriteTracker::Write newest = writes.newest, previous = writes.previous;
    scan.highestId = writes.highestId;
    scan.newestSeq = newest.seq;
    // highestSeq keeps the newest seq even when the batch is dropped below, so that number is not
    // issued again.
    scan.highestSeq = newest.seq;
    quint32 expectedSlots = newest.slotCount; // as the newest write records them

    // A batch appends the slots from the count of the write before it up to its own count, one
    // copy each, all with its sequence number. It holds only when every one of them does: a
    // batch a crash cut short leaves the table as it was before it.
    bool batchCutShort = false;
    // Example: a batch with seq 40 grows the table from the previous write's 10 slots to 13. Slots
    // 10, 11 and 12 must each be won by a copy with seq 40 and the batch flag. If slot 12 is past
    // the file or won by another write, expectedSlots falls back to 10 and newestSeq to the
    // previous write's seq.
    if (newest.batch) {
        for (quint32 slot = previous.slotCount; slot < expectedSlots && !batchCutShort; ++slot) {
            const ScannedSlot* s = slot < scan.all.size() ? &scan.all[slot] : nullptr;
            // A slot past the file, a slot with no valid copy, or a slot whose winner is another
            // write or not a batch row breaks the batch.
            batchCutShort = !s || s->winner < 0 || s->copies[s->winner].seq != newest.seq || !s->copies[s->winner].batch;
        }
        if (batchCutShort) {
            expectedSlots = previous.slotCount;
            scan.newestSeq = previous.seq;
        }
    }
    // Slots past the ones the table has: an append or a batch that a crash cut short. They
    // lack a valid copy, or hold copies of the batch left out just now.
    quint32 present = quint32(scan.all.size());
    // Trailing slots past the expected count are dropped while they have no valid copy. When the
    // batch was dropped, they go whatever their copies hold. tailHasCopies records whether any
    // dropped slot still held a valid copy.
    while (present > expectedSlots && (batchCutShort || scan.all[present - 1].winner < 0)) {
        scan.tailHasCopies = scan.tailHasCopies || scan.all[present - 1].winner >= 0;
        --present;
    }
    // One dropped slot and several get different wording; last is the highest slot number the file
    // had.
    if (present < scan.all.size()) {
        const quint32 last = quint32(scan.all.size()) - 1;
        reporter.report(Kind::Note, TableFile::Dat,
                        present == last
                            ? QStringLiteral("row slot %1 was being added when a write stopped; the table opens without it")
                                  .arg(last)
                            : QStringLiteral("row slots %1 to %2 were being added when a write stopped; the table opens "
                                             "without them")
                                  .arg(present)
                                  .arg(last));
    }
    // The trim stopped at a slot past the count that holds a valid copy outside a dropped batch.
    // That is damage, and such slots are kept.
    if (present > expectedSlots)
        reporter.report(Kind::Damage, TableFile::Dat,
                        QStringLiteral("row slot %1 lies past the %2 slots that the newest write records")
                            .arg(present - 1)
                            .arg(expectedSlots));
    scan.all.resize(present);
    // Fewer slots than the newest write records means rows at the end are gone.
    if (present < expectedSlots)
        reporter.report(Kind::Damage, TableFile::Dat,
                        QStringLiteral("the file ends before its last rows: the newest write records %1 slots, %2 are "
                                       "readable")
                            .arg(expectedSlots)
                            .arg(present));
    // Each kept slot without a valid copy is damage, reported with both copies described.
    for (quint32 slot = 0; slot < present; ++slot) {
        const ScannedSlot& s = scan.all[slot];
        if (s.winner < 0)
            reporter.report(Kind::Damage, TableFile::Dat,
                            QStringLiteral("row slot %1 has no readable copy (copy 0 %2, copy 1 %3)")
                                .arg(slot)
                                .arg(copyText(s.copies[0]), copyText(s.copies[1])));
    }
    return scan;
}

QString copyText(const ScannedCopy& c)
{
    switch (c.state) {
    case ScannedCopy::State::Absent: return QStringLiteral("absent");
    case ScannedCopy::State::Empty: return QStringLiteral("never written");
    case ScannedCopy::State::Valid: return QStringLiteral("valid");
    case ScannedCopy::State::Torn:
        switch (c.problem) {
        case ScannedCopy::Problem::EndsInside: return QStringLiteral("the file ends inside it");
        case ScannedCopy::Problem::Checksum: return QStringLiteral("fails its checksum");
        case ScannedCopy::Problem::Header:
            // For a Header problem, slotCount and rowState hold the slot and the state the copy
            // names.
            return QStringLiteral("passes its checksum but names slot %1, state %2, write %3").arg(c.slotCount).arg(c.rowState).arg(c.seq);
        case ScannedCopy::Problem::Values: return QStringLiteral("passes its checksum but its values are not a row of this table");
        // scanCopy never leaves a Torn copy with problem None; the empty string below covers it.
        case ScannedCopy::Problem::None: break;
        }
        return {};
    }
    return {};
}
