// Data sources and links: what bound controls are told, the hand-over of their text before a
// post or before leaving a row, automatic edit, and clean detaching.

#include "tst_table_fixture.h"

#include "platform/table/DataSource.h"

#include <functional>

using TableOp = std::function<void(Table&)>;
// Lets a test column carry a table operation, which QFETCH needs for the lambdas below.
Q_DECLARE_METATYPE(TableOp)

namespace {

// A bound control's stand-in: records every notification; on "update data" it writes its
// pending text, if any, into its field (as a bound edit does).
class RecordingLink : public DataLink
{
public:
    // Notifications in the order received: active, record, state, update.
    QStringList log;
    QString field = QStringLiteral("Event");
    // Text waiting to be handed over; it is reset once written, so it reaches the field only on
    // the first update.
    std::optional<QString> pending;
    // Runs from recordChanged after the entry is logged, for tests that act during a notification.
    std::function<void()> onRecordChanged;

    void activeChanged() override { log.append(QStringLiteral("active")); }
    void recordChanged() override
    {
        log.append(QStringLiteral("record"));
        if (onRecordChanged)
            onRecordChanged();
    }
    void stateChanged() override { log.append(QStringLiteral("state")); }
    void updateData() override
    {
        log.append(QStringLiteral("update"));
        if (pending) {
            // Writes through the source's data set, so the link needs a source bound to a table
            // when update is asked for.
            dataSource()->dataSet()->fieldByName(field).setAsString(*pending);
            pending.reset();
        }
    }
};

} // namespace

class TestDataSource : public QObject
{
    Q_OBJECT
private slots:
    void shouldTellLinksWhatHappened_data();
    void shouldTellLinksWhatHappened();
    void shouldHandOverTextBeforePosting();
    void shouldDropAnUnchangedNewRowAndPostAChangedOne_data();
    void shouldDropAnUnchangedNewRowAndPostAChangedOne();
    void shouldNotMoveWhenLeavingARowIsRefused_data();
    void shouldNotMoveWhenLeavingARowIsRefused();
    void shouldEditAutomatically_data();
    void shouldEditAutomatically();
    void shouldStaySilentDuringAScan();
    void shouldDetachWhenEitherSideIsDestroyed();
    void shouldSurviveALinkDetachingDuringANotification();
};

void TestDataSource::shouldTellLinksWhatHappened_data()
{
    QTest::addColumn<TableOp>("op");
    QTest::addColumn<QStringList>("log");
    // Closing announces the state change before the loss of activity.
    QTest::newRow("close") << TableOp([](Table& t) { t.close(); }) << QStringList{"state", "active"};
    QTest::newRow("next") << TableOp([](Table& t) { t.next(); }) << QStringList{"record"};
    // A next from the last row is expected to give one record notice, as a plain next does.
    QTest::newRow("next at the end") << TableOp([](Table& t) { t.last(); t.next(); }) << QStringList{"record"};
    QTest::newRow("edit") << TableOp([](Table& t) { t.edit(); }) << QStringList{"state", "record"};
    QTest::newRow("append") << TableOp([](Table& t) { t.append(); }) << QStringList{"state", "record"};
    QTest::newRow("cancel an edit") << TableOp([](Table& t) { t.edit(); t.cancel(); })
                                    << QStringList{"state", "record", "state", "record"};
    QTest::newRow("post") << TableOp([](Table& t) {
        t.edit();
        t.fieldByName(QStringLiteral("Day")).setAsString(QStringLiteral("Mon"));
        t.post();
    }) << QStringList{"state", "record", "update", "state", "record"};
    QTest::newRow("delete") << TableOp([](Table& t) { t.deleteRecord(); }) << QStringList{"record"};
    QTest::newRow("index change") << TableOp([](Table& t) { t.setIndexName(QStringLiteral("Start")); }) << QStringList{"record"};
    // Leaving an edit hands over text and returns to browse before moving: update and state come
    // before the two record notices.
    QTest::newRow("leaving an unchanged edit") << TableOp([](Table& t) { t.edit(); t.next(); })
                                               << QStringList{"state", "record", "update", "state", "record", "record"};
}

void TestDataSource::shouldTellLinksWhatHappened()
{
    QFETCH(TableOp, op);
    QFETCH(QStringList, log);
    TempProject t;
    t.add(QStringLiteral("A"), day(2026, 5, 1));
    t.add(QStringLiteral("B"), day(2026, 5, 1));
    // The link joins after the cursor is placed, so the setup's own notices stay out of its log.
    t->first();
    DataSource ds;
    ds.setDataSet(t.table.get());
    RecordingLink link;
    link.setDataSource(&ds);
    QCOMPARE(link.dataSource(), &ds);
    op(*t);
    QCOMPARE(link.log, log);
}

