/*
 * Writes and checks the three files of one table: the .dat header with the encoded schema and
 * properties ahead of the row slots, the .blb header for documents, and the .idx file that caches
 * each index's row order. putCommon writes the same identity fields (random table id, locale, user
 * version, page and block sizes) into every header, and sameTable compares them, so a .blb or .idx
 * is only accepted beside the .dat it was created with. Each header and each row copy ends in a
 * crc32c over the bytes before it. createTableFiles completes and checks the schema, builds all
 * three files in memory, then creates them while holding the .dat's locks. readIdxFile treats any
 * fault as "no cache" rather than an error.
 */
#include "StoreFiles.h"

#include "StoreFormat.h"

#include "platform/core/Exception.h"

#include <QRandomGenerator>

using namespace StoreFormat;

namespace {

// Only the file name goes into the message, never the folder.
[[noreturn]] void damaged(const QString& path, const QString& why)
{
    throw EDatabaseError(QStringLiteral("Table file '%1' is damaged: %2").arg(fileNameOf(path), why));
}

[[noreturn]] void notATable(const QString& path)
{
    throw EDatabaseError(QStringLiteral("Table file '%1' is not a Ferngrove table").arg(fileNameOf(path)));
}

// v & (v - 1) clears the lowest set bit, so it is zero only when one bit is set: 512 & 511 is 0,
// while 96 & 95 is 64; v > 0 rules out zero and negatives.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Empty when the properties can be stored and used.
QString propertiesProblem(const TableProperties& p)
{
    // The checks run in order and the first failure is the one reported; the same function vets
    // properties on creation and when a header is read.
    if (p.encrypted)
        return QStringLiteral("encrypted tables are not supported");
    // 512 passes; 100 fails as not a power of two; 32 is a power of two but below 64.
    if (!isPowerOfTwo(p.blobBlockSize) || p.blobBlockSize < 64 || p.blobBlockSize > 65536)
        return QStringLiteral("the document block size must be a power of two from 64 to 65536");
    if (p.indexPageSize < 256 || p.indexPageSize > 65536)
        return QStringLiteral("the index page size must be from 256 to 65536");
    // putCommon stores these as quint16, so only 0 to 65535 survive the round trip.
    if (p.userMajorVersion < 0 || p.userMajorVersion > 0xffff || p.userMinorVersion < 0 || p.userMinorVersion > 0xffff)
        return QStringLiteral("the user version numbers must be from 0 to 65535");
    // -1 means the engine picks the value; anything lower cannot be stored meaningfully.
    if (p.lastAutoIncValue < -1)
        return QStringLiteral("the last auto-increment value must be -1 or more");
    return {};
}

// h must already be long enough to hold every common offset; the values are narrowed without
// checks, so propertiesProblem must have passed first.
void putCommon(QByteArray& h, const char* magic, quint32 headerSize, const DatHeader& dat)
{
    char* p = h.data();
    std::memcpy(p + kMagicOffset, magic, kMagicSize);
    put<quint32>(p + kVersionOffset, kFormatVersion);
    put<quint32>(p + kHeaderSizeOffset, headerSize);
    std::memcpy(p + kTableIdOffset, dat.tableId.constData(), kTableIdSize);
    const TableProperties& props = dat.schema.properties;
    put<qint32>(p + kLocaleOffset, props.localeId);
    put<quint16>(p + kUserMajorOffset, quint16(props.userMajorVersion));
    put<quint16>(p + kUserMinorOffset, quint16(props.userMinorVersion));
    put<quint32>(p + kIndexPageSizeOffset, quint32(props.indexPageSize));
    put<quint32>(p + kBlobBlockSizeOffset, quint32(props.blobBlockSize));
}

// True when a .blb or .idx header names the same table with the same properties.
bool sameTable(const char* p, const DatHeader& dat)
{
    // Compares the stored bytes with the .dat's values field by field; the table id is compared as
    // raw bytes.
    const TableProperties& props = dat.schema.properties;
    return QByteArray::fromRawData(p + kTableIdOffset, kTableIdSize) == dat.tableId
        && get<qint32>(p + kLocaleOffset) == props.localeId
        && get<quint16>(p + kUserMajorOffset) == props.userMajorVersion
        && get<quint16>(p + kUserMinorOffset) == props.userMinorVersion
        && get<quint32>(p + kIndexPageSizeOffset) == quint32(props.indexPageSize)
        && get<quint32>(p + kBlobBlockSizeOffset) == quint32(props.blobBlockSize);
}

// Rounds v up to a multiple of a: v = 1000, a = 512 gives 1511 / 512 = 2, so 1024; a value already
// a multiple stays as it is.
qint64 alignUp(qint64 v, qint64 a) { return (v + a - 1) / a * a; }

// The header is exactly slotBase bytes, so the first slot starts right after it; slotBase must
// leave room for the schema and its checksum, which createTableFiles sees to.
QByteArray encodeDatHeader(const DatHeader& dat)
{
    const QByteArray schema = encodeSchema(dat.schema);
    QByteArray h(qsizetype(dat.slotBase), '\0');
    putCommon(h, kDatMagic, quint32(dat.slotBase), dat);
    char* p = h.data();
    put<quint32>(p + kDatFlagsOffset, 0);
    put<quint32>(p + kDatCopySizeOffset, quint32(dat.copySize));
    put<qint64>(p + kDatLastAutoIncOffset, dat.schema.properties.lastAutoIncValue);
    put<quint32>(p + kDatSchemaLengthOffset, quint32(schema.size()));
    std::memcpy(p + kDatSchemaOffset, schema.constData(), size_t(schema.size()));
    // The checksum covers the fixed part and the schema; the zero padding after it up to slotBase
    // is not covered, and readDatHeader recomputes over the same span.
    put<quint32>(p + kDatSchemaOffset + schema.size(), crc32c(p, kDatSchemaOffset + schema.size()));
    return h;
}

// The .blb header has a fixed size and no variable part, so its checksum sits at a fixed offset.
QByteArray encodeBlbHeader(const DatHeader& dat)
{
    QByteArray h(kBlbDataOffset, '\0');
    putCommon(h, kBlbMagic, kBlbDataOffset, dat);
    put<quint32>(h.data() + kBlbHeaderCrcOffset, crc32c(h.constData(), kBlbHeaderCrcOffset));
    return h;
}

// The body is written first (per index: its definition, the entry count, then the slots as
// little-endian u32), and only then the fixed header, because the header records the total file
// length.
QByteArray encodeIdx(const DatHeader& dat, const IdxState& state, const std::vector<std::vector<quint32>>& order)
{
    Writer w;
    qsizetype entries = 0;
    for (const auto& list : order)
        entries += qsizetype(list.size());
    w.bytes = QByteArray(kIdxFixedSize, '\0');
    w.bytes.reserve(kIdxFixedSize + 4 * entries + 1024 * dat.schema.indexes.size());
    for (qsizetype i = 0; i < dat.schema.indexes.size(); ++i) {
        writeIndexDef(w, dat.schema.indexes[i]);
        // order holds one list per schema index, matched by position.
        const auto& list = order[size_t(i)];
        w.u32(quint32(list.size()));
        const qsizetype at = w.bytes.size();
        w.bytes.resize(at + 4 * qsizetype(list.size()));
        if (!list.empty())
            qToLittleEndian<quint32>(list.data(), qsizetype(list.size()), w.bytes.data() + at);
    }
    QByteArray& b = w.bytes;
    // The header-size field holds the whole file length including the trailing checksum;
    // readIdxFile rejects a file whose length differs.
    putCommon(b, kIdxMagic, quint32(b.size() + kCrcSize), dat);
    put<quint64>(b.data() + kIdxSeqOffset, state.seq);
    put<quint64>(b.data() + kIdxDigestOffset, state.digest);
    put<quint32>(b.data() + kIdxRowCountOffset, state.rowCount);
    put<quint32>(b.data() + kIdxIndexCountOffset, quint32(dat.schema.indexes.size()));
    // The checksum is appended last, over every byte before it, so all header fields must already
    // be in place.
    w.u32(crc32c(b));
    return b;
}

} // namespace

