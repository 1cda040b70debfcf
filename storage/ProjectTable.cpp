/*
 * Builds the project table's definition on a Table. define replaces the Table's field and index
 * definitions with eleven numbered fields and three indexes, and properties returns the settings
 * to create the table with. The data module calls define and then passes properties to
 * createTable.
 */
#include "ProjectTable.h"

namespace ProjectTable {

void define(Table& t, bool eventRequired)
{
    // Both lists are cleared first, so a Table reused for several creations never keeps the
    // definitions of an earlier one.
    t.fieldDefs().clear();
    t.indexDefs().clear();
    t.addFieldDef(1, Event, FieldType::String, 50, eventRequired);
    t.addFieldDef(2, StartDate, FieldType::Date, 0, false);
    t.addFieldDef(3, StartTime, FieldType::Time, 0, false, QStringLiteral("00:00:00"));
    t.addFieldDef(4, EndDate, FieldType::Date, 0, false);
    t.addFieldDef(5, EndTime, FieldType::Time, 0, false, QStringLiteral("23:59:59"));
    t.addFieldDef(6, Document, FieldType::Blob, 0, false);
    t.addFieldDef(7, Finished, FieldType::Date, 0, false);
    t.addFieldDef(8, Cost, FieldType::Currency, 0, false);
    t.addFieldDef(9, Booked, FieldType::Boolean, 0, false, QStringLiteral("False"));
    t.addFieldDef(10, Paid, FieldType::Boolean, 0, false, QStringLiteral("False"));
    t.addFieldDef(11, Day, FieldType::String, 10, false);

    const QChar sep = QLatin1Char(';');
    // The unnamed primary index gives the default order: name, then start date and time.
    t.addIndexDef(QString(), Event + sep + StartDate + sep + StartTime, ixPrimary | ixUnique);
    // The tests expect RecordIdName to be stored as RecordID.
    t.addIndexDef(RecnoIndex, RecordIdName, ixUnique);
    t.addIndexDef(StartIndex, StartDate + sep + StartTime, ixNone);
}

TableProperties properties()
{
    TableProperties p;
    p.localeId = 0;
    p.userMajorVersion = 2;
    p.userMinorVersion = 0;
    p.encrypted = false;
    p.description = QString();
    p.indexPageSize = 4096;
    p.blobBlockSize = 512;
    p.lastAutoIncValue = -1; // left to the engine
    return p;
}

} // namespace ProjectTable
