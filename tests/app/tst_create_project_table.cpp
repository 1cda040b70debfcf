// Creating project tables through the data module: the files, the schema, the indexes, the
// table properties, the defaults of a new row and the refusals.

#include "platform/core/Exception.h"
#include "platform/table/Table.h"
#include "storage/Service.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets FieldType be a QTest data column and a QFETCH target.
Q_DECLARE_METATYPE(FieldType)

class TestCreateProjectTable : public QObject
{
    Q_OBJECT
private slots:
    // One data module serves every test function; each test creates its tables in its own
    // temporary folder, so the module's single component is reused with different names.
    void initTestCase() { m_service = new TdmService(this); }

    void shouldCreateTheThreeFilesOfAnEmptyTable();
    void shouldDefineTheFieldsInOrder_data();
    void shouldDefineTheFieldsInOrder();
    void shouldDefineTheIndexesAndProperties();
    void shouldGiveANewRowTheDefaults();
    void shouldRefuseAnExistingTableAndKeepItsRows();
    void shouldRefuseAFolderThatCannotBeWritten_data();
    void shouldRefuseAFolderThatCannotBeWritten();
    void shouldReplaceTheDefinitionsOnTheNextCall();
    void shouldRefuseADuplicateKeyOnly();

private:
    static void openTable(Table& table, const QString& folder, const QString& fileName)
    {
        table.setDatabaseName(folder);
        table.setTableName(fileName);
        table.open();
    }
    TdmService* m_service = nullptr;
};

void TestCreateProjectTable::shouldCreateTheThreeFilesOfAnEmptyTable()
{
    QTemporaryDir dir;
    // The name given includes .dat; the index and blob files take the same base name, Trip.
    QVERIFY(m_service->CreateProjectTable(dir.path(), QStringLiteral("Trip.dat")));
    for (const char* name : {"Trip.dat", "Trip.idx", "Trip.blb"})
        QVERIFY2(QFile::exists(dir.filePath(QLatin1String(name))), name);

    // The component is left closed, still naming the new table.
    QVERIFY(!m_service->dbBase->active());
    QCOMPARE(m_service->dbBase->databaseName(), dir.path());
    QCOMPARE(m_service->dbBase->tableName(), QStringLiteral("Trip.dat"));

    // Declared after dir, so it is destroyed, closing its files, before the temporary folder is
    // removed.
    Table table;
    openTable(table, dir.path(), QStringLiteral("Trip.dat"));
    QCOMPARE(table.recordCount(), 0);
}

void TestCreateProjectTable::shouldDefineTheFieldsInOrder_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("required");
    QTest::addColumn<QString>("defaultValue");
    QTest::newRow("Event") << 1 << "Event" << FieldType::String << 50 << true << "";
    QTest::newRow("Start date") << 2 << "Start date" << FieldType::Date << 0 << false << "";
    QTest::newRow("Start time") << 3 << "Start time" << FieldType::Time << 0 << false << "00:00:00";
    QTest::newRow("End date") << 4 << "End date" << FieldType::Date << 0 << false << "";
    QTest::newRow("End time") << 5 << "End time" << FieldType::Time << 0 << false << "23:59:59";
    QTest::newRow("Document") << 6 << "Document" << FieldType::Blob << 0 << false << "";
    QTest::newRow("Finished") << 7 << "Finished" << FieldType::Date << 0 << false << "";
    QTest::newRow("Cost") << 8 << "Cost" << FieldType::Currency << 0 << false << "";
    QTest::newRow("Booked") << 9 << "Booked" << FieldType::Boolean << 0 << false << "False";
    QTest::newRow("Paid") << 10 << "Paid" << FieldType::Boolean << 0 << false << "False";
    QTest::newRow("Day") << 11 << "Day" << FieldType::String << 10 << false << "";
}