// With no slash, lastIndexOf gives -1 and mid(0) returns the whole path.
QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// Checks run from cheapest to most specific: magic (else not a table), fixed length, schema
// length, checksum, version, schema decoding, then consistency of the derived fields.
DatHeader readDatHeader(File& file, const QString& path)
{
    const QByteArray fixed = file.read(0, kDatSchemaOffset);
    if (fixed.size() < kMagicSize || std::memcmp(fixed.constData(), kDatMagic, kMagicSize) != 0)
        notATable(path);
    if (fixed.size() < kDatSchemaOffset)
        damaged(path, QStringLiteral("it ends inside its header"));
    const char* p = fixed.constData();
    const quint32 version = get<quint32>(p + kVersionOffset);
    const quint32 schemaLength = get<quint32>(p + kDatSchemaLengthOffset);
    // Bounding the length before the second read keeps a damaged field from asking for a huge
    // read.
    if (schemaLength > quint32(kMaxSchemaLength))
        damaged(path, QStringLiteral("its header is not readable"));
    const QByteArray whole = file.read(0, kDatSchemaOffset + qint64(schemaLength) + kCrcSize);
    if (whole.size() < kDatSchemaOffset + qsizetype(schemaLength) + kCrcSize)
        damaged(path, QStringLiteral("it ends inside its header"));
    const qsizetype crcAt = kDatSchemaOffset + qsizetype(schemaLength);
    if (get<quint32>(whole.constData() + crcAt) != crc32c(whole.constData(), crcAt))
        damaged(path, QStringLiteral("its header fails its checksum"));
    // The version is judged only after the checksum passes, so damage is not reported as a wrong
    // version.
    if (version != kFormatVersion)
        throw EDatabaseError(QStringLiteral("Table file '%1' has format version %2; this program reads version %3")
                                 .arg(fileNameOf(path))
                                 .arg(version)
                                 .arg(kFormatVersion));
    DatHeader dat;
    if (!decodeSchema(whole.mid(kDatSchemaOffset, qsizetype(schemaLength)), &dat.schema))
        damaged(path, QStringLiteral("its table definition is not readable"));
    TableProperties& props = dat.schema.properties;
    props.localeId = get<qint32>(p + kLocaleOffset);
    props.userMajorVersion = get<quint16>(p + kUserMajorOffset);
    props.userMinorVersion = get<quint16>(p + kUserMinorOffset);
    props.indexPageSize = int(get<quint32>(p + kIndexPageSizeOffset));
    props.blobBlockSize = int(get<quint32>(p + kBlobBlockSizeOffset));
    props.lastAutoIncValue = get<qint64>(p + kDatLastAutoIncOffset);
    // propertiesProblem refuses encrypted tables, so a readable header is never encrypted.
    props.encrypted = false;
    dat.tableId = QByteArray(p + kTableIdOffset, kTableIdSize);
    dat.slotBase = get<quint32>(p + kHeaderSizeOffset);
    dat.copySize = int(get<quint32>(p + kDatCopySizeOffset));
    // slotBase must be exactly what createTableFiles computes from the schema length, and copySize
    // must match the decoded schema; any mismatch means the header cannot be trusted.
    if (!propertiesProblem(props).isEmpty() || get<quint32>(p + kDatFlagsOffset) != 0
        || dat.slotBase != alignUp(crcAt + kCrcSize, kDatHeaderAlign) || dat.copySize != copySize(dat.schema))
        damaged(path, QStringLiteral("its header is not readable"));
    return dat;
}

