/*
 * Builds the byte images of a table's .dat and .blb headers, its .idx file and single row copies,
 * along with the checks and helpers around them. Each encoder fills a zeroed buffer, writes the
 * common prefix through putCommon, adds its own fields and appends a CRC-32C of the bytes before
 * it, so the checksum is written last. All three files take their table id and properties from one
 * DatHeader.
 */
#include "StoreFiles.h"

#include "StoreFormat.h"

#include "platform/core/Exception.h"


using namespace StoreFormat;

namespace {

// Zero and negatives give false; for v > 0, v & (v - 1) clears the lowest set bit, so it is zero
// only when one bit is set: 64 & 63 is 0, but 96 & 95 is 64.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

} // namespace

QString propertiesProblem(const TableProperties& p)
{
    if (p.encrypted)
        return QStringLiteral("encrypted tables are not supported");
    if (!isPowerOfTwo(p.blobBlockSize) || p.blobBlockSize < 64 || p.blobBlockSize > 65536)
        return QStringLiteral("the document block size must be a power of two from 64 to 65536");
    if (p.indexPageSize < 256 || p.indexPageSize > 65536)
        return QStringLiteral("the index page size must be from 256 to 65536");
    if (p.userMajorVersion < 0 || p.userMajorVersion > 0xffff || p.userMinorVersion < 0 || p.userMinorVersion > 0xffff)
        return QStringLiteral("the user version numbers must be from 0 to 65535");
    if (p.lastAutoIncValue < -1)
        return QStringLiteral("the last auto-increment value must be -1 or more");
    return {};
}

// Rounds v up to a multiple of a, which must be positive: alignUp(600, 512) = (600 + 511) / 512 *
// 512 = 1024, while 1024 stays 1024.
qint64 alignUp(qint64 v, qint64 a) { return (v + a - 1) / a * a; }

namespace {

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

} // namespace

QByteArray encodeDatHeader(const DatHeader& dat)
{
    const QByteArray schema = encodeSchema(dat.schema);
    // The buffer spans everything before slot 0, so slotBase must leave room for the 68 fixed
    // bytes, the schema and its CRC; bytes after the CRC stay zero as padding.
    QByteArray h(qsizetype(dat.slotBase), '\0');
    putCommon(h, kDatMagic, quint32(dat.slotBase), dat);
    char* p = h.data();
    put<quint32>(p + kDatFlagsOffset, 0);
    put<quint32>(p + kDatCopySizeOffset, quint32(dat.copySize));
    put<qint64>(p + kDatLastAutoIncOffset, dat.schema.properties.lastAutoIncValue);
    put<quint32>(p + kDatSchemaLengthOffset, quint32(schema.size()));
    std::memcpy(p + kDatSchemaOffset, schema.constData(), size_t(schema.size()));
    // The checksum covers the header up to the end of the schema and sits right after it, at
    // offset 68 + S.
    put<quint32>(p + kDatSchemaOffset + schema.size(), crc32c(p, kDatSchemaOffset + schema.size()));
    return h;
}

QByteArray encodeBlbHeader(const DatHeader& dat)
{
    QByteArray h(kBlbDataOffset, '\0');
    putCommon(h, kBlbMagic, kBlbDataOffset, dat);
    put<quint32>(h.data() + kBlbHeaderCrcOffset, crc32c(h.constData(), kBlbHeaderCrcOffset));
    return h;
}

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
        const auto& list = order[size_t(i)];
        w.u32(quint32(list.size()));
        const qsizetype at = w.bytes.size();
        w.bytes.resize(at + 4 * qsizetype(list.size()));
        if (!list.empty())
            qToLittleEndian<quint32>(list.data(), qsizetype(list.size()), w.bytes.data() + at);
    }
    QByteArray& b = w.bytes;
    // The common prefix is written only now because its header-size field holds the whole file
    // size, which is known only after the lists, plus the 4-byte CRC appended below.
    putCommon(b, kIdxMagic, quint32(b.size() + kCrcSize), dat);
    put<quint64>(b.data() + kIdxSeqOffset, state.seq);
    put<quint64>(b.data() + kIdxDigestOffset, state.digest);
    put<quint32>(b.data() + kIdxRowCountOffset, state.rowCount);
    put<quint32>(b.data() + kIdxIndexCountOffset, quint32(dat.schema.indexes.size()));
    w.u32(crc32c(b));
    return b;
}

QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A slash at position 0 keeps the root: folderOf("/t.dat") is "/", folderOf("a/t.dat") is "a",
    // and a bare name gives ".".
    return slash < 0 ? QStringLiteral(".") : path.left(std::max<qsizetype>(slash, 1));
}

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
    // A null values leaves the payload all zero, so every field reads back as empty.
    if (values)
        encodeRow(schema, *values, p + kCopyPayloadOffset);
    put<quint32>(p + size - kCopyTrailerSize, crc32c(p, size - kCopyTrailerSize));
    return c;
}

// Ceiling division in 64 bits, so length + blockSize - 1 cannot overflow: 1000 bytes in 512-byte
// blocks need 2 blocks, and length 0 needs 0.
quint64 blocksFor(quint32 length, int blockSize) { return (quint64(length) + quint64(blockSize) - 1) / quint64(blockSize); }

// run counts the free blocks ending at b and resets on a used one; when the end comes first, the
// result is the start of the free tail, which the caller extends past used.size(). For used = {1,
// 0, 0} and n = 3 it returns 1; with no free tail it returns used.size().
quint64 findFreeRun(const std::vector<bool>& used, quint32 n, quint64 from)
{
    quint64 run = 0;
    for (quint64 b = std::min<quint64>(from, used.size()); b < used.size(); ++b) {
        run = used[b] ? 0 : run + 1;
        if (run == n)
            return b + 1 - n;
    }
    return used.size() - run; // the free tail, continued past the end
}

void writeIdxFile(FileSystem& fs, const QString& path, const DatHeader& dat, const IdxState& state,
                  const std::vector<std::vector<quint32>>& order)
{
    const QByteArray bytes = encodeIdx(dat, state, order);
    auto file = fs.open(path, fs.exists(path) ? FileSystem::OpenMode::ReadWrite : FileSystem::OpenMode::CreateNew);
    file->write(0, bytes);
    // Truncating drops the tail of an older, longer .idx, since write only overwrites from offset
    // 0.
    file->truncate(bytes.size());
}

QString tableInUseMessage(const QString& datPath)
{
    return QStringLiteral("The table '%1' is in use by another program").arg(fileNameOf(datPath));
}

void takeWriterLock(File& dat, const QString& datPath)
{
    switch (dat.lock(File::Lock::Writer, true, false)) {
    case File::LockResult::Taken: return;
    case File::LockResult::Busy: throw EDatabaseError(tableInUseMessage(datPath));
    case File::LockResult::Unsupported:
        throw EDatabaseError(QStringLiteral("The table '%1' cannot be changed: the file system it is on has no file "
                                            "locks, so another program could change it at the same time")
                                 .arg(fileNameOf(datPath)));
    }
}