void TestCreateProjectTable::shouldDefineTheFieldsInOrder()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(FieldType, type);
    QFETCH(int, size);
    QFETCH(bool, required);
    QFETCH(QString, defaultValue);

    QTemporaryDir dir;
    m_service->CreateProjectTable(dir.path(), QStringLiteral("Trip.dat"));
    Table table;
    openTable(table, dir.path(), QStringLiteral("Trip.dat"));
    const TableSchema& schema = table.schema();
    // Checked before indexing, so a shorter schema fails here instead of reading past the end.
    QVERIFY(schema.fields.size() >= 11);
    // Field numbers are 1-based, as in define's addFieldDef calls: Event, number 1, sits at index
    // 0.
    const FieldDef& def = schema.fields[number - 1];
    QCOMPARE(def.name, name);
    QCOMPARE(def.type, type);
    // Only String fields are checked for size; the other types are defined with size 0, and that
    // size is not asserted.
    if (type == FieldType::String)
        QCOMPARE(def.size, size);
    QCOMPARE(def.required, required);
    QCOMPARE(def.defaultValue, defaultValue);
    // No field sets a minimum, a maximum or a description.
    QVERIFY(def.minimum.isEmpty() && def.maximum.isEmpty() && def.description.isEmpty());
}

void TestCreateProjectTable::shouldDefineTheIndexesAndProperties()
{
    QTemporaryDir dir;
    m_service->CreateProjectTable(dir.path(), QStringLiteral("Trip.dat"));
    Table table;
    openTable(table, dir.path(), QStringLiteral("Trip.dat"));
    const TableSchema& schema = table.schema();

    const QList<IndexDef> expected{
        {QString(), QStringLiteral("Event;Start date;Start time"), ixPrimary | ixUnique, QString()},
        {QStringLiteral("Recno"), QStringLiteral("RecordID"), ixUnique, QString()},
        {QStringLiteral("Start"), QStringLiteral("Start date;Start time"), ixNone, QString()},
    };
    // Order counts: the unnamed primary index comes first, then Recno, then Start, as define adds
    // them.
    QCOMPARE(schema.indexes, expected);

    const TableProperties& p = schema.properties;
    QCOMPARE(p.localeId, 0);
    QCOMPARE(p.userMajorVersion, 2);
    QCOMPARE(p.userMinorVersion, 0);
    QCOMPARE(p.encrypted, false);
    QCOMPARE(p.description, QString());
    QCOMPARE(p.indexPageSize, 4096);
    QCOMPARE(p.blobBlockSize, 512);
}

void TestCreateProjectTable::shouldGiveANewRowTheDefaults()
{
    QTemporaryDir dir;
    m_service->CreateProjectTable(dir.path(), QStringLiteral("Trip.dat"));
    Table table;
    openTable(table, dir.path(), QStringLiteral("Trip.dat"));
    table.append();
    QCOMPARE(table.state(), TableState::Insert);
    // Time fields read as a fraction of a day: the default 00:00:00 gives 0.0, which is still a
    // set value, unlike a null field.
    QCOMPARE(table.fieldByName(QStringLiteral("Start time")).asDateTime(), 0.0);
    QVERIFY(!table.fieldByName(QStringLiteral("Start time")).isNull());
    // 23:59:59 is 86399 seconds, so 86399 / 86400 ≈ 0.9999884; the comparison allows for
    // floating-point rounding.
    const double endTime = (23 * 3600 + 59 * 60 + 59) / 86400.0;
    QVERIFY(qAbs(table.fieldByName(QStringLiteral("End time")).asDateTime() - endTime) < 1e-9);
    QCOMPARE(table.fieldByName(QStringLiteral("Booked")).value(), QVariant(false));
    QCOMPARE(table.fieldByName(QStringLiteral("Paid")).value(), QVariant(false));
    for (const char* empty : {"Event", "Start date", "End date", "Document", "Finished", "Cost", "Day"})
        QVERIFY2(table.fieldByName(QLatin1String(empty)).isNull(), empty);
    table.cancel();
}