// Returns the .blb's size once the header is known to belong to this table.
qint64 checkBlbHeader(File& file, const QString& path, const DatHeader& dat)
{
    const QByteArray h = file.read(0, kBlbHeaderUsed);
    if (h.size() < kMagicSize || std::memcmp(h.constData(), kBlbMagic, kMagicSize) != 0)
        notATable(path);
    if (h.size() < kBlbHeaderUsed)
        damaged(path, QStringLiteral("it ends inside its header"));
    if (get<quint32>(h.constData() + kBlbHeaderCrcOffset) != crc32c(h.constData(), kBlbHeaderCrcOffset))
        damaged(path, QStringLiteral("its header fails its checksum"));
    if (get<quint32>(h.constData() + kVersionOffset) != kFormatVersion
        || get<quint32>(h.constData() + kHeaderSizeOffset) != quint32(kBlbDataOffset))
        damaged(path, QStringLiteral("its header is not readable"));
    // The .dat name is made by dropping the last four characters and adding .dat, e.g. "t.blb"
    // gives "t.dat".
    if (!sameTable(h.constData(), dat))
        throw EDatabaseError(QStringLiteral("Table file '%1' belongs to another table than '%2'")
                                 .arg(fileNameOf(path), fileNameOf(path.left(path.size() - 4) + QLatin1String(".dat"))));
    return file.size();
}