void TestDataSource::shouldHandOverTextBeforePosting()
{
    TempProject t;
    DataSource ds;
    ds.setDataSet(t.table.get());
    RecordingLink link;
    link.setDataSource(&ds);
    t->append();
    link.pending = QStringLiteral("Typed name");
    t->post(); // "Event" is required: only the handed-over text lets the post through
    QCOMPARE(t->state(), TableState::Browse);
    QCOMPARE(t.current(), QStringLiteral("Typed name"));
    // The hand-over must come before the table's last state change, its return to browse.
    QVERIFY(link.log.indexOf(QStringLiteral("update")) >= 0);
    QVERIFY(link.log.indexOf(QStringLiteral("update")) < link.log.lastIndexOf(QStringLiteral("state")));
}

void TestDataSource::shouldDropAnUnchangedNewRowAndPostAChangedOne_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("nobody typed") << false;
    QTest::newRow("a name was typed") << true;
}

void TestDataSource::shouldDropAnUnchangedNewRowAndPostAChangedOne()
{
    QFETCH(bool, typed);
    TempProject t;
    t.add(QStringLiteral("A"), day(2026, 5, 1));
    DataSource ds;
    ds.setDataSet(t.table.get());
    RecordingLink link;
    link.setDataSource(&ds);
    t->append();
    if (typed)
        link.pending = QStringLiteral("New");
    // checkBrowseMode asks for text once; with none, the unchanged new row is dropped and A is
    // current again; with text, the new row is posted and becomes current.
    t->checkBrowseMode();
    QCOMPARE(t->state(), TableState::Browse);
    QCOMPARE(t->recordCount(), typed ? 2 : 1);
    QCOMPARE(t.current(), typed ? QStringLiteral("New") : QStringLiteral("A"));
    QCOMPARE(link.log.count(QStringLiteral("update")), 1);
}

void TestDataSource::shouldNotMoveWhenLeavingARowIsRefused_data()
{
    QTest::addColumn<TableOp>("op");
    QTest::newRow("first") << TableOp([](Table& t) { t.first(); });
    QTest::newRow("next") << TableOp([](Table& t) { t.next(); });
    QTest::newRow("prior") << TableOp([](Table& t) { t.prior(); });
    QTest::newRow("last") << TableOp([](Table& t) { t.last(); });
    QTest::newRow("append") << TableOp([](Table& t) { t.append(); });
    QTest::newRow("index change") << TableOp([](Table& t) { t.setIndexName(QStringLiteral("Start")); });
    QTest::newRow("key search") << TableOp([](Table& t) { t.findKeyOnIndex(QString(), {QStringLiteral("A")}); });
    QTest::newRow("bookmark") << TableOp([](Table& t) { t.gotoBookmark(1); });
    QTest::newRow("filter on") << TableOp([](Table& t) { t.setFiltered(true); });
}

void TestDataSource::shouldNotMoveWhenLeavingARowIsRefused()
{
    QFETCH(TableOp, op);
    TempProject t;
    t.add(QStringLiteral("A"), day(2026, 5, 1));
    t.add(QStringLiteral("B"), day(2026, 5, 2));
    t.add(QStringLiteral("C"), day(2026, 5, 3));
    QVERIFY(t->findKey({QStringLiteral("B")}));
    DataSource ds;
    ds.setDataSet(t.table.get());
    RecordingLink link;
    link.setDataSource(&ds);
    t->edit();
    link.pending = QString(); // the user emptied the name box
    // Each operation must hand over the empty name and fail on it before moving, changing the
    // index or filtering.
    FG_VERIFY_THROWS_MESSAGE(EDatabaseError, op(*t), QStringLiteral("Field 'Event' must have a value"));
    QCOMPARE(t->state(), TableState::Edit);
    // The handed-over empty text leaves Event null, and the index and filter are as they were
    // before the operation.
    QVERIFY(t->fieldByName(QStringLiteral("Event")).isNull());
    QCOMPARE(t->indexName(), QString());
    QVERIFY(!t->filtered());
    // Cancelling the edit restores the row, which is still B.
    t->cancel();
    QCOMPARE(t.current(), QStringLiteral("B"));
}

