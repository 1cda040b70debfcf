/*
 * Holds the data module's Table component and creates project tables through it, pointing it at a
 * folder and file and applying the project definition.
 */
#include "Service.h"

#include "ProjectTable.h"

#include "platform/table/Table.h"

TdmService::TdmService(QObject* parent) : QObject(parent), dbBase(new Table(this))
{
    setObjectName(QStringLiteral("dmService"));
    dbBase->setObjectName(QStringLiteral("dbBase"));
}

TdmService::~TdmService() = default;

bool TdmService::CreateProjectTable(const QString& folder, const QString& fileName)
{
    dbBase->setDatabaseName(folder);
    dbBase->setTableName(fileName);
    dbBase->setActive(false); // creation needs a closed table
    ProjectTable::define(*dbBase);
    dbBase->createTable(ProjectTable::properties());
    // Always true: the tests see failures as EDatabaseError exceptions.
    return true;
}
