// Power cuts at every step of a project's life, through the table as the program uses it.
// After every write, sync, creation, renaming and removal, every disk image a cut could leave
// (as FORMAT.md describes the disk) is opened with the real engine: every call that returned
// is there with its exact values and documents, the call in flight is whole or absent, nothing
// else appears, and the table then takes more rows and deletes and opens again sound. While
// the table is being created, the name may instead be free: the table cannot be opened, and a
// new create takes the name.

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/table/Table.h"
#include "platform/table/store/TableStore.h"
#include "storage/ProjectTable.h"
#include "tests/support/PowerCutFileSystem.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>
#include <functional>
#include <optional>

namespace {

namespace P = ProjectTable;

const QString kFolder = QStringLiteral("/p");
const QString kName = QStringLiteral("Trip.dat");
const QString kDat = QStringLiteral("/p/Trip.dat");

// Every field in the table's order, RecordID last; a document as its bytes.
using Row = QVariantList;
const QStringList kFields = {P::Event, P::StartDate, P::StartTime, P::EndDate, P::EndTime, P::Document,
                             P::Finished, P::Cost, P::Booked, P::Paid, P::Day, RecordIdName};
enum Column { Event, StartDate, StartTime, EndDate, EndTime, Document, Finished, Cost, Booked, Paid, Day, RecordId };
int column(const QString& field) { return int(kFields.indexOf(field)); }
// Rows by event name: the workload never gives two rows one name.
struct Model
{
    QMap<QString, Row> rows;
    qint64 highestId = 0; // of every row a returned post made
};

// Points t at the project Trip.dat in /p of fs.
void nameTable(Table& t, FileSystem& fs)
{
    t.setFileSystem(&fs);
    t.setDatabaseName(kFolder);
    t.setTableName(kName);
}

QByteArray documentBytes(int seed, int length)
{
    QByteArray d(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        d[i] = char((seed * 131 + i * 7 + (i >> 9)) & 0xff);
    return d;
}

QString eventName(int i) { return QStringLiteral("Event %1").arg(i, 2, 10, QLatin1Char('0')); }

// The values the workload posts as event i; a row as the table then holds it (defaults too).
Row eventRow(int i, const QByteArray& document)
{
    Row r(kFields.size());
    r[Event] = eventName(i);
    r[StartDate] = DateTimeUtil::encodeDate(2025, 6, 1) + i % 20;
    r[StartTime] = DateTimeUtil::encodeTime(8 + i % 10, (i * 7) % 60, 0);
    r[EndDate] = i % 4 == 0 ? QVariant() : QVariant(DateTimeUtil::encodeDate(2025, 6, 2) + i % 20);
    r[EndTime] = DateTimeUtil::encodeTime(23, 59, 59); // the default
    r[Document] = document.isNull() ? QVariant() : QVariant(document);
    r[Cost] = i % 5 == 0 ? QVariant() : QVariant::fromValue(Currency::fromUnits(qint64(i) * 1234567));
    r[Booked] = i % 2 == 0;
    r[Paid] = false; // the default
    r[Day] = QStringLiteral("Mon");
    return r;
}

// Sets the fields that differ from a new row's defaults.
void putRow(Table& t, const Row& r)
{
    for (int c = Event; c < RecordId; ++c) {
        if (c == EndTime || c == Paid)
            continue; // left to the defaults
        Field& f = t.field(c);
        if (r[c].isNull())
            f.clear();
        else
            f.setValue(r[c]);
    }
}

// The rows by event name; inOrder: true when the primary order (here: by name) held.
QMap<QString, Row> readRows(Table& t, bool* inOrder = nullptr)
{
    QMap<QString, Row> rows;
    QString last;
    bool ordered = true;
    for (t.first(); !t.eof(); t.next()) {
        Row r(t.fieldCount());
        for (int i = 0; i < t.fieldCount(); ++i)
            r[i] = t.field(i).value();
        const QString name = r[Event].toString();
        ordered = ordered && (rows.isEmpty() || last < name);
        last = name;
        rows.insert(name, r);
    }
    if (inOrder)
        *inOrder = ordered;
    return rows;
}

QString describe(const QMap<QString, Row>& rows)
{
    QStringList out;
    for (const Row& r : rows) {
        QStringList fields;
        for (qsizetype c = 0; c < r.size(); ++c) {
            const QVariant& v = r[c];
            QString text = v.isNull() ? QStringLiteral("-") : v.toString();
            if (v.metaType() == QMetaType::fromType<QByteArray>())
                text = QStringLiteral("%1 bytes %2").arg(v.toByteArray().size()).arg(qHash(v.toByteArray()));
            else if (v.metaType() == QMetaType::fromType<Currency>())
                text = QString::number(v.value<Currency>().units);
            fields.append(kFields.value(c) + QLatin1Char('=') + text);
        }
        out.append(fields.join(QLatin1Char(',')));
    }
    return out.join(QLatin1Char('\n'));
}

// One call of the workload: what it does to the table, and to the expected rows.
struct Step
{
    QString what;
    std::function<void(Table&)> run;
    std::function<void(Model&)> expect; // null: the rows stay as they are
};

bool seek(Table& t, const QString& name)
{
    t.setIndexName(QString());
    return t.findKey({name});
}

Step post(int i, const QByteArray& document = QByteArray())
{
    const Row r = eventRow(i, document);
    return {QStringLiteral("post %1").arg(eventName(i)),
            [r](Table& t) {
                t.append();
                putRow(t, r);
                t.post();
            },
            [r](Model& m) {
                Row stored = r;
                stored[RecordId] = ++m.highestId;
                m.rows.insert(r[Event].toString(), stored);
            }};
}

// Rows first to last - 1 added in one write, as an import adds them: all of them or none.
Step appendAll(int first, int last, const std::function<QByteArray(int)>& documentFor)
{
    QList<Row> rows;
    for (int i = first; i < last; ++i)
        rows.append(eventRow(i, documentFor(i)));
    return {QStringLiteral("append %1 to %2 at once").arg(eventName(first), eventName(last - 1)),
            [rows](Table& t) {
                QList<QVariantList> values;
                for (const Row& r : rows)
                    values.append(r.mid(0, RecordId));
                t.appendRows(values);
            },
            [rows](Model& m) {
                for (Row stored : rows) {
                    stored[RecordId] = ++m.highestId;
                    m.rows.insert(stored[Event].toString(), stored);
                }
            }};
}

Step edit(int i, const QString& field, const QVariant& value)
{
    const QString name = eventName(i);
    return {QStringLiteral("edit %1: %2").arg(name, field),
            [=](Table& t) {
                QVERIFY(seek(t, name));
                t.edit();
                if (value.isNull())
                    t.fieldByName(field).clear();
                else
                    t.fieldByName(field).setValue(value);
                t.post();
            },
            [=](Model& m) {
                Row r = m.rows.take(name);
                r[column(field)] = value;
                m.rows.insert(r[Event].toString(), r);
            }};
}

Step remove(int i)
{
    const QString name = eventName(i);
    return {QStringLiteral("delete %1").arg(name),
            [=](Table& t) {
                QVERIFY(seek(t, name));
                t.deleteRecord();
            },
            [=](Model& m) { m.rows.remove(name); }};
}

Step reopen()
{
    return {QStringLiteral("close and open"),
            [](Table& t) {
                t.close();
                t.open();
            },
            {}};
}

// Creation, then 50 posts (a third with documents of up to a few kilobytes), edits of values
// and documents, deletes, posts into freed slots and document blocks, rows added many at once,
// and reopening between.
std::vector<Step> workload()
{
    std::vector<Step> steps;
    steps.push_back({QStringLiteral("create"),
                     [](Table& t) {
                         P::define(t);
                         t.createTable(P::properties());
                     },
                     [](Model&) {}});
    steps.push_back({QStringLiteral("open"), [](Table& t) { t.open(); }, {}});
    const auto docFor = [](int i) { return i % 3 == 0 ? documentBytes(i, 300 + (i * 337) % 3500) : QByteArray(); };
    for (int i = 0; i < 30; ++i)
        steps.push_back(post(i, docFor(i)));
    steps.push_back(reopen());
    for (int i : {1, 4, 7})
        steps.push_back(edit(i, P::Cost, QVariant::fromValue(Currency::fromUnits(99990000 + i))));
    steps.push_back(edit(10, P::Booked, false));
    steps.push_back(edit(0, P::Document, documentBytes(100, 3900)));  // grows into new blocks
    steps.push_back(edit(3, P::Document, documentBytes(103, 200)));   // shrinks
    steps.push_back(edit(6, P::Document, QVariant()));                // goes
    steps.push_back(edit(5, P::Document, documentBytes(105, 1500)));  // comes
    steps.push_back(edit(2, P::Event, QStringLiteral("Event 02 renamed")));
    for (int i : {9, 8, 11})
        steps.push_back(remove(i));
    // The blocks of a deleted document taken at once by the next one.
    steps.push_back(remove(12));
    steps.push_back(post(30, documentBytes(30, 1000)));
    steps.push_back(remove(15));
    steps.push_back(post(31, documentBytes(31, 1200)));
    for (int i = 32; i < 50; ++i)
        steps.push_back(post(i, docFor(i)));
    // Past the free slots, with documents in the freed blocks and new ones.
    steps.push_back(remove(33));
    steps.push_back(appendAll(60, 72, docFor));
    steps.push_back(reopen());
    steps.push_back(edit(31, P::Document, documentBytes(131, 2500)));
    steps.push_back(edit(20, P::StartTime, DateTimeUtil::encodeTime(6, 30, 0)));
    steps.push_back(remove(49)); // the row with the highest id
    steps.push_back(remove(0));
    steps.push_back(post(50, documentBytes(50, 700)));
    steps.push_back(appendAll(80, 83, [](int) { return QByteArray(); }));
    steps.push_back({QStringLiteral("close"), [](Table& t) { t.close(); }, {}});
    return steps;
}

// What a cut at this moment may show.
struct Moment
{
    bool created = false; // create has returned: the table must be there
    Model before;         // the rows after every call that returned
    std::optional<Model> after; // with the call in flight as well, if it changes rows
    QString step;
};

class PowerCutRun
{
public:
    explicit PowerCutRun(PowerCutFileSystem::Choice choice) : m_choice(choice) {}

    int images = 0;
    int cuts = 0;
    QStringList failures;

    void check(PowerCutFileSystem& fs, const Moment& m)
    {
        ++cuts;
        m_choice.seed = quint32(cuts);
        QSet<QByteArray> goneOn;
        images += fs.forEachImage(m_choice, [&](MemoryFileSystem& disk) {
            // Images that differ only in the order cache (.idx) recover the same rows and
            // documents: one of them goes on with more changes.
            QByteArray rowsAndDocuments;
            for (const QString& path : disk.files())
                if (!path.endsWith(QLatin1String(".idx")))
                    rowsAndDocuments += path.toUtf8() + '\0' + disk.fileData(path) + '\0';
            bool goOn = false;
            if (!goneOn.contains(rowsAndDocuments)) {
                goneOn.insert(rowsAndDocuments);
                goOn = true;
            }
            if (failures.size() < 5) {
                const QString problem = checkImage(disk, m, goOn);
                if (!problem.isEmpty())
                    failures.append(QStringLiteral("cut %1 in '%2': %3").arg(cuts).arg(m.step, problem));
            }
        });
    }

private:
    static QString checkImage(MemoryFileSystem& disk, const Moment& m, bool goOn)
    {
        Table t;
        nameTable(t, disk);
        Model expected = m.before;
        try {
            if (!disk.exists(kDat)) {
                if (m.created)
                    return QStringLiteral("the table is gone after create returned");
                try {
                    t.open();
                    return QStringLiteral("a table without its .dat opens");
                } catch (const EDatabaseError& e) {
                    if (e.message() != QStringLiteral("The table file 'Trip.dat' does not exist"))
                        return QStringLiteral("the free name opens with '%1'").arg(e.message());
                }
                P::define(t);
                t.createTable(P::properties());
            }
            t.open();
            bool inOrder = false;
            const QMap<QString, Row> got = readRows(t, &inOrder);
            if (!inOrder)
                return QStringLiteral("the rows are out of the primary order");
            if (got != m.before.rows) {
                if (!m.after || got != m.after->rows)
                    return QStringLiteral("rows neither before nor after the call:\n%1\nexpected\n%2")
                        .arg(describe(got), describe(m.before.rows));
                expected = *m.after;
            }
            if (!goOn)
                return {};
            // The table goes on: a new row, a delete, and both still there after a reopen.
            static const Row kAdded = eventRow(99, documentBytes(99, 1800));
            Row added = kAdded;
            added[Event] = QStringLiteral("After the cut");
            t.append();
            putRow(t, added);
            t.post();
            added[RecordId] = t.field(RecordId).value();
            if (added[RecordId].toLongLong() <= m.before.highestId)
                return QStringLiteral("a row identifier is issued again");
            expected.rows.insert(added[Event].toString(), added);
            if (!expected.rows.isEmpty()) {
                const QString first = expected.rows.firstKey();
                if (!seek(t, first))
                    return QStringLiteral("row '%1' not found").arg(first);
                t.deleteRecord();
                expected.rows.remove(first);
            }
            t.close();
            t.open();
            const QMap<QString, Row> reopened = readRows(t, &inOrder);
            if (reopened != expected.rows || !inOrder)
                return QStringLiteral("after more changes and a reopen:\n%1\nexpected\n%2")
                    .arg(describe(reopened), describe(expected.rows));
        } catch (const Exception& e) {
            return e.message();
        }
        return {};
    }

    PowerCutFileSystem::Choice m_choice;
};

} // namespace

class TestPowerCut : public QObject
{
    Q_OBJECT

private slots:
    void shouldKeepEveryReturnedCallThroughACutAtEveryStep()
    {
        QElapsedTimer timer;
        timer.start();
        PowerCutFileSystem fs;
        fs.addFolder(kFolder);
        PowerCutRun run({2, 4, 1});
        Moment moment;
        fs.setCutPoint([&] { run.check(fs, moment); });
        Table t;
        nameTable(t, fs);
        Model model;
        for (const Step& step : workload()) {
            moment.step = step.what;
            moment.before = model;
            moment.after.reset();
            if (step.expect) {
                Model after = model;
                step.expect(after);
                moment.after = after;
            }
            step.run(t);
            if (QTest::currentTestFailed())
                return;
            if (moment.after)
                model = *moment.after;
            moment.created = true;
            if (t.active())
                QCOMPARE(describe(readRows(t)), describe(model.rows)); // the expectations are the table's
        }
        moment.before = model;
        moment.after.reset();
        QVERIFY2(run.failures.isEmpty(), qPrintable(run.failures.join(QLatin1String("\n\n"))));
        QCOMPARE(model.rows.size(), 51 + 15 - 8); // posts, rows added at once, deletes
        QVERIFY(run.cuts > 200);
        qInfo("power cuts: %d disk images at %d cut points checked in %lld ms", run.images, run.cuts,
              timer.elapsed());
    }

    // "Delete project": once the removal has returned, no cut brings any of the files back.
    void shouldRemoveForGoodWhenDeleteReturns()
    {
        PowerCutFileSystem fs;
        fs.addFolder(kFolder);
        {
            Table t;
            nameTable(t, fs);
            P::define(t);
            t.createTable(P::properties());
            t.open();
            t.append();
            putRow(t, eventRow(1, documentBytes(1, 900)));
            t.post();
            t.close();
        }
        QVERIFY(TableStore::removeUnlessInUse(fs, TablePaths::of(kDat).all()));
        QVERIFY(!fs.exists(kDat));
        int images = 0;
        fs.forEachImage({3, 8, 1}, [&](MemoryFileSystem& disk) {
            ++images;
            QCOMPARE(disk.files(), QStringList());
        });
        QCOMPARE(images, 1);
    }
};

QTEST_GUILESS_MAIN(TestPowerCut)
#include "tst_power_cut.moc"
