// Many rows added in one write (appendRows, as an import adds them): all of them or none,
// whatever refuses or fails, and one durable write however many rows.

#include "tst_table_fixture.h"

#include "platform/core/Currency.h"
#include "tests/support/FaultFileSystem.h"
#include "tests/support/MemoryFileSystem.h"

namespace {

namespace P = ProjectTable;

// One value per field of the project table, RecordID left out: a name, a start, a document.
QVariantList eventValues(Table& t, const QString& name, double date, const QVariant& document = QVariant())
{
    QVariantList values(t.fieldCount() - 1);
    values[t.schema().fieldIndex(P::Event)] = name;
    values[t.schema().fieldIndex(P::StartDate)] = date;
    values[t.schema().fieldIndex(P::StartTime)] = at(9);
    values[t.schema().fieldIndex(P::Document)] = document;
    values[t.schema().fieldIndex(P::Cost)] = QVariant::fromValue(Currency::fromUnits(125000));
    values[t.schema().fieldIndex(P::Booked)] = true;
    return values;
}

QList<QVariantList> someEvents(Table& t, int count, const QString& prefix = QStringLiteral("Batch"))
{
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i)
        rows.append(eventValues(t, QStringLiteral("%1 %2").arg(prefix).arg(i, 4, 10, QLatin1Char('0')), day(2030, 1, 1) + i,
                                i % 3 == 0 ? QVariant(QByteArray(300 + i, char('a' + i % 26))) : QVariant()));
    return rows;
}

// Every row as text in the primary order, for comparing whole tables.
QStringList contents(Table& t)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList fields;
        for (int f = 0; f < t.fieldCount(); ++f)
            fields.append(t.field(f).isNull() ? QStringLiteral("-") : t.field(f).asString());
        fields.append(QString::number(qHash(t.fieldByName(P::Document).asBytes())));
        out.append(fields.join(QLatin1Char('|')));
    }
    return out;
}

const QString kFolder = QStringLiteral("/p");

// An open project table in memory files that fail on demand.
struct MemoryProject
{
    MemoryFileSystem memory;
    FaultFileSystem fs{memory};
    Table t;

    MemoryProject()
    {
        memory.addFolder(kFolder);
        t.setFileSystem(&fs);
        t.setDatabaseName(kFolder);
        t.setTableName(QStringLiteral("Trip.dat"));
        P::define(t);
        t.createTable(P::properties());
        t.open();
    }
};

} // namespace

class TestTableBatch : public QObject
{
    Q_OBJECT

private slots:
    void shouldAddEveryRowAndKeepThemAfterReopening();
    void shouldAddNothingWhenARowIsRefused_data();
    void shouldAddNothingWhenARowIsRefused();
    void shouldWriteTheRowsInOneDurableWrite();
    void shouldAddNothingWhenAWriteFails();
    void shouldReadALargeTableBackExactly();
};

void TestTableBatch::shouldAddEveryRowAndKeepThemAfterReopening()
{
    TempProject p;
    p.add(QStringLiteral("Alpha"), day(2030, 2, 1));
    p.add(QStringLiteral("Omega"), day(2030, 2, 2));
    p.add(QStringLiteral("Gone"), day(2030, 2, 3));
    const qint64 highestId = p->fieldByName(RecordIdName).value().toLongLong();
    p->deleteRecord(); // a free slot, which the batch leaves alone

    QList<QVariantList> rows = someEvents(*p, 40);
    rows[5][p->schema().fieldIndex(P::Event)] = QStringLiteral("Batch \U0001F600 with more than fifty characters, cut to the field's size");
    p->appendRows(rows);

    QCOMPARE(p->state(), TableState::Browse);
    QCOMPARE(p.current(), QStringLiteral("Batch 0039")); // the last added row
    QCOMPARE(p->fieldByName(RecordIdName).value().toLongLong(), highestId + 40);
    QCOMPARE(p->recordCount(), 42);
    const QStringList names = p.names();
    QCOMPARE(names.first(), QStringLiteral("Alpha"));
    QCOMPARE(names.last(), QStringLiteral("Omega"));
    QCOMPARE(names.filter(QStringLiteral("Batch")).size(), 40);
    QVERIFY(names.contains(QStringLiteral("Batch \U0001F600 with more than fifty characters, cut to th")));
    QVERIFY(p->findKey({QStringLiteral("Batch 0003")}));
    QCOMPARE(p->fieldByName(P::Document).asBytes(), QByteArray(303, 'd'));
    QCOMPARE(p->fieldByName(P::StartDate).value().toDouble(), day(2030, 1, 4));
    QCOMPARE(p->fieldByName(P::Cost).value().value<Currency>(), Currency::fromUnits(125000));
    QCOMPARE(p->fieldByName(RecordIdName).value().toLongLong(), highestId + 4);

    // The Start order holds the new rows too.
    p->setIndexName(P::StartIndex);
    p->first();
    QCOMPARE(p.current(), QStringLiteral("Batch 0000"));

    const QStringList before = contents(*p);
    p->close();
    p->open();
    QCOMPARE(contents(*p), before);
    // The next post takes the freed slot and a new identifier.
    p.add(QStringLiteral("After"), day(2030, 3, 1));
    QCOMPARE(p->fieldByName(RecordIdName).value().toLongLong(), highestId + 41);
}

