// Clicking a bar of the scheduling window's chart: the event it names becomes current and is
// loaded for editing; the event left behind is stored first; a bar without a matching event
// shows the search error box.

#include "tst_schemal_fixture.h"

#include "platform/chart/Chart.h"
#include "platform/chart/ChartWidget.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

using F = SchemalFixture;

// Compared verbatim against the text of the error box, line break characters and the name in
// brackets included.
const QString kSearchError = QStringLiteral("Error in database search!\n\r(Error 1 in Shemal)");

// Reads the table's current record, which can differ from what the edit boxes show.
QString current(TfmSchemal* w, const char* field)
{
    return w->dbSchedule->fieldByName(QLatin1String(field)).asString();
}

} // namespace

class TestSchemalGanttClick : public QObject
{
    Q_OBJECT
private slots:
    void shouldLoadTheEventOfAClickedBarForEditing();
    void shouldSelectTheEarlierEventOnClickingEitherBarOfOneNameAndDate_data();
    void shouldSelectTheEarlierEventOnClickingEitherBarOfOneNameAndDate();
    void shouldStoreTheCostFirstOnAClickAfterEditingIt();
    void shouldDropTheChangeOnAClickAfterChangingOnlyAPicker();
    void shouldStopAClickThatCannotLeaveAnUnnamedEvent();
    void shouldFindNoEventAndShowTheSearchErrorForABarWithoutStartDate();
    void shouldShowTheSearchErrorForABarWhoseEventWasRenamedSinceTheRebuild();
    void shouldKeepTheOrderInForceOnAClick();
    void shouldChangeNothingOnMovingTheMouseOverTheChart();
};

void TestSchemalGanttClick::shouldLoadTheEventOfAClickedBarForEditing()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Museum"), F::day(5, 17) + F::at(10, 0), F::day(5, 17) + F::at(12, 0));
    f.addEvent(QStringLiteral("Ferry"), F::day(5, 20) + F::at(9, 15), F::day(5, 22) + F::at(17, 0),
               QStringLiteral("80"), true, false);
    TfmSchemal* w = f.open();
    // Opening leaves the table browsing, with Delete off until a bar is clicked.
    QVERIFY(!w->btnDelete->isEnabled());
    // Ferry comes first by name and Museum first by start, so bar 0 is Museum.
    QCOMPARE(current(w, "Event"), QStringLiteral("Ferry")); // the first by name

    QVERIFY(F::clickBar(w, 0));
    QCOMPARE(current(w, "Event"), QStringLiteral("Museum"));
    QCOMPARE(w->dbedEvent->text(), QStringLiteral("Museum"));

    // Moving from Museum to Ferry asks nothing, since Museum was not changed.
    QVERIFY(F::clickBar(w, 1));
    QVERIFY(f.dialogs.calls().isEmpty());
    QCOMPARE(current(w, "Event"), QStringLiteral("Ferry"));
    // The clicked event is open for editing yet unmodified, and Delete is now enabled.
    QCOMPARE(w->dbSchedule->state(), TableState::Edit);
    QVERIFY(!w->dbSchedule->modified());
    QVERIFY(w->btnDelete->isEnabled());
    QCOMPARE(w->dtpStartDate->date(), F::day(5, 20));
    QCOMPARE(w->dtpStartTime->value(), F::at(9, 15));
    QCOMPARE(w->dtpEndDate->value(), F::day(5, 22));
    QCOMPARE(w->dtpEndTime->value(), F::at(17, 0));
    QCOMPARE(w->dbedEvent->text(), QStringLiteral("Ferry"));
    // Booked was stored true for Ferry.
    QVERIFY(w->cbdbBooked->isChecked());
}

void TestSchemalGanttClick::shouldSelectTheEarlierEventOnClickingEitherBarOfOneNameAndDate_data()
{
    QTest::addColumn<int>("bar");
    QTest::newRow("the 08:00 bar") << 0;
    QTest::newRow("the 14:00 bar") << 1;
}