// An unusable copy returns the default CopyHeader unchanged, with nothing read from it.
CopyHeader readCopyHeader(const char* p, int size, quint32 slot)
{
    CopyHeader h;
    // A copy never written (the second copy of an appended slot) is zeros: no checksum needed.
    if (get<quint64>(p + kCopySeqOffset) == 0)
        return h;
    // The checksum covers the copy up to its trailer; the stored slot must equal the slot read, so
    // a copy found at the wrong place is not taken.
    const int crcAt = size - kCopyTrailerSize;
    if (get<quint32>(p + crcAt) != crc32c(p, crcAt) || get<quint32>(p + kCopySlotOffset) != slot)
        return h;
    h.seq = get<quint64>(p + kCopySeqOffset);
    h.state = get<quint32>(p + kCopyStateOffset);
    h.highestId = get<qint64>(p + kCopyHighestIdOffset);
    h.slotCount = get<quint32>(p + kCopySlotCountOffset);
    // Valid needs a nonzero sequence, a row or deleted state, a non-negative highest id and a slot
    // inside the recorded slot count.
    h.valid = h.seq != 0 && (h.state == kStateRow || h.state == kStateDeleted) && h.highestId >= 0 && slot < h.slotCount;
    return h;
}

// Without values the payload area stays zero; the checksum is always written, so even such a copy
// passes readCopyHeader.
QByteArray encodeCopy(const TableSchema& schema, int size, quint64 seq, quint32 slot, quint32 state,
                      qint64 highestId, quint32 slotCount, const RowValues* values)
{
    QByteArray c(size, '\0');
    char* p = c.data();
    put<quint64>(p + kCopySeqOffset, seq);
    put<quint32>(p + kCopySlotOffset, slot);
    put<quint32>(p + kCopyStateOffset, state);
    put<qint64>(p + kCopyHighestIdOffset, highestId);
    put<quint32>(p + kCopySlotCountOffset, slotCount);
    if (values)
        encodeRow(schema, *values, p + kCopyPayloadOffset);
    put<quint32>(p + size - kCopyTrailerSize, crc32c(p, size - kCopyTrailerSize));
    return c;
}

// Ceiling division in 64 bits so length + blockSize cannot overflow: 1000 bytes in 512-byte blocks
// gives 1511 / 512 = 2; a length of 0 gives 0.
quint64 blocksFor(quint32 length, int blockSize) { return (quint64(length) + quint64(blockSize) - 1) / quint64(blockSize); }

// Counts consecutive free blocks from from and returns the start of the first run of n.
quint64 findFreeRun(const std::vector<bool>& used, quint32 n, quint64 from)
{
    quint64 run = 0;
    for (quint64 b = std::min<quint64>(from, used.size()); b < used.size(); ++b) {
        run = used[b] ? 0 : run + 1;
        if (run == n)
            return b + 1 - n;
    }
    // With no run of n, returns the start of the free tail, which may be shorter than n or empty:
    // used = [true, false, false], n = 3 gives 3 - 2 = 1; the run then reaches past the end.
    return used.size() - run; // the free tail, continued past the end
}