void TestTableBatch::shouldAddNothingWhenARowIsRefused_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("message");
    QTest::newRow("a key the table has")
        << "table key" << "Key violation: another row already has the same Event, Start date and Start time";
    QTest::newRow("a key an earlier row has")
        << "batch key" << "Key violation: another row already has the same Event, Start date and Start time";
    QTest::newRow("no name") << "no name" << "Field 'Event' must have a value";
    QTest::newRow("too few values") << "short" << "A row of 'Trip.dat' needs 11 values, not 3";
    QTest::newRow("a value of the wrong type") << "not a date" << "'someday' is not a valid date";
}

void TestTableBatch::shouldAddNothingWhenARowIsRefused()
{
    QFETCH(QString, refused);
    QFETCH(QString, message);
    TempProject p;
    p.add(QStringLiteral("Alpha"), day(2030, 2, 1), at(9));
    QList<QVariantList> rows = someEvents(*p, 30);
    const int last = 29;
    if (refused == QLatin1String("table key"))
        rows[last] = eventValues(*p, QStringLiteral("Alpha"), day(2030, 2, 1));
    else if (refused == QLatin1String("batch key"))
        rows[last] = rows[2];
    else if (refused == QLatin1String("no name"))
        rows[last][p->schema().fieldIndex(P::Event)] = QVariant();
    else if (refused == QLatin1String("short"))
        rows[last] = rows[last].mid(0, 3);
    else
        rows[last][p->schema().fieldIndex(P::StartDate)] = QStringLiteral("someday");
    const QString dat = p.dir.filePath(QStringLiteral("Trip.dat"));
    const qint64 datSize = QFileInfo(dat).size();
    const qint64 blbSize = QFileInfo(p.dir.filePath(QStringLiteral("Trip.blb"))).size();
    try {
        p->appendRows(rows);
        QFAIL("the rows were taken");
    } catch (const Exception& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(p.names(), QStringList{QStringLiteral("Alpha")});
    QCOMPARE(QFileInfo(dat).size(), datSize);
    QCOMPARE(QFileInfo(p.dir.filePath(QStringLiteral("Trip.blb"))).size(), blbSize);
    p->close();
    p->open();
    QCOMPARE(p.names(), QStringList{QStringLiteral("Alpha")});
}

void TestTableBatch::shouldWriteTheRowsInOneDurableWrite()
{
    MemoryProject p;
    Table& t = p.t;
    FaultFileSystem& fs = p.fs;
    QList<QVariantList> rows = someEvents(t, 2000);
    for (QVariantList& row : rows)
        row[t.schema().fieldIndex(P::Document)] = QVariant();
    fs.clearFaults();
    t.appendRows(rows);
    // The slots of 2,000 rows go out in one write of .dat and a sync, then the mark that the
    // batch is whole and a sync.
    QCOMPARE(fs.operationCount(), 4);
    QCOMPARE(t.recordCount(), 2000);
}

// A write or sync failing at any step of the batch: the call fails and neither memory nor a
// reopen shows any of its rows, or (the mark after the rows are durable) it succeeds and all
// of them stand; either way the table goes on.
void TestTableBatch::shouldAddNothingWhenAWriteFails()
{
    struct Run : MemoryProject
    {
        QStringList before;
        QList<QVariantList> rows;
        Run()
        {
            t.appendRows(someEvents(t, 5, QStringLiteral("First")));
            before = contents(t);
            rows = someEvents(t, 12);
            fs.clearFaults();
        }
    };
    int steps = 0;
    {
        Run clean;
        clean.t.appendRows(clean.rows);
        steps = clean.fs.operationCount();
    }
    QCOMPARE(steps, 4 + 1 + 2 + 2); // four documents and a sync, the slots and a sync, the mark and a sync
    int failed = 0;
    for (int step = 1; step <= steps; ++step) {
        Run r;
        r.fs.failAt(step, FaultFileSystem::Error::NoSpace, FaultFileSystem::PartialWrite::All);
        bool added = true;
        try {
            r.t.appendRows(r.rows);
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.message().contains(QLatin1String("No space left on device")), qPrintable(e.message()));
            added = false;
            ++failed;
        }
        QCOMPARE(r.t.recordCount(), added ? 17 : 5);
        if (!added)
            QCOMPARE(contents(r.t), r.before);
        const QStringList now = contents(r.t);
        r.t.close();
        r.t.open();
        QCOMPARE(contents(r.t), now);
        if (!added)
            r.t.appendRows(r.rows);
        r.t.close();
        r.t.open();
        QCOMPARE(r.t.recordCount(), 17);
    }
    QCOMPARE(failed, steps - 2); // all but the mark's write and sync
}