void TestSchemalGanttClick::shouldSelectTheEarlierEventOnClickingEitherBarOfOneNameAndDate()
{
    QFETCH(int, bar);
    F f;
    f.createProject();
    // The 14:00 walk is stored before the 08:00 one; Aquarium on 14 May takes bar 0, so the walks
    // are bar 1 (08:00) and bar 2 (14:00).
    f.addEvent(QStringLiteral("Guided walk"), F::day(5, 16) + F::at(14, 0), F::day(5, 16) + F::at(16, 0));
    f.addEvent(QStringLiteral("Guided walk"), F::day(5, 16) + F::at(8, 0), F::day(5, 16) + F::at(10, 0));
    f.addEvent(QStringLiteral("Aquarium"), F::day(5, 14) + F::at(8, 0), F::day(5, 14) + F::at(10, 0));
    TfmSchemal* w = f.open();
    QCOMPARE(w->Series1->start(bar + 1), F::day(5, 16) + F::at(bar == 0 ? 8 : 14, 0));

    // Either bar gives the 08:00 walk: the lookup goes by name and date, which the two share, not
    // by time.
    QVERIFY(F::clickBar(w, bar + 1));
    QVERIFY(f.dialogs.calls().isEmpty());
    QCOMPARE(current(w, "Event"), QStringLiteral("Guided walk"));
    QCOMPARE(w->dbSchedule->fieldByName(QStringLiteral("Start time")).asDateTime(), F::at(8, 0));
    QCOMPARE(w->dtpStartTime->value(), F::at(8, 0));
    QCOMPARE(w->dtpEndTime->value(), F::at(10, 0));
}

void TestSchemalGanttClick::shouldStoreTheCostFirstOnAClickAfterEditingIt()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Museum"), F::day(5, 17) + F::at(10, 0), F::day(5, 17) + F::at(12, 0),
               QStringLiteral("12"));
    f.addEvent(QStringLiteral("Beach"), F::day(5, 18) + F::at(10, 0), F::day(5, 18) + F::at(18, 0));
    TfmSchemal* w = f.open();

    QVERIFY(F::clickBar(w, 0));
    // Only the cost changes, from 12 to 125.
    F::retype(w->dbedCost, QStringLiteral("125"));
    QVERIFY(F::clickBar(w, 1));
    QVERIFY(f.dialogs.calls().isEmpty());
    QCOMPARE(current(w, "Event"), QStringLiteral("Beach"));
    QCOMPARE(w->dbSchedule->state(), TableState::Edit);

    // stored() closes the window first, so only what reached the file counts: Museum, first by
    // start, must hold 125 in the Cost column.
    const QList<EventText> rows = f.stored();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0][0], QStringLiteral("Museum"));
    QCOMPARE(rows[0][5].toDouble(), 125.0);
}

void TestSchemalGanttClick::shouldDropTheChangeOnAClickAfterChangingOnlyAPicker()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Museum"), F::day(5, 17) + F::at(10, 0), F::day(5, 17) + F::at(12, 0));
    f.addEvent(QStringLiteral("Beach"), F::day(5, 18) + F::at(10, 0), F::day(5, 18) + F::at(18, 0));
    TfmSchemal* w = f.open();

    QVERIFY(F::clickBar(w, 0));
    // Only the start time picker changes, to 11:30.
    F::pickTime(w->dtpStartTime, QTime(11, 30));
    QVERIFY(F::clickBar(w, 1));
    QCOMPARE(w->dtpStartTime->value(), F::at(10, 0)); // the clicked event's own time

    const QList<EventText> rows = f.stored();
    QCOMPARE(rows[0][0], QStringLiteral("Museum"));
    // Museum still starts at 10:00: the picker's value was not written when the click left the
    // event.
    QCOMPARE(rows[0][2], QStringLiteral("10:00:00"));
}

void TestSchemalGanttClick::shouldStopAClickThatCannotLeaveAnUnnamedEvent()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Museum"), F::day(5, 17) + F::at(10, 0), F::day(5, 17) + F::at(12, 0));
    f.addEvent(QStringLiteral("Beach"), F::day(5, 18) + F::at(10, 0), F::day(5, 18) + F::at(18, 0));
    TfmSchemal* w = f.open();

    QVERIFY(F::clickBar(w, 0));
    // An empty name, which the table made by createProject refuses on storing.
    F::retype(w->dbedEvent, QString());
    QVERIFY(F::clickBar(w, 1));

    // The engine's message in the default error box, and no search error after it.
    QCOMPARE(f.dialogs.textsOf(DialogKind::DefaultError),
             (QStringList{QStringLiteral("Field 'Event' must have a value.")}));
    // One dialog in all: the click stops at the failed store and never searches.
    QCOMPARE(f.dialogs.calls().size(), 1);
    // Still editing Museum on 17 May, so the user can give it a name.
    QCOMPARE(w->dbSchedule->state(), TableState::Edit);
    QCOMPARE(w->dbSchedule->fieldByName(QStringLiteral("Start date")).asDateTime(), F::day(5, 17));
    QCOMPARE(w->dtpStartDate->date(), F::day(5, 17)); // the pickers still hold the first event
}