// Any read error, bad checksum or layout fault returns nullopt, so the caller rebuilds the orders
// instead of failing.
std::optional<IdxContent> readIdxFile(FileSystem& fs, const QString& path, const DatHeader& dat)
{
    QByteArray b;
    try {
        if (!fs.exists(path))
            return std::nullopt;
        auto file = fs.open(path, FileSystem::OpenMode::ReadOnly);
        b = file->read(0, file->size());
    } catch (const EDatabaseError&) {
        return std::nullopt; // only a cache: an unreadable one is rebuilt
    }
    if (b.size() < kIdxFixedSize + kCrcSize || std::memcmp(b.constData(), kIdxMagic, kMagicSize) != 0)
        return std::nullopt;
    const char* p = b.constData();
    if (get<quint32>(p + b.size() - kCrcSize) != crc32c(p, b.size() - kCrcSize)
        || get<quint32>(p + kVersionOffset) != kFormatVersion || get<quint32>(p + kHeaderSizeOffset) != quint32(b.size())
        || !sameTable(p, dat))
        return std::nullopt;
    IdxContent idx;
    idx.seq = get<quint64>(p + kIdxSeqOffset);
    idx.digest = get<quint64>(p + kIdxDigestOffset);
    idx.rowCount = get<quint32>(p + kIdxRowCountOffset);
    const quint32 count = get<quint32>(p + kIdxIndexCountOffset);
    Reader r(p + kIdxFixedSize, b.size() - kIdxFixedSize - kCrcSize);
    for (quint32 i = 0; i < count && r.ok(); ++i) {
        idx.indexes.append(readIndexDef(r));
        const quint32 n = r.u32();
        // A count whose entries would exceed the whole file marks damage before any memory is
        // sized from it.
        if (qint64(n) * 4 > b.size())
            return std::nullopt;
        // skip advances past the entries; they are then copied from the bytes just skipped, since
        // the Reader starts at kIdxFixedSize.
        if (!r.skip(qsizetype(n) * 4))
            return std::nullopt;
        std::vector<quint32> list(n);
        if (n > 0) // an empty list has no buffer to copy into
            qFromLittleEndian<quint32>(p + kIdxFixedSize + r.pos() - qsizetype(n) * 4, n, list.data());
        idx.order.push_back(std::move(list));
    }
    // The body must be consumed exactly; leftover bytes make the file unusable.
    if (!r.ok() || !r.atEnd())
        return std::nullopt;
    return idx;
}

// Overwrites in place, then truncates, so a longer older file leaves no tail behind.
void writeIdxFile(FileSystem& fs, const QString& path, const DatHeader& dat, const IdxState& state,
                  const std::vector<std::vector<quint32>>& order)
{
    const QByteArray bytes = encodeIdx(dat, state, order);
    auto file = fs.open(path, fs.exists(path) ? FileSystem::OpenMode::ReadWrite : FileSystem::OpenMode::CreateNew);
    file->write(0, bytes);
    file->truncate(bytes.size());
}

QString tableInUseMessage(const QString& datPath)
{
    return QStringLiteral("The table '%1' is in use by another program").arg(fileNameOf(datPath));
}

QString noLocksMessage(const QString& datPath)
{
    return QStringLiteral("The table '%1' cannot be changed: the file system it is on has no file locks, "
                          "so another program could change it at the same time")
        .arg(fileNameOf(datPath));
}

