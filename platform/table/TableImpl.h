#pragma once

// The open table's inner state, shared by Table*.cpp, Field.cpp and DataSource.cpp.

#include "Filter.h"
#include "IndexOrder.h"
#include "Table.h"
#include "platform/table/store/TableStore.h"

#include <QList>
#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

// The open table's rows, each at one address for as long as it lives (orders point at them),
// found by RecordID. Kept in blocks rather than one allocation a row: a table of 100,000 rows
// opens without 100,000 calls to malloc.
class RowSet
{
public:
    // Takes row; nullptr (and row dropped) when a row with its RecordID is there already.
    TableRow* add(TableRow&& row)
    {
        const auto at = std::lower_bound(m_byId.begin(), m_byId.end(), row.recordId, lessId);
        if (at != m_byId.end() && at->first == row.recordId)
            return nullptr;
        const qint64 id = row.recordId;
        TableRow* kept = place(std::move(row));
        m_byId.insert(at, {id, kept});
        return kept;
    }
    // Many rows in any order: addUnsorted each, then sortAdded; it returns a RecordID that
    // occurs twice, or nothing.
    TableRow* addUnsorted(TableRow&& row)
    {
        const qint64 id = row.recordId;
        TableRow* kept = place(std::move(row));
        m_byId.push_back({id, kept});
        return kept;
    }
    std::optional<qint64> sortAdded()
    {
        std::sort(m_byId.begin(), m_byId.end());
        const auto twice = std::adjacent_find(m_byId.begin(), m_byId.end(),
                                              [](const Entry& a, const Entry& b) { return a.first == b.first; });
        return twice == m_byId.end() ? std::nullopt : std::optional<qint64>(twice->first);
    }
    TableRow* find(qint64 recordId) const
    {
        const auto at = std::lower_bound(m_byId.begin(), m_byId.end(), recordId, lessId);
        return at != m_byId.end() && at->first == recordId ? at->second : nullptr;
    }
    void remove(qint64 recordId)
    {
        const auto at = std::lower_bound(m_byId.begin(), m_byId.end(), recordId, lessId);
        if (at == m_byId.end() || at->first != recordId)
            return;
        *at->second = TableRow(); // its values go now; the place is taken by a later row
        m_free.push_back(at->second);
        m_byId.erase(at);
    }
    size_t size() const { return m_byId.size(); }
    void reserve(size_t n) { m_byId.reserve(n); }
    void clear()
    {
        m_byId.clear();
        m_free.clear();
        m_rows.clear();
    }
    // Calls f on every row, in RecordID order.
    template<typename F> void forEach(F f)
    {
        for (const Entry& e : m_byId)
            f(*e.second);
    }

private:
    using Entry = std::pair<qint64, TableRow*>;
    static bool lessId(const Entry& e, qint64 id) { return e.first < id; }
    TableRow* place(TableRow&& row)
    {
        if (m_free.empty()) {
            m_rows.push_back(std::move(row));
            return &m_rows.back();
        }
        TableRow* kept = m_free.back();
        m_free.pop_back();
        *kept = std::move(row);
        return kept;
    }

    std::deque<TableRow> m_rows;  // never moves a row once placed
    std::vector<TableRow*> m_free; // places of removed rows
    std::vector<Entry> m_byId;     // sorted by RecordID
};

struct Table::Impl
{
    FileSystem* fs = nullptr; // nullptr: the real file system
    std::unique_ptr<TableStore> store;
    TableSchema schema;
    int recordIdField = -1; // position of RecordID in a row

    RowSet rows; // orders point at its rows
    std::vector<IndexOrder> orders; // one per schema index, same order
    int current = 0;                // order in force (index into orders)
    bool ordersChanged = false;     // the .idx cache must be written on close

    // Current position in the order in force. While inserting, the row that was current.
    int pos = 0;
    bool eof = true;
    bool bof = true;

    // The row buffer in Edit and Insert.
    RowValues buffer;
    bool modified = false;
    qint64 editedId = 0; // the row in Edit

    std::vector<std::unique_ptr<Field>> fields;
    RowValues defaults; // a new row's values: each field's default, read once at open

    std::optional<FilterExpression> activeFilter; // set while filtered with a non-blank expression
    int passingCount = 0;

    QList<DataSource*> sources;
    bool stateChangedWhileDisabled = false;

    IndexOrder& order() { return orders[size_t(current)]; }
    const IndexOrder& order() const { return orders[size_t(current)]; }
    int rowCount() const { return int(rows.size()); }
    TableRow* currentRow() const
    {
        const IndexOrder& o = orders[size_t(current)];
        return (pos >= 0 && pos < o.size()) ? o.at(pos) : nullptr;
    }
    bool passes(const TableRow& r) const { return !activeFilter || r.passes; }
};

// Position of an index by name: "" is the primary index (or, lacking one, the unnamed index).
inline int findOrder(const std::vector<IndexOrder>& orders, const QString& name)
{
    for (size_t i = 0; i < orders.size(); ++i) {
        const IndexDef& def = orders[i].def();
        if (name.isEmpty() ? (def.options & ixPrimary) : def.name == name)
            return int(i);
    }
    for (size_t i = 0; i < orders.size(); ++i) {
        const IndexDef& def = orders[i].def();
        if (name.isEmpty() ? def.name.isEmpty() : def.name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}