void TestDataSource::shouldEditAutomatically_data()
{
    QTest::addColumn<bool>("autoEdit");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("editing");
    // The expected state travels as int and is compared as int.
    QTest::addColumn<int>("state");
    QTest::newRow("rows, auto edit") << true << false << true << int(TableState::Edit);
    QTest::newRow("no rows, auto edit: a new row") << true << true << true << int(TableState::Insert);
    QTest::newRow("auto edit off") << false << false << false << int(TableState::Browse);
}

void TestDataSource::shouldEditAutomatically()
{
    QFETCH(bool, autoEdit);
    QFETCH(bool, empty);
    QFETCH(bool, editing);
    QFETCH(int, state);
    TempProject t;
    if (!empty)
        t.add(QStringLiteral("A"), day(2026, 5, 1));
    DataSource ds;
    // Without a data set there is nothing to edit, so edit() gives false.
    QVERIFY(!ds.edit()); // no table
    ds.setDataSet(t.table.get());
    QVERIFY(ds.autoEdit());
    ds.setAutoEdit(autoEdit);
    // With auto edit on, a row goes to Edit and an empty table gets a new row in Insert; with it
    // off, the table stays in Browse and edit() gives false.
    QCOMPARE(ds.edit(), editing);
    QCOMPARE(int(t->state()), state);
    QCOMPARE(ds.edit(), editing); // a second call changes nothing
    QCOMPARE(int(t->state()), state);
}

void TestDataSource::shouldStaySilentDuringAScan()
{
    TempProject t;
    for (const char* n : {"A", "B", "C"})
        t.add(QLatin1String(n), day(2026, 5, 1));
    DataSource ds;
    ds.setDataSet(t.table.get());
    RecordingLink link;
    link.setDataSource(&ds);
    // Disabling is counted: two disables need two enables before links hear anything.
    t->disableControls();
    t->disableControls();
    QStringList names;
    for (t->first(); !t->eof(); t->next())
        names.append(t.current());
    t->edit();
    t->cancel();
    t->enableControls();
    QVERIFY(link.log.isEmpty()); // still disabled once
    t->enableControls();
    QCOMPARE(names, (QStringList{"A", "B", "C"}));
    // Everything done while disabled reaches the link as a single state notice and a single record
    // notice.
    QCOMPARE(link.log, (QStringList{"state", "record"}));
    t->enableControls(); // unbalanced: ignored
    t->next();
    QCOMPARE(link.log.size(), 2);
}

void TestDataSource::shouldDetachWhenEitherSideIsDestroyed()
{
    // Run under AddressSanitizer: any dangling pointer shows as a use after free.
    auto table = std::make_unique<TempProject>();
    auto ds = std::make_unique<DataSource>();
    auto link = std::make_unique<RecordingLink>();
    ds->setDataSet(table->table.get());
    link->setDataSource(ds.get());

    // Each phase destroys one of the three objects and checks that the other two go on without it.
    link.reset();            // a link goes first
    (*table)->append();      // the source has nobody to tell
    (*table)->cancel();

    link = std::make_unique<RecordingLink>();
    link->setDataSource(ds.get());
    ds.reset();              // the source goes: its link is detached
    QVERIFY(link->dataSource() == nullptr);

    ds = std::make_unique<DataSource>();
    ds->setDataSet(table->table.get());
    link->setDataSource(ds.get());
    link->log.clear();
    table.reset();           // the table goes: the source forgets it, the link hears it
    QVERIFY(ds->dataSet() == nullptr);
    QCOMPARE(link->log.last(), QStringLiteral("active"));
    // With the table gone, edit() has nothing to act on and gives false.
    QVERIFY(!ds->edit());
    // The remaining link and source go last, the link first.
    link.reset();
    ds.reset();
}

void TestDataSource::shouldSurviveALinkDetachingDuringANotification()
{
    TempProject t;
    t.add(QStringLiteral("A"), day(2026, 5, 1));
    t.add(QStringLiteral("B"), day(2026, 5, 1));
    DataSource ds;
    ds.setDataSet(t.table.get());
    auto first = std::make_unique<RecordingLink>();
    auto second = std::make_unique<RecordingLink>();
    first->setDataSource(&ds);
    second->setDataSource(&ds);
    first->onRecordChanged = [&second] { second.reset(); }; // destroys a link not yet told
    // The source must notice the destroyed link and not tell it: only first logs this move.
    t->first();
    QVERIFY(!second);
    QCOMPARE(first->log, QStringList{"record"});
    t->next();
    // A later move tells only first, now the source's one link.
    QCOMPARE(first->log.size(), 2);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestDataSource)
#include "tst_datasource.moc"