// Fields numbered 0 get their position, and a RecordID AutoInc field is added unless the last
// field already is AutoInc.
void createTableFiles(FileSystem& fs, const QStringList& paths, const QString& datPath, const TableSchema& given)
{
    const QString name = fileNameOf(datPath);
    DatHeader dat;
    dat.schema = given;
    auto& fields = dat.schema.fields;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].number == 0)
            fields[i].number = int(i) + 1;
    if (fields.isEmpty() || fields.last().type != FieldType::AutoInc) {
        FieldDef id;
        id.number = int(fields.size()) + 1;
        id.name = QStringLiteral("RecordID");
        id.type = FieldType::AutoInc;
        fields.append(id);
    }
    // Properties are checked before the schema, so only one problem is reported.
    QString problem = propertiesProblem(dat.schema.properties);
    if (problem.isEmpty())
        problem = schemaProblem(dat.schema);
    if (!problem.isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot create the table '%1': %2").arg(name, problem));
    dat.copySize = copySize(dat.schema);
    const qsizetype schemaLength = encodeSchema(dat.schema).size();
    // The slots start at the next kDatHeaderAlign boundary after the schema and its checksum,
    // which readDatHeader later requires.
    dat.slotBase = alignUp(kDatSchemaOffset + schemaLength + kCrcSize, kDatHeaderAlign);
    // readDatHeader refuses schemas over kMaxSchemaLength, so such a table could not be opened.
    if (schemaLength > kMaxSchemaLength)
        throw EDatabaseError(QStringLiteral("Cannot create the table '%1': its definition is too long").arg(name));
    dat.tableId = QByteArray(kTableIdSize, '\0');
    // The random id ties the three files together; sameTable compares it when the .blb and .idx
    // are opened.
    QRandomGenerator::system()->generate(dat.tableId.begin(), dat.tableId.end());

    const qsizetype slash = paths[0].lastIndexOf(QLatin1Char('/'));
    // A path with no slash uses "."; "/t.dat" gives slash 0, so left(1) keeps "/".
    const QString folder = slash < 0 ? QStringLiteral(".") : paths[0].left(std::max<qsizetype>(slash, 1));
    if (!fs.exists(folder))
        throw EDatabaseError(QStringLiteral("Cannot create the table '%1': the folder '%2' does not exist").arg(name, folder));
    if (TableStore::inUse(fs, paths[0]))
        throw EDatabaseError(tableInUseMessage(paths[0]));
    for (const QString& p : paths)
        if (fs.exists(p))
            throw EDatabaseError(QStringLiteral("The table '%1' already exists").arg(name));

    // All three contents are built before any file is created.
    const QByteArray contents[3] = {
        encodeDatHeader(dat),
        encodeIdx(dat, IdxState{}, std::vector<std::vector<quint32>>(size_t(dat.schema.indexes.size()))),
        encodeBlbHeader(dat),
    };
    QStringList created;
    try {
        // The new .dat is held as a writer holds it, and no reader copies the files, until all
        // three are whole: nobody sees a table half-way through its creation.
        std::unique_ptr<File> heldDat;
        // Creation order follows contents: the .dat, then the .idx, then the .blb.
        for (int i = 0; i < 3; ++i) {
            auto file = fs.open(paths[i], FileSystem::OpenMode::CreateNew);
            created.append(paths[i]);
            if (i == 0) {
                // No lock support means other programs could not be kept out; a busy writer lock
                // or an untaken commit lock means the table is in use.
                const File::LockResult writer = file->lock(File::Lock::Writer, true, false);
                if (writer == File::LockResult::Unsupported)
                    throw EDatabaseError(noLocksMessage(paths[0]));
                if (writer == File::LockResult::Busy || file->lock(File::Lock::Commit, true, false) != File::LockResult::Taken)
                    throw EDatabaseError(tableInUseMessage(paths[0]));
            }
            file->write(0, contents[i]);
            file->sync();
            // The .dat stays open and locked until the try block ends, after all three files and
            // the folder are synced.
            if (i == 0)
                heldDat = std::move(file);
        }
        fs.syncFolder(folder);
    } catch (const EDatabaseError& e) {
        // Best effort: the first error is the one to report.
        try {
            // Only files this call created are removed; CreateNew and the earlier existence check
            // keep other files out of the list.
            for (const QString& p : created)
                fs.remove(p);
            fs.syncFolder(folder);
        } catch (const EDatabaseError&) {
        }
        // The original error's message is kept inside the new one; cleanup errors are dropped.
        throw EDatabaseError(
            QStringLiteral("Cannot create the table '%1' in the folder '%2': %3").arg(name, folder, e.message()));
    }
}
