#include "IndexOrder.h"

#include "FieldValue.h"

#include "platform/core/Currency.h"

#include <algorithm>

namespace {

// One key field of one row, taken out of its QVariant once so that sorting many rows does
// not convert values on every comparison. Orders exactly as FieldValue::compare does.
// Texts are viewed in place in the rows.
struct KeyPart
{
    bool null = true;
    double number = 0; // Date, Time
    qint64 integer = 0; // Currency, Boolean, AutoInc
    QStringView text; // String
};

template<typename T> int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// FieldValue::compare of a packed row's field with a value in field form, the forms stored
// rows hold read in place: an index compares values many times per change, and a conversion
// through QVariant costs more than the rest.
int compareValue(FieldType type, const PackedRow& row, qsizetype f, const QVariant& b)
{
    const PackedRow::Kind kind = row.kind(f);
    const bool an = kind == PackedRow::Kind::Empty, bn = !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int tb = b.typeId();
    if (kind == PackedRow::Kind::Text && tb == QMetaType::QString)
        return row.text(f).compare(QStringView(*static_cast<const QString*>(b.constData())), Qt::CaseSensitive);
    if (kind == PackedRow::Kind::Real && tb == QMetaType::Double)
        return threeWay(row.real(f), *static_cast<const double*>(b.constData()));
    if (kind == PackedRow::Kind::Integer && tb == QMetaType::LongLong)
        return threeWay(row.integer(f), *static_cast<const qint64*>(b.constData()));
    return FieldValue::compare(type, row.at(f), b);
}

// Two packed rows' field f: the stored forms compared in place.
int compareValue(FieldType type, const PackedRow& a, const PackedRow& b, qsizetype f)
{
    const PackedRow::Kind ka = a.kind(f), kb = b.kind(f);
    const bool an = ka == PackedRow::Kind::Empty, bn = kb == PackedRow::Kind::Empty;
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (ka == kb) {
        switch (ka) {
        case PackedRow::Kind::Text: return a.text(f).compare(b.text(f), Qt::CaseSensitive);
        case PackedRow::Kind::Real: return threeWay(a.real(f), b.real(f));
        case PackedRow::Kind::Currency:
        case PackedRow::Kind::Boolean:
        case PackedRow::Kind::Integer: return threeWay(a.integer(f), b.integer(f));
        case PackedRow::Kind::Blob:
        case PackedRow::Kind::Bytes:
        case PackedRow::Kind::Empty: return 0; // documents are never keys: all equal
        }
    }
    return FieldValue::compare(type, a.at(f), b.at(f));
}

// A stored row holds each field type in one form, so the kind alone says how to compare.
KeyPart keyPart(const PackedRow& row, qsizetype f)
{
    KeyPart k;
    const PackedRow::Kind kind = row.kind(f);
    k.null = kind == PackedRow::Kind::Empty;
    if (k.null)
        return k;
    switch (kind) {
    case PackedRow::Kind::Text: k.text = row.text(f); break;
    case PackedRow::Kind::Real: k.number = row.real(f); break;
    case PackedRow::Kind::Currency:
    case PackedRow::Kind::Boolean:
    case PackedRow::Kind::Integer: k.integer = row.integer(f); break;
    case PackedRow::Kind::Blob:
    case PackedRow::Kind::Bytes:
    case PackedRow::Kind::Empty: break; // documents are never keys: all equal
    }
    return k;
}

int comparePart(FieldType type, const KeyPart& a, const KeyPart& b)
{
    if (a.null || b.null)
        return a.null == b.null ? 0 : (a.null ? -1 : 1);
    switch (type) {
    case FieldType::String: return a.text.compare(b.text, Qt::CaseSensitive);
    case FieldType::Date:
    case FieldType::Time: return threeWay(a.number, b.number);
    case FieldType::Currency:
    case FieldType::Boolean:
    case FieldType::AutoInc: return threeWay(a.integer, b.integer);
    case FieldType::Blob: return 0;
    }
    return 0;
}

// Rows with their keys taken out, for sorting and for checking a cached order.
class ExtractedKeys
{
public:
    struct Entry
    {
        TableRow* row;
        const KeyPart* parts;
    };

    ExtractedKeys(const std::vector<TableRow*>& rows, const std::vector<int>& fields, const std::vector<FieldType>& types)
        : m_types(types)
    {
        const size_t k = fields.size();
        m_parts.resize(rows.size() * k);
        m_entries.reserve(rows.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            KeyPart* parts = m_parts.data() + r * k;
            for (size_t i = 0; i < k; ++i)
                parts[i] = keyPart(rows[r]->values, fields[i]);
            m_entries.push_back(Entry{rows[r], parts});
        }
    }

    // As IndexOrder::compare: key fields, then RecordID.
    int compare(const Entry& a, const Entry& b) const
    {
        for (size_t i = 0; i < m_types.size(); ++i)
            if (const int c = comparePart(m_types[i], a.parts[i], b.parts[i]))
                return c;
        return threeWay(a.row->recordId, b.row->recordId);
    }

    std::vector<Entry>& entries() { return m_entries; }

private:
    const std::vector<FieldType>& m_types;
    std::vector<KeyPart> m_parts;
    std::vector<Entry> m_entries;
};

} // namespace

