/*
 * Packs a row's variants into one reference-counted block and reads them back. The variant
 * constructors feed a Builder, which records a kind byte and an 8-byte cell per field and appends
 * texts, document references and bytes to a separate tail. finish() then lays out the kinds, the
 * padded cells and the tail in one allocation, and turns the tail-relative offsets into
 * block-relative ones. Copies share the block by raising its atomic count, and release() frees it
 * when the last holder lets go.
 */
#include "PackedRow.h"

#include "platform/core/Currency.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>

// Cells: a Real, Currency, Boolean or Integer holds its value's bits; a Text holds the offset
// of its units from the block's start (low 32 bits) and their count (high 32 bits); a Blob
// the offset of its reference (three u32: first block, length, checksum); Bytes the offset and
// count of its bytes, as a Text.

namespace {

// Built-in types are matched by type id, then Currency, BlobRef and QByteArray by meta type; an
// invalid variant leaves the field Empty, and any other type throws.
void setValue(PackedRow::Builder& b, qsizetype i, const QVariant& v)
{
    if (!v.isValid())
        return;
    switch (v.typeId()) {
    case QMetaType::QString: b.setText(i, *static_cast<const QString*>(v.constData())); break;
    case QMetaType::Double: b.setReal(i, *static_cast<const double*>(v.constData())); break;
    case QMetaType::Bool: b.setBoolean(i, *static_cast<const bool*>(v.constData())); break;
    case QMetaType::LongLong: b.setInteger(i, *static_cast<const qint64*>(v.constData())); break;
    default:
        if (v.metaType() == QMetaType::fromType<Currency>())
            b.setCurrency(i, v.value<Currency>().units);
        else if (v.metaType() == QMetaType::fromType<BlobRef>())
            b.setBlob(i, v.value<BlobRef>());
        else if (v.typeId() == QMetaType::QByteArray)
            b.setBytes(i, *static_cast<const QByteArray*>(v.constData()));
        else
            throw std::invalid_argument(std::string("a stored row holds no value of type ") + v.metaType().name());
    }
}

} // namespace

PackedRow::PackedRow(const RowValues& values)
{
    Builder b(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        setValue(b, i, values[i]);
    *this = b.finish();
}

// The row still has values.size() fields; positions missing from only stay Empty, and each
// position in only must lie within values.
PackedRow::PackedRow(const RowValues& values, const std::vector<int>& only)
{
    Builder b(values.size());
    for (int i : only)
        setValue(b, i, values[i]);
    *this = b.finish();
}

PackedRow::PackedRow(const PackedRow& other) noexcept : m_block(other.m_block)
{
    if (m_block)
        m_block->ref.fetch_add(1, std::memory_order_relaxed);
}

PackedRow& PackedRow::operator=(const PackedRow& other) noexcept
{
    // The count is raised before release() drops ours, so assigning a row to itself never frees
    // the block it still needs.
    Block* kept = other.m_block; // other may be this row
    if (kept)
        kept->ref.fetch_add(1, std::memory_order_relaxed);
    release();
    m_block = kept;
    return *this;
}

PackedRow& PackedRow::operator=(PackedRow&& other) noexcept
{
    // On a self-move nothing happens; otherwise other is left without a block, so its size() is 0.
    if (this != &other) {
        release();
        m_block = other.m_block;
        other.m_block = nullptr;
    }
    return *this;
}

void PackedRow::release() noexcept
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last holder;
    // acq_rel orders other holders' earlier reads before the destruction.
    if (m_block && m_block->ref.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // The block was built by placement new over raw memory, so its destructor runs by hand and
        // the memory goes back through operator delete.
        m_block->~Block();
        ::operator delete(m_block);
    }
    m_block = nullptr;
}

BlobRef PackedRow::blob(qsizetype i) const
{
    quint32 parts[3];
    // memcpy is needed because the tail offset need not be 4-aligned: a 1-unit text takes 2 bytes,
    // so a reference after it starts 2 bytes into the tail.
    std::memcpy(parts, tailAt(quint32(cell(i))), sizeof parts);
    return BlobRef{parts[0], parts[1], parts[2]};
}

QVariant PackedRow::at(qsizetype i) const
{
    switch (kind(i)) {
    case Kind::Empty: break;
    case Kind::Text: {
        const QStringView t = text(i);
        // An empty text is a value, not an empty field: never a null string.
        return t.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(t.toString());
    }
    case Kind::Real: return real(i);
    case Kind::Currency: return QVariant::fromValue(Currency::fromUnits(integer(i)));
    case Kind::Boolean: return integer(i) != 0;
    case Kind::Integer: return QVariant::fromValue(integer(i));
    case Kind::Blob: return QVariant::fromValue(blob(i));
    case Kind::Bytes: {
        const quint64 c = cell(i);
        // The true length is in the high half of the cell, so the padding byte added by setBytes
        // is left out.
        return QByteArray(tailAt(quint32(c)), qsizetype(c >> 32));
    }
    }
    return QVariant();
}

RowValues PackedRow::unpacked() const
{
    RowValues values;
    values.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        values.append(at(i));
    return values;
}

