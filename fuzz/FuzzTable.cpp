/*
 * Packs the three files of a table into one fuzz input, unpacks such an input into a memory file
 * system, and rewrites the stored checksums so mutated bytes get past them. join writes the layout
 * that split reads: two little-endian u32 lengths, then .dat, .idx and .blb back to back.
 * sealChecksums runs after split, on the files it placed under kFolder, and writes each CRC32C in
 * place over the bytes that precede it.
 */
#include "FuzzTable.h"

#include "platform/table/store/StoreFormat.h"

#include <QtEndian>

namespace FuzzTable {

namespace {

// The .idx length join writes for a null idx; split then creates no .idx file at all.
constexpr quint32 kNoFile = 0xFFFFFFFFu;

QString path(const char* extension) { return kFolder + QStringLiteral("/Trip") + QLatin1String(extension); }

} // namespace

QByteArray join(const QByteArray& dat, const QByteArray* idx, const QByteArray& blb)
{
    QByteArray out(8, '\0');
    qToLittleEndian<quint32>(quint32(dat.size()), out.data());
    qToLittleEndian<quint32>(idx ? quint32(idx->size()) : kNoFile, out.data() + 4);
    out += dat;
    if (idx)
        out += *idx;
    out += blb;
    return out;
}

void split(const QByteArray& input, MemoryFileSystem& fs)
{
    fs.addFolder(kFolder);
    // Too short for the two lengths: the whole input becomes .dat, and neither .idx nor .blb is
    // made.
    if (input.size() < 8) {
        fs.setFileData(path(".dat"), input);
        return;
    }
    const quint32 datLength = qFromLittleEndian<quint32>(input.constData());
    const quint32 idxLength = qFromLittleEndian<quint32>(input.constData() + 4);
    qsizetype at = 8;
    const auto take = [&](quint32 length) {
        // Lengths are cut to what remains, so later parts come out short or empty; e.g. a 20-byte
        // input with a .dat length of 100 gives .dat the 12 bytes after the header and an empty
        // .blb.
        const qsizetype n = std::min<qsizetype>(qsizetype(length), input.size() - at);
        const QByteArray part = input.mid(at, n);
        at += n;
        return part;
    };
    fs.setFileData(path(".dat"), take(datLength));
    if (idxLength != kNoFile)
        fs.setFileData(path(".idx"), take(idxLength));
    fs.setFileData(path(".blb"), input.mid(at));
}

void sealChecksums(MemoryFileSystem& fs)
{
    using namespace StoreFormat;
    // Stores the CRC32C of bytes 0 to end at end, only when the whole checksum fits inside the
    // file.
    const auto sealAt = [](QByteArray& bytes, qsizetype end) {
        if (end >= 0 && end + kCrcSize <= bytes.size())
            qToLittleEndian<quint32>(crc32c(bytes.constData(), end), bytes.data() + end);
    };
    QByteArray dat = fs.fileData(path(".dat"));
    if (dat.size() >= kDatSchemaOffset) {
        const quint32 schemaLength = qFromLittleEndian<quint32>(dat.constData() + kDatSchemaLengthOffset);
        // The schema checksum follows the schema; a length larger than the file is skipped.
        if (schemaLength <= quint32(dat.size()))
            sealAt(dat, kDatSchemaOffset + qsizetype(schemaLength));
        const quint32 slot0 = qFromLittleEndian<quint32>(dat.constData() + kHeaderSizeOffset);
        const quint32 copy = qFromLittleEndian<quint32>(dat.constData() + kDatCopySizeOffset);
        // The copies sit every copy bytes from slot0, each sealed in its trailer; requiring copy
        // to exceed the payload offset plus trailer keeps every step forward, and only whole
        // copies are sealed.
        if (copy > quint32(kCopyPayloadOffset + kCopyTrailerSize) && slot0 < quint32(dat.size()))
            for (qsizetype at = slot0; at + qsizetype(copy) <= dat.size(); at += copy)
                sealAt(dat, at + qsizetype(copy) - kCopyTrailerSize);
        fs.setFileData(path(".dat"), dat);
    }
    QByteArray blb = fs.fileData(path(".blb"));
    if (blb.size() >= kBlbHeaderUsed) {
        sealAt(blb, kBlbHeaderCrcOffset);
        fs.setFileData(path(".blb"), blb);
    }
    if (fs.exists(path(".idx"))) {
        QByteArray idx = fs.fileData(path(".idx"));
        // The .idx checksum fills its last bytes, covering all before them.
        if (idx.size() >= kIdxFixedSize + kCrcSize) {
            sealAt(idx, idx.size() - kCrcSize);
            fs.setFileData(path(".idx"), idx);
        }
    }
}

} // namespace FuzzTable
