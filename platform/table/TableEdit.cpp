// Table: append, edit, post, cancel, delete, leaving a changed row, filters and the
// notifications to data sources.

#include "Table.h"

#include "DataSource.h"
#include "FieldValue.h"
#include "TableImpl.h"

#include "platform/core/Exception.h"

namespace {

// "Event", "Event and Start date", "Event, Start date and Start time".
QString joinNames(const QStringList& names)
{
    if (names.size() <= 1)
        return names.value(0);
    return names.mid(0, names.size() - 1).join(QLatin1String(", ")) + QLatin1String(" and ") + names.last();
}

EDatabaseError keyViolation(const IndexOrder& o)
{
    return EDatabaseError(QStringLiteral("Key violation: another row already has the same %1")
                              .arg(joinNames(o.def().fieldNames())));
}

// A unique index whose keys the table checks; one holding RecordID is unique by construction.
bool checksKeys(const IndexOrder& o, int recordIdField)
{
    if (!o.def().isUnique())
        return false;
    const std::vector<int>& fields = o.fieldPositions();
    return std::find(fields.begin(), fields.end(), recordIdField) == fields.end();
}

void checkRequired(const TableSchema& schema, const RowValues& values, int recordIdField)
{
    for (qsizetype i = 0; i < schema.fields.size(); ++i) {
        const FieldDef& f = schema.fields.at(i);
        if (f.required && int(i) != recordIdField && values.at(i).isNull())
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(f.name));
    }
}

} // namespace

void Table::setState(TableState s)
{
    if (m_state == s)
        return;
    m_state = s;
    sendStateChanged();
}