void TestCreateProjectTable::shouldRefuseAnExistingTableAndKeepItsRows()
{
    QTemporaryDir dir;
    m_service->CreateProjectTable(dir.path(), QStringLiteral("Trip.dat"));
    {
        // The inner scope destroys this Table before the second creation, so that call meets a
        // closed table that already exists.
        Table table;
        openTable(table, dir.path(), QStringLiteral("Trip.dat"));
        table.append();
        table.fieldByName(QStringLiteral("Event")).setAsString(QStringLiteral("Flight"));
        table.post();
    }
    try {
        m_service->CreateProjectTable(dir.path(), QStringLiteral("Trip.dat"));
        // Reached only if no exception is thrown; otherwise the catch checks the engine's exact
        // message.
        QFAIL("creating over an existing table must fail");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.message(), QStringLiteral("The table 'Trip.dat' already exists"));
    }
    Table table;
    openTable(table, dir.path(), QStringLiteral("Trip.dat"));
    QCOMPARE(table.recordCount(), 1);
    table.first();
    QCOMPARE(table.fieldByName(QStringLiteral("Event")).asString(), QStringLiteral("Flight"));
}

void TestCreateProjectTable::shouldRefuseAFolderThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("folder"); // relative to a fresh temporary folder
    QTest::newRow("missing folder") << "missing";
    // file.txt is a regular file, so no folder can be made under it.
    QTest::newRow("under a regular file") << "file.txt/sub";
}

void TestCreateProjectTable::shouldRefuseAFolderThatCannotBeWritten()
{
    QFETCH(QString, folder);
    QTemporaryDir dir;
    // The file is made before the call in both rows, so the final listing shows that nothing else
    // was created, whether or not file.txt is in the path.
    QFile file(dir.filePath(QStringLiteral("file.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString target = dir.filePath(folder);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_service->CreateProjectTable(target, QStringLiteral("Trip.dat")));
    // Only file.txt remains: the failed creation made no folder and no table files.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"file.txt"});
}

void TestCreateProjectTable::shouldReplaceTheDefinitionsOnTheNextCall()
{
    QTemporaryDir dir;
    m_service->CreateProjectTable(dir.path(), QStringLiteral("A.dat"));
    m_service->CreateProjectTable(dir.path(), QStringLiteral("B.dat"));
    // Still exactly 11 fields and 3 indexes after two calls, so define cleared the first call's
    // definitions instead of adding to them.
    QCOMPARE(m_service->dbBase->fieldDefs().size(), 11);
    QCOMPARE(m_service->dbBase->indexDefs().size(), 3);
    QCOMPARE(m_service->dbBase->tableName(), QStringLiteral("B.dat"));
}

void TestCreateProjectTable::shouldRefuseADuplicateKeyOnly()
{
    QTemporaryDir dir;
    m_service->CreateProjectTable(dir.path(), QStringLiteral("Trip.dat"));
    Table table;
    openTable(table, dir.path(), QStringLiteral("Trip.dat"));
    // Every row gets the same start date, so the primary key differs only by event name and start
    // time.
    auto add = [&table](const QString& name, double startTime) {
        table.append();
        table.fieldByName(QStringLiteral("Event")).setAsString(name);
        table.fieldByName(QStringLiteral("Start date")).setAsDateTime(46000);
        table.fieldByName(QStringLiteral("Start time")).setAsDateTime(startTime);
        table.post();
    };
    // As fractions of a day, 0.25 is 06:00 and 0.5 is 12:00.
    add(QStringLiteral("Flight"), 0.25);
    add(QStringLiteral("flight"), 0.25); // letter case makes another key
    add(QStringLiteral("Flight"), 0.5);
    // Only this fourth row repeats a full key (Flight, the same date, 0.25), so only its post
    // throws.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, add(QStringLiteral("Flight"), 0.25));
    // The refused row stays in insert state; cancel drops it, so the count sees the 3 posted rows.
    table.cancel();
    QCOMPARE(table.recordCount(), 3);
}

FERNGROVE_TEST_MAIN(TestCreateProjectTable)
#include "tst_create_project_table.moc"