IndexOrder::IndexOrder(IndexDef def, std::vector<int> fieldPositions, std::vector<FieldType> fieldTypes)
    : m_def(std::move(def)), m_fields(std::move(fieldPositions)), m_types(std::move(fieldTypes))
{
}

int IndexOrder::compare(const TableRow& a, const TableRow& b) const
{
    if (const int c = compareKeys(a, b))
        return c;
    return a.recordId < b.recordId ? -1 : (a.recordId > b.recordId ? 1 : 0);
}

int IndexOrder::compareKeys(const TableRow& a, const TableRow& b) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (const int c = compareValue(m_types[i], a.values, b.values, qsizetype(m_fields[i])))
            return c;
    }
    return 0;
}

int IndexOrder::compareKey(const PackedRow& values, const QVariantList& key) const
{
    const size_t n = std::min(size_t(key.size()), m_fields.size());
    for (size_t i = 0; i < n; ++i) {
        if (const int c = compareValue(m_types[i], values, m_fields[i], key.at(qsizetype(i))))
            return c;
    }
    return 0;
}

void IndexOrder::build(std::vector<TableRow*> rows)
{
    // The RecordID tie-break makes the order total, so a plain sort is stable in effect.
    ExtractedKeys keys(rows, m_fields, m_types);
    auto& entries = keys.entries();
    std::sort(entries.begin(), entries.end(),
              [&keys](const ExtractedKeys::Entry& a, const ExtractedKeys::Entry& b) { return keys.compare(a, b) < 0; });
    for (size_t i = 0; i < entries.size(); ++i)
        rows[i] = entries[i].row;
    m_rows = std::move(rows);
}

bool IndexOrder::adopt(std::vector<TableRow*> rows)
{
    for (size_t i = 1; i < rows.size(); ++i) {
        if (compare(*rows[i - 1], *rows[i]) >= 0)
            return false;
    }
    m_rows = std::move(rows);
    return true;
}

int IndexOrder::positionOf(const TableRow& row) const
{
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), &row,
                               [this](const TableRow* a, const TableRow* b) { return compare(*a, *b) < 0; });
    if (it == m_rows.end() || (*it)->recordId != row.recordId)
        return -1;
    return int(it - m_rows.begin());
}

int IndexOrder::lowerBound(const QVariantList& key) const
{
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), key,
                               [this](const TableRow* a, const QVariantList& k) { return compareKey(a->values, k) < 0; });
    return int(it - m_rows.begin());
}

void IndexOrder::insert(TableRow* row)
{
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                               [this](const TableRow* a, const TableRow* b) { return compare(*a, *b) < 0; });
    m_rows.insert(it, row);
}

void IndexOrder::insertAll(std::vector<TableRow*> rows, bool inOrder)
{
    if (rows.size() < 16) {
        for (TableRow* row : rows)
            insert(row);
        return;
    }
    // The new rows sorted on their own, then merged in: no row already listed is compared
    // more than once or moved more than once.
    const auto less = [this](const TableRow* a, const TableRow* b) { return compare(*a, *b) < 0; };
    std::vector<TableRow*> added;
    if (inOrder && std::is_sorted(rows.begin(), rows.end(), less)) {
        added = std::move(rows);
    } else {
        std::vector<TableRow*> listed = std::move(m_rows);
        build(std::move(rows));
        added = std::move(m_rows);
        m_rows = std::move(listed);
    }
    std::vector<TableRow*> merged;
    merged.reserve(m_rows.size() + added.size());
    std::merge(m_rows.begin(), m_rows.end(), added.begin(), added.end(), std::back_inserter(merged), less);
    m_rows = std::move(merged);
}

int IndexOrder::reposition(int pos)
{
    TableRow* row = m_rows[size_t(pos)];
    const auto less = [this](const TableRow* a, const TableRow* b) { return compare(*a, *b) < 0; };
    const auto at = m_rows.begin() + pos;
    // Only the rows between the old and the new place move, so a change that keeps the key
    // (or moves it a little) costs no more than a search.
    if (pos > 0 && less(row, *(at - 1))) {
        const auto to = std::upper_bound(m_rows.begin(), at, row, less);
        std::rotate(to, at, at + 1);
        return int(to - m_rows.begin());
    }
    if (pos + 1 < size() && less(*(at + 1), row)) {
        const auto to = std::lower_bound(at + 1, m_rows.end(), row, less);
        std::rotate(at, at + 1, to);
        return int(to - m_rows.begin()) - 1;
    }
    return pos;
}

void IndexOrder::remove(const TableRow& row)
{
    const int pos = positionOf(row);
    if (pos >= 0)
        m_rows.erase(m_rows.begin() + pos);
}

namespace {

// Values is PackedRow or RowValues: both give a field's value with at().
template<typename Values> QVariantList keyFrom(const std::vector<int>& fields, const Values& values)
{
    QVariantList key;
    key.reserve(qsizetype(fields.size()));
    for (int f : fields)
        key.append(values.at(f));
    return key;
}

} // namespace

QVariantList IndexOrder::keyOf(const PackedRow& values) const
{
    return keyFrom(m_fields, values);
}

QVariantList IndexOrder::keyOf(const RowValues& values) const
{
    return keyFrom(m_fields, values);
}