void Table::checkModifiable() const
{
    if (m_readOnly)
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void Table::append()
{
    checkActive();
    checkModifiable();
    leaveRow();
    Impl& s = *d;
    if (s.defaults.size() == s.schema.fields.size()) {
        s.buffer = s.defaults;
    } else {
        s.buffer.clear();
        for (const FieldDef& f : s.schema.fields)
            s.buffer.append(FieldValue::fromDefault(f));
    }
    s.modified = false;
    s.editedId = 0;
    setState(TableState::Insert);
    sendRecordChanged();
}

void Table::edit()
{
    checkActive();
    checkModifiable();
    if (m_state == TableState::Edit || m_state == TableState::Insert)
        return;
    const TableRow* row = d->currentRow();
    if (!row) {
        // Nothing to edit: a table without rows (or none passing the filter) begins a new one.
        append();
        return;
    }
    d->buffer = row->values.unpacked();
    d->editedId = row->recordId;
    d->modified = false;
    setState(TableState::Edit);
    sendRecordChanged();
}

void Table::post()
{
    checkActive();
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    sendUpdateData();
    postRow();
}

void Table::postRow()
{
    Impl& s = *d;
    const bool inserting = m_state == TableState::Insert;
    checkRequired(s.schema, s.buffer, s.recordIdField);
    for (const IndexOrder& o : s.orders) {
        if (!checksKeys(o, s.recordIdField))
            continue;
        const QVariantList key = o.keyOf(s.buffer);
        for (int p = o.lowerBound(key); p < o.size() && o.compareKey(o.at(p)->values, key) == 0; ++p) {
            if (inserting || o.at(p)->recordId != s.editedId)
                throw keyViolation(o);
        }
    }

    // The store commits first; memory follows only once the row is safely written.
    TableRow* row = nullptr;
    std::vector<int> oldPositions; // a changed row: its place in each order before the change
    if (inserting) {
        RowValues values = s.buffer;
        values[s.recordIdField] = QVariant();
        const TableStore::Row stored = s.store->insert(values);
        TableRow fresh;
        fresh.slot = stored.slot;
        fresh.values = stored.values;
        fresh.recordId = fresh.values.at(s.recordIdField).value<qint64>();
        row = s.rows.add(std::move(fresh));
        if (!row)
            throw EDatabaseError(QStringLiteral("Table '%1' is damaged: a new row's RecordID is taken").arg(m_tableName));
    } else {
        row = s.rows.find(s.editedId);
        if (!row)
            throw EDatabaseError(QStringLiteral("Record not found"));
        const TableStore::Row stored = s.store->update(row->slot, s.buffer);
        oldPositions.reserve(s.orders.size());
        for (const IndexOrder& o : s.orders)
            oldPositions.push_back(o.positionOf(*row));
        if (row->passes && s.activeFilter)
            --s.passingCount;
        row->slot = stored.slot;
        row->values = stored.values;
    }
    for (size_t i = 0; i < s.orders.size(); ++i) {
        if (i < oldPositions.size() && oldPositions[i] >= 0)
            s.orders[i].reposition(oldPositions[i]);
        else
            s.orders[i].insert(row);
    }
    row->passes = !s.activeFilter || s.activeFilter->matches(row->values);
    if (row->passes && s.activeFilter)
        ++s.passingCount;
    s.ordersChanged = true;

    s.buffer.clear();
    s.modified = false;
    s.editedId = 0;
    // The stored row stays current, even when it no longer passes the filter, until left.
    placeOn(row);
    setState(TableState::Browse);
    sendRecordChanged();
}

void Table::appendRows(const QList<QVariantList>& rows)
{
    checkActive();
    checkModifiable();
    leaveRow();
    Impl& s = *d;
    const qsizetype fieldCount = s.schema.fields.size();
    std::vector<RowValues> values;
    values.reserve(size_t(rows.size()));
    for (const RowValues& given : rows) {
        if (given.size() != fieldCount && given.size() != fieldCount - 1)
            throw EDatabaseError(QStringLiteral("A row of '%1' needs %2 values, not %3")
                                     .arg(m_tableName)
                                     .arg(fieldCount - 1)
                                     .arg(given.size()));
        RowValues row(fieldCount);
        for (qsizetype f = 0; f < given.size(); ++f)
            if (int(f) != s.recordIdField)
                row[f] = FieldValue::fitted(s.schema.fields.at(f), given.at(f));
        checkRequired(s.schema, row, s.recordIdField);
        values.push_back(std::move(row));
    }
    // Unique keys: the new rows sorted by each such index, then walked beside the table's
    // rows in the same order; equal keys meet side by side, among the new rows or across.
    std::vector<std::vector<size_t>> keyOrder(s.orders.size()); // of the new rows, where sorted
    for (size_t oi = 0; oi < s.orders.size(); ++oi) {
        const IndexOrder& o = s.orders[oi];
        if (!checksKeys(o, s.recordIdField))
            continue;
        std::vector<TableRow> packed(values.size()); // the key fields alone
        for (size_t i = 0; i < values.size(); ++i) {
            packed[i].values = PackedRow(values[i], o.fieldPositions());
            packed[i].recordId = qint64(i); // keeps the sort total
        }
        std::vector<TableRow*> byKey;
        byKey.reserve(packed.size());
        for (TableRow& row : packed)
            byKey.push_back(&row);
        IndexOrder sorted(o.def(), o.fieldPositions(), o.keyFieldTypes());
        sorted.build(std::move(byKey));
        for (const TableRow* row : sorted.rows())
            keyOrder[oi].push_back(size_t(row - packed.data()));
        const auto keyLess = [&o](const TableRow* a, const TableRow* b) { return o.compareKeys(*a, *b) < 0; };
        auto t = o.rows().begin();
        for (int i = 0; i < sorted.size(); ++i) {
            const TableRow* row = sorted.at(i);
            if (i > 0 && o.compareKeys(*sorted.at(i - 1), *row) == 0)
                throw keyViolation(o);
            t = std::lower_bound(t, o.rows().end(), row, keyLess);
            if (t != o.rows().end() && o.compareKeys(**t, *row) == 0)
                throw keyViolation(o);
        }
    }

    // The store commits first; memory follows only once every row is safely written.
    const std::vector<TableStore::Row> stored = s.store->insertAll(values);
    std::vector<TableRow*> added;
    added.reserve(stored.size());
    for (const TableStore::Row& r : stored) {
        TableRow fresh;
        fresh.slot = r.slot;
        fresh.values = r.values;
        fresh.recordId = fresh.values.at(s.recordIdField).value<qint64>();
        TableRow* row = s.rows.add(std::move(fresh));
        if (!row)
            throw EDatabaseError(QStringLiteral("Table '%1' is damaged: a new row's RecordID is taken").arg(m_tableName));
        row->passes = !s.activeFilter || s.activeFilter->matches(row->values);
        if (row->passes && s.activeFilter)
            ++s.passingCount;
        added.push_back(row);
    }
    // The new rows take RecordIDs in the order given, so the order the key check sorted them in
    // is the index's order too.
    for (size_t oi = 0; oi < s.orders.size(); ++oi) {
        if (keyOrder[oi].size() != added.size()) {
            s.orders[oi].insertAll(added);
            continue;
        }
        std::vector<TableRow*> inOrder;
        inOrder.reserve(added.size());
        for (size_t i : keyOrder[oi])
            inOrder.push_back(added[i]);
        s.orders[oi].insertAll(std::move(inOrder), true);
    }
    s.ordersChanged = s.ordersChanged || !added.empty();
    if (!added.empty())
        placeOn(added.back());
    sendRecordChanged();
}

void Table::cancel()
{
    checkActive();
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        return;
    const bool wasInsert = m_state == TableState::Insert;
    d->buffer.clear();
    d->modified = false;
    d->editedId = 0;
    if (wasInsert) {
        // As after any append, the table stands at its last row.
        d->pos = passingFrom(d->order().size() - 1, -1);
        d->eof = d->bof = d->pos < 0;
    }
    setState(TableState::Browse);
    sendRecordChanged();
}

void Table::deleteRecord()
{
    checkActive();
    checkModifiable();
    if (m_state == TableState::Insert) {
        cancel(); // a row never stored has nothing to delete
        return;
    }
    Impl& s = *d;
    TableRow* row = s.currentRow();
    if (!row)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // Changes of a row in Edit are dropped with the row.
    s.store->remove(row->slot);
    const int p = s.pos;
    for (IndexOrder& o : s.orders)
        o.remove(*row);
    if (row->passes && s.activeFilter)
        --s.passingCount;
    s.rows.remove(row->recordId);
    s.ordersChanged = true;
    s.buffer.clear();
    s.modified = false;
    s.editedId = 0;

    // The next row takes its place; after the last row, the one before it (and eof is set).
    const int next = passingFrom(p, 1);
    if (next >= 0) {
        s.pos = next;
        s.eof = s.bof = false;
    } else {
        s.pos = passingFrom(p - 1, -1);
        s.eof = true;
        s.bof = s.pos < 0;
    }
    setState(TableState::Browse);
    sendRecordChanged();
}

void Table::checkBrowseMode()
{
    checkActive();
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        return;
    sendUpdateData();
    if (d->modified)
        postRow();
    else
        cancel();
}

void Table::leaveRow()
{
    if (m_state == TableState::Edit || m_state == TableState::Insert)
        checkBrowseMode();
}

bool Table::modified() const
{
    return (m_state == TableState::Edit || m_state == TableState::Insert) && d->modified;
}

void Table::applyFilter()
{
    Impl& s = *d;
    s.passingCount = 0;
    s.rows.forEach([&s](TableRow& row) {
        row.passes = !s.activeFilter || s.activeFilter->matches(row.values);
        s.passingCount += row.passes ? 1 : 0;
    });
}

void Table::setFilter(const QString& expression)
{
    if (!active() || !m_filtered) {
        m_filter = expression;
        return;
    }
    FilterExpression e = FilterExpression::parse(expression);
    e.bind(d->schema);
    leaveRow();
    m_filter = expression;
    if (e.isEmpty())
        d->activeFilter.reset();
    else
        d->activeFilter = std::move(e);
    applyFilter();
    first();
}

void Table::setFiltered(bool on)
{
    if (!active() || on == m_filtered) {
        m_filtered = on;
        return;
    }
    std::optional<FilterExpression> filter;
    if (on) {
        FilterExpression e = FilterExpression::parse(m_filter);
        e.bind(d->schema);
        if (!e.isEmpty())
            filter = std::move(e);
    }
    leaveRow();
    m_filtered = on;
    d->activeFilter = std::move(filter);
    applyFilter();
    first();
}

void Table::disableControls()
{
    ++m_disableCount;
}

void Table::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    if (d->stateChangedWhileDisabled) {
        d->stateChangedWhileDisabled = false;
        sendStateChanged();
    }
    sendRecordChanged();
}

// Sources are walked over a copy: a handler may attach or detach sources and links.
void Table::sendRecordChanged()
{
    if (controlsDisabled())
        return;
    const QList<DataSource*> sources = d->sources;
    for (DataSource* s : sources)
        if (d->sources.contains(s))
            s->notifyRecordChanged();
}

void Table::sendStateChanged()
{
    if (controlsDisabled()) {
        d->stateChangedWhileDisabled = true;
        return;
    }
    const QList<DataSource*> sources = d->sources;
    for (DataSource* s : sources)
        if (d->sources.contains(s))
            s->notifyStateChanged();
}

void Table::sendActiveChanged()
{
    const QList<DataSource*> sources = d->sources;
    for (DataSource* s : sources)
        if (d->sources.contains(s))
            s->notifyActiveChanged();
}

// Sent even while controls are disabled: text typed into a control must not be lost when a
// scan leaves the row.
void Table::sendUpdateData()
{
    const QList<DataSource*> sources = d->sources;
    for (DataSource* s : sources)
        if (d->sources.contains(s))
            s->notifyUpdateData();
}
