// FieldDataLink: what every control bound to one field does with its data source.

#include "FieldDataLink.h"

#include "Application.h"

#include "platform/table/Table.h"

void FieldDataLink::setDataSource(DataSource* source)
{
    // The same source needs no reload, so a pending change is kept.
    if (source == dataSource())
        return;
    // Hands over before detaching, because the reload below would drop the change. If updateData
    // throws, the link stays on the old source.
    if (m_modified && editing())
        updateData();
    DataLink::setDataSource(source);
    reload();
}

void FieldDataLink::setDataField(const QString& fieldName)
{
    m_fieldName = fieldName;
    reload();
}

Field* FieldDataLink::field() const
{
    Table* table = boundTable();
    // A closed table or an empty field name yields nullptr without a lookup.
    if (!table || !table->active() || m_fieldName.isEmpty())
        return nullptr;
    return table->findField(m_fieldName);
}

Table* FieldDataLink::boundTable() const
{
    return dataSource() ? dataSource()->dataSet() : nullptr;
}

bool FieldDataLink::editing() const
{
    const Table* table = boundTable();
    return table && (table->state() == TableState::Edit || table->state() == TableState::Insert);
}

bool FieldDataLink::beginEdit()
{
    // Without a bound field the source is never asked to edit.
    if (!field())
        return false;
    try {
        return dataSource()->edit();
    } catch (const std::exception& e) {
        // The exception stops here: the caller only sees false.
        Application::showException(e);
        return false;
    }
}

void FieldDataLink::activeChanged()
{
    reload();
}

void FieldDataLink::recordChanged()
{
    reload();
}

void FieldDataLink::stateChanged()
{
    const Table* table = boundTable();
    // A missing table also reloads. Entering edit or insert reloads too.
    if (!table || table->state() != TableState::Browse)
        reload();
}