void TestSchemalGanttClick::shouldFindNoEventAndShowTheSearchErrorForABarWithoutStartDate()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Museum"), F::day(5, 17) + F::at(10, 0), F::day(5, 17) + F::at(12, 0));
    {
        // A row with only a name, so its bar starts at day 0.
        Table t;
        t.setDatabaseName(f.folder());
        t.setTableName(ProjectFile);
        t.open();
        t.append();
        t.fieldByName(QStringLiteral("Event")).setAsString(QStringLiteral("Undated"));
        t.post();
        t.close();
    }
    TfmSchemal* w = f.open();
    QCOMPARE(w->Series1->label(0), QStringLiteral("Undated"));
    QCOMPARE(w->Series1->start(0), 0.0);
    w->Chart1->chart()->bottomAxis().setMinMax(-2, 3); // the user scrolls back to day 0

    // clickBar would give false with day 0 off screen; after the scroll the spot is on the bar and
    // the click goes through.
    QVERIFY(F::clickBar(w, 0));
    // Searching for Undated with an empty date finds nothing: one error box, with caption Error
    // and the error icon.
    QCOMPARE(f.dialogs.calls().size(), 1);
    const DialogRequest box = f.dialogs.calls().constFirst();
    QCOMPARE(box.kind, DialogKind::Error);
    QCOMPARE(box.text, kSearchError);
    QCOMPARE(box.caption, QStringLiteral("Error"));
    QCOMPARE(box.icon, DialogIcon::Error);
    // Nothing else changed: the first event by name is still current and browsing.
    QCOMPARE(current(w, "Event"), QStringLiteral("Museum"));
    QCOMPARE(w->dbSchedule->state(), TableState::Browse);
    QVERIFY(!w->btnDelete->isEnabled());
    // The start picker still shows the fixed today, 15 May, since nothing was loaded into it.
    QCOMPARE(w->dtpStartDate->value(), F::today());
}

void TestSchemalGanttClick::shouldShowTheSearchErrorForABarWhoseEventWasRenamedSinceTheRebuild()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Museum"), F::day(5, 17) + F::at(10, 0), F::day(5, 17) + F::at(12, 0));
    f.addEvent(QStringLiteral("Beach"), F::day(5, 18) + F::at(10, 0), F::day(5, 18) + F::at(18, 0));
    TfmSchemal* w = f.open();

    // Renamed and stored by leaving it; the bars follow only Save and Delete.
    QVERIFY(F::clickBar(w, 0));
    F::retype(w->dbedEvent, QStringLiteral("Art museum"));
    QVERIFY(F::clickBar(w, 1));
    QCOMPARE(current(w, "Event"), QStringLiteral("Beach"));
    // The bar still reads Museum because no rebuild ran.
    QCOMPARE(w->Series1->label(0), QStringLiteral("Museum"));

    // Clicking it searches for Museum on 17 May, which no longer exists, so the search error shows
    // and Beach stays current.
    QVERIFY(F::clickBar(w, 0));
    QCOMPARE(f.dialogs.textsOf(DialogKind::Error), (QStringList{kSearchError}));
    QCOMPARE(current(w, "Event"), QStringLiteral("Beach"));
}

void TestSchemalGanttClick::shouldKeepTheOrderInForceOnAClick()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Museum"), F::day(5, 17) + F::at(10, 0), F::day(5, 17) + F::at(12, 0));
    f.addEvent(QStringLiteral("Beach"), F::day(5, 18) + F::at(10, 0), F::day(5, 18) + F::at(18, 0));
    TfmSchemal* w = f.open();
    // Opening leaves the Start index in force.
    QCOMPARE(w->dbSchedule->indexName(), QStringLiteral("Start"));

    QVERIFY(F::clickBar(w, 1));
    QCOMPARE(w->dbSchedule->indexName(), QStringLiteral("Start"));
    // Beach is record 2 in start order; the click found it without changing the index.
    QCOMPARE(w->dbSchedule->recNo(), 2);
}

void TestSchemalGanttClick::shouldChangeNothingOnMovingTheMouseOverTheChart()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Museum"), F::day(5, 17) + F::at(10, 0), F::day(5, 17) + F::at(12, 0));
    TfmSchemal* w = f.open();
    // The middle of Museum's 10:00 to 12:00 bar, in widget pixels.
    const QPoint overBar =
        w->Chart1->chartPainter().toPixel(F::day(5, 17) + F::at(11, 0), w->Series1->y(0)).toPoint();

    QTest::mouseMove(w->Chart1, overBar);
    QTest::mouseMove(w->Chart1, overBar + QPoint(30, 5));
    // Moving over a bar or beside it opens nothing, edits nothing and keeps the range; only a
    // click selects.
    QVERIFY(f.dialogs.calls().isEmpty());
    QCOMPARE(w->dbSchedule->state(), TableState::Browse);
    QCOMPARE(w->Chart1->chart()->bottomAxis().minimum(), F::today() - 30);
    QVERIFY(!w->btnDelete->isEnabled());
}

FERNGROVE_TEST_MAIN(TestSchemalGanttClick)
#include "tst_schemal_gantt_click.moc"