// Enough rows that opening shares the reading out between two threads, with short names and
// labels that come back from shared strings: every value as it was written, and damage in
// the last rows still found.
void TestTableBatch::shouldReadALargeTableBackExactly()
{
    TempProject p;
    QList<QVariantList> rows;
    const QStringList days = {QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wen"), QStringLiteral("Thu"),
                              QStringLiteral("Fri"), QStringLiteral("Sat"), QStringLiteral("Sun"), QString()};
    for (int i = 0; i < 15000; ++i) {
        QVariantList row = eventValues(*p, QStringLiteral("E%1").arg(i, 0, 36), day(2030, 1, 1) + i % 700,
                                       i % 97 == 0 ? QVariant(QByteArray(40 + i % 50, char('A' + i % 26))) : QVariant());
        row[p->schema().fieldIndex(P::Day)] = days[i % days.size()];
        rows.append(row);
    }
    p->appendRows(rows);
    const QStringList before = contents(*p);
    QCOMPARE(before.size(), 15000);
    p->close();
    p->open(); // the orders taken from the cache the close wrote, checked on two threads
    QCOMPARE(contents(*p), before);
    p->close();
    QFile::remove(p.dir.filePath(QStringLiteral("Trip.idx"))); // every order built from the rows read
    p->open();
    QCOMPARE(contents(*p), before);
    QVERIFY(p->findKey({QStringLiteral("E%1").arg(14321, 0, 36)}));
    QCOMPARE(p->fieldByName(P::Day).asString(), days[14321 % days.size()]);
    p->close();

    // A damaged copy far into the file (a letter of a late row's name): found, as in the first rows.
    QFile dat(p.dir.filePath(QStringLiteral("Trip.dat")));
    QVERIFY(dat.open(QIODevice::ReadWrite));
    QByteArray bytes = dat.readAll();
    const QString late = QStringLiteral("E%1").arg(14900, 0, 36);
    const qsizetype at = bytes.indexOf(QByteArray(reinterpret_cast<const char*>(late.utf16()), late.size() * 2));
    QVERIFY(at > bytes.size() / 2);
    bytes[at + 2] = char(bytes[at + 2] ^ 0x5a);
    QVERIFY(dat.seek(0));
    QCOMPARE(dat.write(bytes), bytes.size());
    dat.close();
    try {
        p->open();
        QFAIL("a damaged table opened");
    } catch (const EDatabaseError& e) {
        QVERIFY2(e.message().contains(QLatin1String("has no readable copy")), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TestTableBatch)
#include "tst_table_batch.moc"
