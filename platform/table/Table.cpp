// Table: naming, creation, open and close, and field access.
// Navigation and key search are in TableNavigation.cpp, changing rows and filters in
// TableEdit.cpp, the links in DataSource.cpp.

#include "Table.h"

#include "Alongside.h"
#include "DataSource.h"
#include "FieldValue.h"
#include "TableImpl.h"

#include "platform/core/Exception.h"

#include <algorithm>
#include <optional>

namespace {


// Builds the error that checkActive throws, so every use on a closed table reports the same text.
EDatabaseError closedError()
{
    return EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

} // namespace

Table::Table(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}

// close() runs first, while d still holds the store, so the index order cache can be saved before
// the data sources are detached.
Table::~Table()
{
    try {
        close();
    } catch (...) {
        // close() does not throw; a destructor must not either.
    }
    // The loop runs over a copy, so detaching a source cannot disturb the list being walked.
    const QList<DataSource*> sources = d->sources;
    for (DataSource* s : sources)
        s->setDataSet(nullptr);
}

// Each setter below throws on an open table, because the open store, rows and orders stay tied to
// the files and settings they were opened with.
void Table::setFileSystem(FileSystem* fs)
{
    if (active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    d->fs = fs;
}

void Table::setDatabaseName(const QString& folder)
{
    if (active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    m_databaseName = folder;
}

void Table::setTableName(const QString& fileName)
{
    if (active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    m_tableName = fileName;
}

// Examples: folder "data" and table "t.dat" give "data/t.dat"; folder "data/" gives the same path
// without a doubled slash; an empty folder gives "t.dat" alone.
QString Table::dataFilePath() const
{
    if (m_databaseName.isEmpty())
        return m_tableName;
    if (m_databaseName.endsWith(QLatin1Char('/')))
        return m_databaseName + m_tableName;
    return m_databaseName + QLatin1Char('/') + m_tableName;
}

// Appends without checking for a duplicate name or number; the definitions take effect only in
// createTable.
void Table::addFieldDef(int number, const QString& name, FieldType type, int size, bool required,
                        const QString& defaultValue)
{
    FieldDef def;
    def.number = number;
    def.name = name;
    def.type = type;
    def.size = size;
    def.required = required;
    def.defaultValue = defaultValue;
    m_fieldDefs.append(def);
}

void Table::addIndexDef(const QString& name, const QString& fields, int options, const QString& descFields)
{
    m_indexDefs.append(IndexDef{name, fields, options, descFields});
}

// Builds the schema from the pending definitions and writes the files through the test file layer,
// if one is set, or the real one. It does not open the table.
void Table::createTable(const TableProperties& properties)
{
    if (active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (m_tableName.isEmpty())
        throw EDatabaseError(QStringLiteral("Missing table name"));
    TableSchema schema;
    schema.fields = m_fieldDefs;
    schema.indexes = m_indexDefs;
    schema.properties = properties;
    TableStore::create(d->fs ? *d->fs : realFileSystem(), dataFilePath(), schema);
}

bool Table::exists() const
{
    return (d->fs ? *d->fs : realFileSystem()).exists(dataFilePath());
}

const TableSchema& Table::schema() const
{
    return d->schema;
}

void Table::setReadOnly(bool on)
{
    if (active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    m_readOnly = on;
}

void Table::open()
{
    if (active())
        return;
    if (m_tableName.isEmpty())
        throw EDatabaseError(QStringLiteral("Missing table name"));
    Impl& s = *d;
    // The store is held in a local until every later step has succeeded, so a throw anywhere in
    // open leaves the table closed and d as it was.
    std::unique_ptr<TableStore> store = TableStore::open(s.fs ? *s.fs : realFileSystem(), dataFilePath(),
                         m_readOnly ? TableStore::Access::ReadOnly : TableStore::Access::ReadWrite);
    const TableSchema schema = store->schema();

    // Example: fields Name (String), No (AutoInc) and RecordID (Integer). The named field is not
    // AutoInc, so it is dropped, and the loop then takes No at position 1. Only a table with no
    // AutoInc field at all is refused.
    int recordIdField = schema.fieldIndex(RecordIdName);
    if (recordIdField < 0 || schema.fields.at(recordIdField).type != FieldType::AutoInc)
        recordIdField = -1;
    for (qsizetype i = 0; i < schema.fields.size(); ++i) {
        if (recordIdField < 0 && schema.fields.at(i).type == FieldType::AutoInc)
            recordIdField = int(i);
    }
    if (recordIdField < 0)
        throw EDatabaseError(QStringLiteral("Table '%1' has no RecordID field").arg(m_tableName));

    RowSet rows;
    std::vector<TableStore::Row> stored = store->rows();
    rows.reserve(stored.size());
    // Rows by slot, to read the cached order; slots are dense (deleted rows' slots are reused).
    const quint32 slotEnd = stored.empty() ? 0 : stored.back().slot + 1;
    std::vector<TableRow*> bySlot(slotEnd, nullptr);
    for (TableStore::Row& r : stored) {
        TableRow row;
        row.slot = r.slot;
        row.values = std::move(r.values);
        row.recordId = row.values.at(recordIdField).value<qint64>();
        // Rows are added unsorted and sorted once at the end; sortAdded reports a RecordID it
        // meets twice, which makes the files unusable.
        TableRow* kept = rows.addUnsorted(std::move(row));
        bySlot[kept->slot] = kept;
    }
    if (const std::optional<qint64> twice = rows.sortAdded())
        throw EDatabaseError(QStringLiteral("Table '%1' is damaged: RecordID %2 occurs twice").arg(m_tableName).arg(*twice));

    std::vector<IndexOrder> orders;
    // Each index's field names become positions and types in the schema. A name with no field
    // throws before anything is taken over.
    for (const IndexDef& ix : schema.indexes) {
        std::vector<int> pos;
        std::vector<FieldType> types;
        for (const QString& n : ix.fieldNames()) {
            const int f = schema.fieldIndex(n);
            if (f < 0)
                throw EDatabaseError(QStringLiteral("Index '%1': field '%2' not found").arg(ix.name, n));
            pos.push_back(f);
            types.push_back(schema.fields.at(f).type);
        }
        orders.emplace_back(ix, std::move(pos), std::move(types));
    }
    // The empty name looks up the primary index, so a table defined without one still gets an
    // order, which is appended after the schema's indexes.
    if (findOrder(orders, QString()) < 0) {
        // Without a primary index the natural order is the order of insertion.
        IndexDef natural{QString(), RecordIdName, ixPrimary, QString()};
        orders.emplace_back(natural, std::vector<int>{recordIdField}, std::vector<FieldType>{FieldType::AutoInc});
    }
    const int current = findOrder(orders, m_indexName);
    if (current < 0)
        throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(m_indexName));

    // An expression that parses to nothing leaves no filter in force, even while m_filtered is on.
    std::optional<FilterExpression> filter;
    if (m_filtered) {
        FilterExpression e = FilterExpression::parse(m_filter);
        e.bind(schema);
        if (!e.isEmpty())
            filter = std::move(e);
    }

    // The cached order counts only if it lists every row once per index and is in key order.
    std::vector<TableRow*> all;
    all.reserve(rows.size());
    rows.forEach([&all](TableRow& row) { all.push_back(&row); });
    bool cacheOk = false;
    try {
        // The cache holds one list per schema index only; the natural order added above is never
        // part of it and is built below in every case.
        if (auto cached = store->loadIndexOrder(); cached && cached->size() == size_t(schema.indexes.size())) {
            cacheOk = true;
            std::vector<std::vector<TableRow*>> lists;
            for (size_t i = 0; i < cached->size() && cacheOk; ++i) {
                const std::vector<quint32>& slotList = (*cached)[i];
                std::vector<TableRow*> list;
                list.reserve(slotList.size());
                for (quint32 slot : slotList) {
                    // An unknown or deleted slot stops the list short, so the size test below
                    // rejects the whole cache.
                    if (slot >= bySlot.size() || !bySlot[slot])
                        break;
                    list.push_back(bySlot[slot]);
                }
                // Each list must name exactly as many rows as there are; adopt then decides
                // whether its order holds.
                cacheOk = list.size() == slotList.size() && list.size() == all.size();
                lists.push_back(std::move(list));
            }
            // Each order checks its own list; with many rows the first on a thread of its own.
            if (cacheOk && !lists.empty()) {
                bool firstOk = false;
                // The two halves write different flags (firstOk and cacheOk), so running them on
                // two threads never has both write the same variable; they are combined after both
                // have finished.
                const auto adoptFirst = [&] { firstOk = orders[0].adopt(std::move(lists[0])); };
                const auto adoptRest = [&] {
                    for (size_t i = 1; i < lists.size(); ++i)
                        cacheOk = cacheOk && orders[i].adopt(std::move(lists[i]));
                };
                try {
                    // The second thread is used only with at least 4096 rows and more than one
                    // list; below that both halves run here, one after the other.
                    if (all.size() >= 4096 && lists.size() > 1) {
                        runAlongside(adoptFirst, adoptRest, [] {});
                    } else {
                        adoptFirst();
                        adoptRest();
                    }
                } catch (...) {
                    cacheOk = false; // the orders are built from the rows instead
                }
                cacheOk = cacheOk && firstOk;
            }
        }
    } catch (const EDatabaseError&) {
        cacheOk = false; // the .idx file is only a cache
    }
    // With the cache rejected, every order is built from all rows; with it accepted, only the
    // orders beyond the schema's indexes are.
    for (size_t i = 0; i < orders.size(); ++i) {
        if (!cacheOk || i >= size_t(schema.indexes.size()))
            orders[i].build(all);
    }

    // Everything is in place: take it over.
    s.store = std::move(store);
    s.schema = schema;
    s.recordIdField = recordIdField;
    s.rows = std::move(rows);
    s.orders = std::move(orders);
    s.current = current;
    // A rebuilt order marks the cache as stale, so close writes it back.
    s.ordersChanged = !cacheOk;
    s.activeFilter = std::move(filter);
    s.buffer.clear();
    s.modified = false;
    s.editedId = 0;
    s.defaults.clear();
    try {
        for (const FieldDef& f : schema.fields)
            s.defaults.append(FieldValue::fromDefault(f));
    } catch (const Exception&) {
        s.defaults.clear(); // append reads them again and reports the error there
    }

    // The Field objects are kept when their definitions equal the file's, so references held by
    // callers survive a reopen of the same table.
    bool sameFields = s.fields.size() == size_t(schema.fields.size());
    for (size_t i = 0; sameFields && i < s.fields.size(); ++i)
        sameFields = s.fields[i]->m_def == schema.fields.at(qsizetype(i));
    if (!sameFields) {
        // Field objects outlive a close, so references taken while open stay valid for a reopen.
        s.fields.clear();
        for (qsizetype i = 0; i < schema.fields.size(); ++i)
            s.fields.push_back(std::unique_ptr<Field>(new Field(this, int(i), schema.fields.at(i))));
    }
    // The definitions now mirror the files, replacing whatever was set before open.
    m_fieldDefs = schema.fields;
    m_indexDefs = schema.indexes;

    // The filter is applied before the first passing row is chosen; with no passing row, pos is -1
    // and eof is set as well as bof.
    applyFilter();
    m_state = TableState::Browse;
    s.pos = passingFrom(0, 1);
    s.bof = true;
    s.eof = s.pos < 0;
    sendActiveChanged();
    sendStateChanged();
    sendRecordChanged();
}

void Table::close()
{
    if (!active())
        return;
    Impl& s = *d;
    // Changes of a row still in Edit or Insert are dropped, as the class library does.
    if (s.ordersChanged && !m_readOnly) {
        try {
            std::vector<std::vector<quint32>> order;
            // Only the schema's indexes are saved, as slot lists in each order's row sequence; the
            // natural order is rebuilt on every open.
            for (qsizetype i = 0; i < s.schema.indexes.size(); ++i) {
                std::vector<quint32> slotList;
                slotList.reserve(s.orders[size_t(i)].rows().size());
                for (const TableRow* r : s.orders[size_t(i)].rows())
                    slotList.push_back(r->slot);
                order.push_back(std::move(slotList));
            }
            s.store->saveIndexOrder(order);
        } catch (...) {
            // The .idx file is only a cache of the order: the next open rebuilds it.
        }
    }
    // Releasing the store closes the files; the Field objects and the definitions stay.
    s.store.reset();
    s.orders.clear();
    s.rows.clear();
    s.activeFilter.reset();
    s.passingCount = 0;
    s.buffer.clear();
    s.modified = false;
    s.editedId = 0;
    s.pos = -1;
    s.eof = s.bof = true;
    m_state = TableState::Inactive;
    sendStateChanged();
    sendActiveChanged();
}

void Table::setActive(bool on)
{
    if (on)
        open();
    else
        close();
}

void Table::checkActive() const
{
    if (!active())
        throw closedError();
}

int Table::fieldCount() const
{
    return int(d->fields.size());
}

// Negative or too-large indexes throw instead of reaching the vector.
Field& Table::field(int index)
{
    if (index < 0 || size_t(index) >= d->fields.size())
        throw EDatabaseError(QStringLiteral("Field index %1 out of range").arg(index));
    return *d->fields[size_t(index)];
}

// An exact match wins over a case-insensitive one. Example: with fields "name" and "Name", the
// name "Name" finds the second field; "NAME" finds "name", the first in field order.
Field* Table::findField(const QString& name)
{
    for (auto& f : d->fields) {
        if (f->fieldName() == name)
            return f.get();
    }
    for (auto& f : d->fields) {
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

Field& Table::fieldByName(const QString& name)
{
    if (Field* f = findField(name))
        return *f;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

// A closed table reads as empty; in Edit or Insert the row buffer is read, so unposted changes
// show; otherwise the current row is read, or empty if there is none.
QVariant Table::readValue(int field) const
{
    if (!active())
        return QVariant();
    if (m_state == TableState::Edit || m_state == TableState::Insert)
        return d->buffer.at(field);
    const TableRow* row = d->currentRow();
    return row ? row->values.at(field) : QVariant();
}

// While browsing, a Text value is turned into a QString directly; every other case goes through
// readValue.
QString Table::readText(int field) const
{
    if (active() && m_state != TableState::Edit && m_state != TableState::Insert) {
        const TableRow* row = d->currentRow();
        if (!row || !row->values.isValid(field))
            return QString();
        if (row->values.kind(field) == PackedRow::Kind::Text)
            return row->values.text(field).toString();
    }
    return readValue(field).value<QString>();
}

// The order of the checks decides which error is reported: closed first, then the state, then the
// RecordID field.
void Table::checkWritable(int field) const
{
    checkActive();
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field == d->recordIdField)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(d->schema.fields.at(field).name));
}

// The row counts as modified even when the value written equals the old one.
void Table::writeValue(int field, const QVariant& v)
{
    checkWritable(field);
    d->buffer[field] = v;
    d->modified = true;
}
