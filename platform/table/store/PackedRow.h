#pragma once

#include "RowValues.h"

#include <QStringView>
#include <QVariant>
#include <atomic>
#include <bit>
#include <cstring>
#include <vector>

// A stored row's values held packed in one block of memory: a kind byte and an 8-byte cell
// per field, texts and document references after them. An open table holds every row this
// way, so 100,000 rows cost a block each rather than a list of variants and a string each.
// Immutable and shared: a copy shares the block (the count is atomic, so rows made on one
// thread may be read and dropped on another).
class PackedRow
{
public:
    enum class Kind : quint8
    {
        Empty, // no value
        Text, // QString
        Real, // double: Date, Time
        Currency, // Currency
        Boolean, // bool
        Integer, // qint64: AutoInc
        Blob, // BlobRef
        Bytes, // QByteArray: a document's new content, not yet stored
    };

    PackedRow() = default;
    // values may hold the forms of RowValues and empty QVariants; any other type throws
    // std::invalid_argument.
    explicit PackedRow(const RowValues& values);
    // The fields at the positions only, the others left empty (a row's key, to compare keys).
    PackedRow(const RowValues& values, const std::vector<int>& only);
    PackedRow(const PackedRow& other) noexcept;
    PackedRow(PackedRow&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    PackedRow& operator=(const PackedRow& other) noexcept;
    PackedRow& operator=(PackedRow&& other) noexcept;
    ~PackedRow() { release(); }

    qsizetype size() const { return m_block ? m_block->count : 0; }
    Kind kind(qsizetype i) const { return Kind(kinds()[i]); }
    bool isValid(qsizetype i) const { return kind(i) != Kind::Empty; }
    // The value as a variant of its stored form; an empty QVariant for an empty field.
    QVariant at(qsizetype i) const;
    QVariant operator[](qsizetype i) const { return at(i); }
    QVariant last() const { return at(size() - 1); }
    RowValues unpacked() const;
    // Asks for the row's memory ahead of reading it (a hint; no effect on the values).
    void prefetch() const
    {
        if (!m_block)
            return;
        const char* p = reinterpret_cast<const char*>(m_block);
        __builtin_prefetch(p);
        __builtin_prefetch(p + 64);
        __builtin_prefetch(p + 128);
    }

    // Typed reads, each for its kind only.
    QStringView text(qsizetype i) const
    {
        const quint64 c = cell(i);
        return QStringView(reinterpret_cast<const char16_t*>(tailAt(quint32(c))), qsizetype(c >> 32));
    }
    double real(qsizetype i) const { return std::bit_cast<double>(cell(i)); }
    // Currency units, 0 or 1 for Boolean, the number of an Integer.
    qint64 integer(qsizetype i) const { return qint64(cell(i)); }
    BlobRef blob(qsizetype i) const;

    // Fills a row field by field without variants (reading a stored copy). Fields not set
    // stay empty. May be used for many rows, one after another.
    class Builder
    {
    public:
        explicit Builder(qsizetype fieldCount);
        // Every field empty again.
        void reset();
        // units: n UTF-16 code units, little-endian.
        void setText(qsizetype i, const char* units, qsizetype n);
        void setText(qsizetype i, QStringView text);
        void setReal(qsizetype i, double v);
        void setCurrency(qsizetype i, qint64 units);
        void setBoolean(qsizetype i, bool v);
        void setInteger(qsizetype i, qint64 v);
        void setBlob(qsizetype i, const BlobRef& ref);
        void setBytes(qsizetype i, const QByteArray& bytes);
        PackedRow finish() const;

    private:
        void setCell(qsizetype i, Kind kind, quint64 cell);
        char* addTail(qsizetype i, Kind kind, qsizetype bytes, quint32 length);

        std::vector<quint8> m_kinds;
        std::vector<quint64> m_cells;
        std::vector<char> m_tail;
    };

private:
    struct Block
    {
        std::atomic<int> ref;
        quint16 count;
        // then count kind bytes, padded to 8; count cells of 8 bytes; then the tail
    };
    static constexpr qsizetype kindsOffset() { return sizeof(Block); }
    static qsizetype cellsOffset(qsizetype count) { return (kindsOffset() + count + 7) & ~qsizetype(7); }

    const quint8* kinds() const { return reinterpret_cast<const quint8*>(m_block) + kindsOffset(); }
    quint64 cell(qsizetype i) const
    {
        quint64 c;
        std::memcpy(&c, reinterpret_cast<const char*>(m_block) + cellsOffset(m_block->count) + 8 * i, sizeof c);
        return c;
    }
    const char* tailAt(quint32 offset) const { return reinterpret_cast<const char*>(m_block) + offset; }
    void release() noexcept;

    Block* m_block = nullptr;
};