PackedRow::Builder::Builder(qsizetype fieldCount) : m_kinds(size_t(fieldCount), quint8(Kind::Empty)), m_cells(size_t(fieldCount), 0)
{
}

void PackedRow::Builder::reset()
{
    std::fill(m_kinds.begin(), m_kinds.end(), quint8(Kind::Empty));
    std::fill(m_cells.begin(), m_cells.end(), 0);
    // The tail is cleared but keeps its capacity, so the next row reuses that memory.
    m_tail.clear();
}

void PackedRow::Builder::setCell(qsizetype i, Kind kind, quint64 cell)
{
    m_kinds[size_t(i)] = quint8(kind);
    m_cells[size_t(i)] = cell;
}

char* PackedRow::Builder::addTail(qsizetype i, Kind kind, qsizetype bytes, quint32 length)
{
    // Example: with 6 tail bytes already used, a 3-unit text gets 6 bytes at offset 6 and the cell
    // 6 | (3 << 32).
    const size_t at = m_tail.size();
    m_tail.resize(at + size_t(bytes));
    // The offset counts from the tail here; finish() adds where the tail starts.
    setCell(i, kind, quint64(at) | (quint64(length) << 32));
    return m_tail.data() + at;
}

void PackedRow::Builder::setText(qsizetype i, const char* units, qsizetype n)
{
    char* to = addTail(i, Kind::Text, 2 * n, quint32(n));
    // Each unit is read as little-endian into host order, so stored text decodes the same on any
    // machine.
    if (n > 0)
        qFromLittleEndian<quint16>(units, n, to);
}

void PackedRow::Builder::setText(qsizetype i, QStringView text)
{
    char* to = addTail(i, Kind::Text, 2 * text.size(), quint32(text.size()));
    if (!text.isEmpty())
        std::memcpy(to, text.utf16(), size_t(2 * text.size()));
}

void PackedRow::Builder::setReal(qsizetype i, double v)
{
    setCell(i, Kind::Real, std::bit_cast<quint64>(v));
}

void PackedRow::Builder::setCurrency(qsizetype i, qint64 units)
{
    setCell(i, Kind::Currency, quint64(units));
}

void PackedRow::Builder::setBoolean(qsizetype i, bool v)
{
    setCell(i, Kind::Boolean, v ? 1 : 0);
}

void PackedRow::Builder::setInteger(qsizetype i, qint64 v)
{
    setCell(i, Kind::Integer, quint64(v));
}

void PackedRow::Builder::setBlob(qsizetype i, const BlobRef& ref)
{
    const quint32 parts[3] = {ref.firstBlock, ref.length, ref.checksum};
    // A Blob cell keeps 0 as its count; the document's length is inside the three parts.
    std::memcpy(addTail(i, Kind::Blob, sizeof parts, 0), parts, sizeof parts);
}

void PackedRow::Builder::setBytes(qsizetype i, const QByteArray& bytes)
{
    // Kept at an even length, so that a text after them stays aligned for QStringView.
    char* to = addTail(i, Kind::Bytes, bytes.size() + (bytes.size() & 1), quint32(bytes.size()));
    if (!bytes.isEmpty())
        std::memcpy(to, bytes.constData(), size_t(bytes.size()));
}

PackedRow PackedRow::Builder::finish() const
{
    const qsizetype count = qsizetype(m_kinds.size());
    // The field count is kept in a quint16.
    if (count > 0xFFFF)
        throw std::invalid_argument("a stored row holds at most 65,535 fields");
    const qsizetype cells = cellsOffset(count);
    // Example: if kindsOffset() is 8 and there are 3 fields, the kinds take bytes 8 to 10, the
    // cells start at 16 and the tail at 40.
    const qsizetype tail = cells + 8 * count;
    // Offsets are kept in 32 bits, so the whole block must stay under 4 GiB.
    if (quint64(tail) + m_tail.size() > 0xFFFFFFFFu)
        throw std::invalid_argument("a stored row is too large to hold");
    char* raw = static_cast<char*>(::operator new(size_t(tail) + m_tail.size()));
    Block* block = new (raw) Block{{1}, quint16(count)};
    if (count > 0)
        std::memcpy(raw + kindsOffset(), m_kinds.data(), size_t(count));
    // Zeroes the padding between the kinds and the cells, so no byte of the block is left unset.
    std::memset(raw + kindsOffset() + count, 0, size_t(cells - kindsOffset() - count));
    for (qsizetype i = 0; i < count; ++i) {
        quint64 c = m_cells[size_t(i)];
        const Kind k = Kind(m_kinds[size_t(i)]);
        // Only these kinds hold offsets; adding the tail's start makes them count from the block,
        // which is what tailAt expects.
        if (k == Kind::Text || k == Kind::Blob || k == Kind::Bytes)
            c += quint64(tail);
        std::memcpy(raw + cells + 8 * i, &c, sizeof c);
    }
    if (!m_tail.empty())
        std::memcpy(raw + tail, m_tail.data(), m_tail.size());
    // The block starts with a count of 1, and the returned row owns that count.
    PackedRow row;
    row.m_block = block;
    return row;
}
