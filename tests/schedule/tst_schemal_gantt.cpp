// The scheduling window's chart: its settings, the bars built from the table, the pan and zoom
// buttons, the monthly date labels of the bottom axis and the graphics panel.

#include "tst_schemal_fixture.h"

#include "platform/chart/Chart.h"
#include "platform/chart/ChartWidget.h"
#include "tests/support/TestMain.h"

#include <QLabel>
#include <QToolButton>

namespace {

using F = SchemalFixture;

// The bottom axis counts days on the same scale as DateTime, so tests compare its minimum and
// maximum with F::today() plus or minus a number of days.
ChartAxis& bottomOf(TfmSchemal* w)
{
    return w->Chart1->chart()->bottomAxis();
}

// The left axis carries the rows: bar i sits at y = i + 1, and the window opens showing rows 0 to
// 30.
ChartAxis& leftOf(TfmSchemal* w)
{
    return w->Chart1->chart()->leftAxis();
}

// Labels in bar index order; since bar i sits on row i + 1, the list is also the row order.
QStringList barLabels(const GanttSeries& s)
{
    QStringList out;
    for (int i = 0; i < s.count(); ++i)
        out << s.label(i);
    return out;
}

// Finds the button by object name anywhere under the graphics panel; an unknown name gives null,
// which press reports as a failure.
QToolButton* button(TfmSchemal* w, const QString& name)
{
    return w->pnlGrafik->findChild<QToolButton*>(name);
}

// A failing QVERIFY inside a helper returns only from the helper; the calling test carries on,
// already marked failed, so later checks may add more failures.
void press(QToolButton* b)
{
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

// Each _data slot fills the rows that QtTest runs the slot of the same name with, once per row.
class TestSchemalGantt : public QObject
{
    Q_OBJECT
private slots:
    void shouldGiveTheChartItsDesignSettings();
    void shouldLeaveTheChartEmptyForAnEmptyProject();
    void shouldColourTheBarsByBookedAndPaid_data();
    void shouldColourTheBarsByBookedAndPaid();
    void shouldRunBarsFromStartInstantToEndInstant_data();
    void shouldRunBarsFromStartInstantToEndInstant();
    void shouldPlaceRowsInStartOrderAndEqualStartsInIndexOrder();
    void shouldDrawAnEventWithoutStartDateAtDayZero();
    void shouldReturnToTheCurrentEventAndIndexAfterARebuild();
    void shouldAddTheBarAndKeepTheRangeOnSavingAnEventOutsideTheRange();
    void shouldRemoveTheBarOfADeletedEvent();
    void shouldMoveTheDateRangeByATenthWithThePanButtons_data();
    void shouldMoveTheDateRangeByATenthWithThePanButtons();
    void shouldBringRowsNineToThirtyNineIntoViewOnThreePanDownPresses();
    void shouldCutOrAddAFifthAtEachEndWithTheZoomButtons_data();
    void shouldCutOrAddAFifthAtEachEndWithTheZoomButtons();
    void shouldLeaveFourFifthsOfTheRangeOnZoomInThenOut();
    void shouldPutTheBottomLabelsOnTheFirstOfEachMonth_data();
    void shouldPutTheBottomLabelsOnTheFirstOfEachMonth();
    void shouldLetTheOtherAxesKeepTheirOwnLabels();
    void shouldHoldSixNamedButtonsInTheGraphicsPanel_data();
    void shouldHoldSixNamedButtonsInTheGraphicsPanel();
};

void TestSchemalGantt::shouldGiveTheChartItsDesignSettings()
{
    F f;
    f.createProject();
    TfmSchemal* w = f.open();
    Chart* chart = w->Chart1->chart();

    // Compared by address: the window's series must be the very object the chart draws, not a
    // copy.
    QCOMPARE(w->Series1, &chart->series());
    const ChartAxis& bottom = chart->bottomAxis();
    QVERIFY(bottom.dateTime());
    QCOMPARE(bottom.dateTimeFormat(), QStringLiteral("yy-mm-dd"));
    QCOMPARE(bottom.increment(), 7.0);
    QVERIFY(!bottom.roundFirstLabel());
    // Fixed minimum and maximum keep the range the window sets instead of fitting it to the bars,
    // which the pan, zoom and save tests below rely on.
    QVERIFY(!bottom.automaticMinimum());
    QVERIFY(!bottom.automaticMaximum());

    const ChartAxis& left = chart->leftAxis();
    QVERIFY(!left.automaticMinimum());
    QVERIFY(!left.automaticMaximum());
    QCOMPARE(left.minimum(), 0.0);
    QCOMPARE(left.maximum(), 30.0);
    // Inverted, so row numbers grow downward from 0 at the top.
    QVERIFY(left.inverted());
    QCOMPARE(left.labelStyle(), ChartAxis::LabelStyle::Text);
    QCOMPARE(left.labelFont().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(left.labelFont().pointSize(), 9);
    QCOMPARE(left.labelSeparation(), 0);
    QVERIFY(!left.roundFirstLabel());

    QVERIFY(!chart->topAxis().visible());
    QVERIFY(chart->rightAxis().visible());

    QVERIFY(!w->Series1->marksVisible());
    QCOMPARE(w->Series1->transparency(), 37);
    QCOMPARE(w->Series1->barHalfHeight(), 8);
}

void TestSchemalGantt::shouldLeaveTheChartEmptyForAnEmptyProject()
{
    F f;
    f.createProject();
    TfmSchemal* w = f.open();
    // An empty project gives no bars at all.
    QCOMPARE(w->Series1->count(), 0);
    // The range stays the one creation set; nothing follows an empty series.
    QCOMPARE(bottomOf(w).minimum(), F::today() - 30);
    QCOMPARE(bottomOf(w).maximum(), F::today() + 30);
}

// Paid decides before Booked: the booked-and-paid row expects the same colour as paid alone.
// Colours are compared as raw numbers, each row's name saying which colour it is.
void TestSchemalGantt::shouldColourTheBarsByBookedAndPaid_data()
{
    QTest::addColumn<bool>("booked");
    QTest::addColumn<bool>("paid");
    QTest::addColumn<quint32>("colour");
    QTest::newRow("neither: yellow") << false << false << quint32(0x00FFFF);
    QTest::newRow("booked: blue") << true << false << quint32(0xFF0000);
    QTest::newRow("paid: green") << false << true << quint32(0x008000);
    QTest::newRow("booked and paid: green") << true << true << quint32(0x008000);
}

void TestSchemalGantt::shouldColourTheBarsByBookedAndPaid()
{
    QFETCH(bool, booked);
    QFETCH(bool, paid);
    QFETCH(quint32, colour);
    F f;
    f.createProject();
    // One event, 20 May 15:00 to 22 May 11:00, with the row's flags, so the colour can depend on
    // nothing else.
    f.addEvent(QStringLiteral("Hotel"), F::day(5, 20) + F::at(15, 0), F::day(5, 22) + F::at(11, 0), QString(),
               booked, paid);
    TfmSchemal* w = f.open();

    QCOMPARE(w->Series1->count(), 1);
    QCOMPARE(w->Series1->color(0), colour);
    // A single event lands on row 1, not 0.
    QCOMPARE(w->Series1->y(0), 1.0);
    QCOMPARE(w->Series1->label(0), QStringLiteral("Hotel"));
}

void TestSchemalGantt::shouldRunBarsFromStartInstantToEndInstant_data()
{
    QTest::addColumn<DateTime>("start");
    QTest::addColumn<DateTime>("end");
    QTest::newRow("1 May 10:00 to 3 May 18:30")
        << F::day(5, 1) + F::at(10, 0) << F::day(5, 3) + F::at(18, 30);
    // This event ends two days before it starts; the bar must keep both instants as stored, with
    // no swap or clamp.
    QTest::newRow("end before start is kept") << F::day(5, 9) + F::at(12, 0) << F::day(5, 7) + F::at(9, 45);
    // Half an hour on one day: the bar must keep the time of day, not only the dates.
    QTest::newRow("within one hour") << F::day(5, 15) + F::at(8, 0) << F::day(5, 15) + F::at(8, 30);
}

void TestSchemalGantt::shouldRunBarsFromStartInstantToEndInstant()
{
    QFETCH(DateTime, start);
    QFETCH(DateTime, end);
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Trip"), start, end);
    TfmSchemal* w = f.open();

    QCOMPARE(w->Series1->count(), 1);
    // The bar's ends equal the instants given to addEvent, which wrote each one to both its date
    // field and its time field.
    QCOMPARE(w->Series1->start(0), start);
    QCOMPARE(w->Series1->end(0), end);
}

void TestSchemalGantt::shouldPlaceRowsInStartOrderAndEqualStartsInIndexOrder()
{
    F f;
    f.createProject();
    // Stored out of start order; the three at 09:00 on 10 May tie on the Start index and keep
    // the order they were stored in, which is not the order of their names.
    f.addEvent(QStringLiteral("Late"), F::day(5, 30) + F::at(7, 0), F::day(5, 30) + F::at(8, 0));
    f.addEvent(QStringLiteral("Charlie"), F::day(5, 10) + F::at(9, 0), F::day(5, 10) + F::at(10, 0));
    f.addEvent(QStringLiteral("Alpha"), F::day(5, 10) + F::at(9, 0), F::day(5, 11) + F::at(10, 0));
    f.addEvent(QStringLiteral("Bravo"), F::day(5, 10) + F::at(9, 0), F::day(5, 12) + F::at(10, 0));
    f.addEvent(QStringLiteral("Early"), F::day(5, 2) + F::at(23, 0), F::day(5, 3) + F::at(1, 0));
    TfmSchemal* w = f.open();

    // Early (2 May) first, then the three 10 May ties in storage order Charlie, Alpha, Bravo, then
    // Late (30 May).
    QCOMPARE(barLabels(*w->Series1), (QStringList{"Early", "Charlie", "Alpha", "Bravo", "Late"}));
    // Rows are numbered 1 to 5 in that same order.
    for (int i = 0; i < w->Series1->count(); ++i)
        QCOMPARE(w->Series1->y(i), double(i + 1));
    QCOMPARE(w->Series1->end(2), F::day(5, 11) + F::at(10, 0)); // each bar carries its own event
}

void TestSchemalGantt::shouldDrawAnEventWithoutStartDateAtDayZero()
{
    F f;
    f.createProject();
    {
        // Writes a row with only a name, which addEvent cannot do since it always sets all four
        // date and time fields.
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

    // Start date empty, Start time 00:00:00; End date empty, End time 23:59:59.
    QCOMPARE(w->Series1->count(), 1);
    // An empty start date counts as day 0, so the bar is still drawn rather than skipped.
    QCOMPARE(w->Series1->start(0), 0.0);
    QCOMPARE(w->Series1->end(0), DateTimeUtil::encodeTime(23, 59, 59));
}

void TestSchemalGantt::shouldReturnToTheCurrentEventAndIndexAfterARebuild()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Museum"), F::day(5, 17) + F::at(10, 0), F::day(5, 17) + F::at(12, 0));
    f.addEvent(QStringLiteral("Beach"), F::day(5, 18) + F::at(10, 0), F::day(5, 18) + F::at(18, 0));
    f.addEvent(QStringLiteral("Zoo"), F::day(5, 16) + F::at(10, 0), F::day(5, 16) + F::at(16, 0));
    TfmSchemal* w = f.open();
    // Opening stands on the first event by name; the rebuild went back to it.
    QCOMPARE(w->dbSchedule->fieldByName(QStringLiteral("Event")).asString(), QStringLiteral("Beach"));
    QCOMPARE(w->dbedEvent->text(), QStringLiteral("Beach"));

    // With the primary index in force and another event current, a rebuild still draws in
    // start order and leaves both the order and the event as they were.
    w->dbSchedule->setIndexName(QString());
    w->dbSchedule->last();
    QCOMPARE(w->dbedEvent->text(), QStringLiteral("Zoo"));
    // ChartUpdate is called directly, with the window as its sender.
    w->ChartUpdate(w);
    // Zoo 16 May, Museum 17 May, Beach 18 May: start order, although the primary index was in
    // force.
    QCOMPARE(barLabels(*w->Series1), (QStringList{"Zoo", "Museum", "Beach"}));
    QCOMPARE(w->dbSchedule->indexName(), QString());
    QCOMPARE(w->dbSchedule->fieldByName(QStringLiteral("Event")).asString(), QStringLiteral("Zoo"));
    QCOMPARE(w->dbedEvent->text(), QStringLiteral("Zoo"));
    // The rebuild leaves no edit open.
    QCOMPARE(w->dbSchedule->state(), TableState::Browse);
    // A second rebuild does not add to the first.
    w->ChartUpdate(w);
    // Three bars, not six: each rebuild empties the series before filling it.
    QCOMPARE(w->Series1->count(), 3);
}

void TestSchemalGantt::shouldAddTheBarAndKeepTheRangeOnSavingAnEventOutsideTheRange()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Museum"), F::day(5, 17) + F::at(10, 0), F::day(5, 17) + F::at(12, 0));
    TfmSchemal* w = f.open();
    // One pan moves the range off the creation default, so a range unchanged after saving cannot
    // be the default put back.
    press(w->sbRight); // a range the user chose
    const double lo = bottomOf(w).minimum();
    const double hi = bottomOf(w).maximum();

    F::click(w->btnNew);
    QTest::keyClicks(w->dbedEvent, QStringLiteral("Autumn fair"));
    // 3 October lies past the visible range, which after one right pan ends 36 days after 15 May,
    // on 20 June.
    F::pickDate(w->dtpStartDate, QDate(2024, 10, 3));
    F::pickDate(w->dtpEndDate, QDate(2024, 10, 4));
    F::click(w->btnSave);

    // No dialog at all: the save went through.
    QVERIFY(f.dialogs.calls().isEmpty());
    // Saving rebuilt the bars; Autumn fair comes second, after Museum in start order.
    QCOMPARE(barLabels(*w->Series1), (QStringList{"Museum", "Autumn fair"}));
    QCOMPARE(w->Series1->start(1), DateTimeUtil::encodeDate(2024, 10, 3));
    QVERIFY(w->Series1->start(1) > hi);
    // The range stays where the user left it: saving does not scroll to the new bar.
    QCOMPARE(bottomOf(w).minimum(), lo);
    QCOMPARE(bottomOf(w).maximum(), hi);
}

void TestSchemalGantt::shouldRemoveTheBarOfADeletedEvent()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Museum"), F::day(5, 17) + F::at(10, 0), F::day(5, 17) + F::at(12, 0));
    f.addEvent(QStringLiteral("Beach"), F::day(5, 18) + F::at(10, 0), F::day(5, 18) + F::at(18, 0));
    TfmSchemal* w = f.open();
    QCOMPARE(w->Series1->count(), 2);

    // SelectEvent finds the event by name and start date and reports whether it did.
    QVERIFY(w->SelectEvent(QStringLiteral("Beach"), F::day(5, 18)));
    // The answer is scripted before the click because the confirmation box is asked during the
    // click.
    f.dialogs.answerConfirm(true);
    F::click(w->btnDelete);
    QCOMPARE(barLabels(*w->Series1), (QStringList{"Museum"}));
    // Museum keeps row 1 in the rebuilt series.
    QCOMPARE(w->Series1->y(0), 1.0);
}

void TestSchemalGantt::shouldMoveTheDateRangeByATenthWithThePanButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("presses");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    // The range opens 60 days wide, 30 each side of today; a tenth is 6 days, so one right pan
    // gives -24 to 36 and two give -18 to 42, the width unchanged.
    QTest::newRow("right once") << "sbRight" << 1 << -24.0 << 36.0;
    QTest::newRow("left once") << "sbLeft" << 1 << -36.0 << 24.0;
    QTest::newRow("right twice") << "sbRight" << 2 << -18.0 << 42.0;
}

void TestSchemalGantt::shouldMoveTheDateRangeByATenthWithThePanButtons()
{
    QFETCH(QString, name);
    QFETCH(int, presses);
    QFETCH(double, lo);
    QFETCH(double, hi);
    F f;
    f.createProject();
    TfmSchemal* w = f.open();

    for (int i = 0; i < presses; ++i)
        press(button(w, name));
    QCOMPARE(bottomOf(w).minimum(), F::today() + lo);
    QCOMPARE(bottomOf(w).maximum(), F::today() + hi);
    // Horizontal pans leave the rows alone.
    QCOMPARE(leftOf(w).minimum(), 0.0);
    QCOMPARE(leftOf(w).maximum(), 30.0);
}

void TestSchemalGantt::shouldBringRowsNineToThirtyNineIntoViewOnThreePanDownPresses()
{
    F f;
    f.createProject();
    // 40 stops six hours apart from 1 May, each 0.2 day (4.8 hours) long and stored in start
    // order, so stop n is row n.
    for (int i = 0; i < 40; ++i)
        f.addEvent(QStringLiteral("Stop %1").arg(i + 1), F::day(5, 1) + i * 0.25,
                   F::day(5, 1) + i * 0.25 + 0.2);
    TfmSchemal* w = f.open();
    QCOMPARE(w->Series1->count(), 40);
    QCOMPARE(w->Series1->y(39), 40.0);

    // Each press moves the rows by a tenth of the 30 shown, 3 rows, so three presses give 9 to 39.
    for (int i = 0; i < 3; ++i)
        press(w->sbDown);
    QCOMPARE(leftOf(w).minimum(), 9.0);
    QCOMPARE(leftOf(w).maximum(), 39.0);
    QCOMPARE(bottomOf(w).minimum(), F::today() - 30); // vertical pans leave the dates alone

    // "Pan up" brings the earlier rows back.
    for (int i = 0; i < 3; ++i)
        press(w->sbUp);
    // Three presses up undo the three down exactly, back to 0 to 30.
    QCOMPARE(leftOf(w).minimum(), 0.0);
    QCOMPARE(leftOf(w).maximum(), 30.0);
}

void TestSchemalGantt::shouldCutOrAddAFifthAtEachEndWithTheZoomButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    // 60 days keep the middle 36, or widen to 84; rows 0..30 become 6..24, or -6..36.
    QTest::newRow("zoom in") << "sbZoomIn" << -18.0 << 18.0 << 6.0 << 24.0;
    QTest::newRow("zoom out") << "sbZoomOut" << -42.0 << 42.0 << -6.0 << 36.0;
}

void TestSchemalGantt::shouldCutOrAddAFifthAtEachEndWithTheZoomButtons()
{
    QFETCH(QString, name);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, top);
    QFETCH(double, bottom);
    F f;
    f.createProject();
    TfmSchemal* w = f.open();

    // One press changes both axes, each about its own middle: today for the dates and row 15 for
    // the rows.
    press(button(w, name));
    QCOMPARE(bottomOf(w).minimum(), F::today() + lo);
    QCOMPARE(bottomOf(w).maximum(), F::today() + hi);
    QCOMPARE(leftOf(w).minimum(), top);
    QCOMPARE(leftOf(w).maximum(), bottom);
}

void TestSchemalGantt::shouldLeaveFourFifthsOfTheRangeOnZoomInThenOut()
{
    F f;
    f.createProject();
    TfmSchemal* w = f.open();
    // Zoom in cuts a fifth of 60 at each end, leaving 36 days (-18 to 18); zoom out then adds a
    // fifth of 36, 7.2, at each end, giving -25.2 to 25.2.
    press(w->sbZoomIn);
    press(w->sbZoomOut);
    // 0.6 x 1.4 = 0.84 of 60 days, about the same middle.
    QCOMPARE(bottomOf(w).range(), 60 * 0.84);
    QCOMPARE(bottomOf(w).minimum(), F::today() - 30 * 0.84);
}

void TestSchemalGantt::shouldPutTheBottomLabelsOnTheFirstOfEachMonth_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<QDate>>("labels");
    // Labels fall on each first of a month after the minimum and up to and including the maximum.
    const QTime midnight(0, 0);
    QTest::newRow("15 April to 14 June")
        << QDateTime(QDate(2024, 4, 15), midnight) << QDate(2024, 6, 14)
        << QList<QDate>{QDate(2024, 5, 1), QDate(2024, 6, 1)};
    QTest::newRow("3 to 20 March: none") << QDateTime(QDate(2024, 3, 3), midnight) << QDate(2024, 3, 20)
                                         << QList<QDate>{};
    // A minimum that is itself a first gets no label there, while a maximum on a first does.
    QTest::newRow("a first of the month gets none")
        << QDateTime(QDate(2024, 5, 1), midnight) << QDate(2024, 6, 10) << QList<QDate>{QDate(2024, 6, 1)};
    QTest::newRow("a maximum on a first gets one")
        << QDateTime(QDate(2024, 3, 10), midnight) << QDate(2024, 4, 1) << QList<QDate>{QDate(2024, 4, 1)};
    QTest::newRow("over the year's end")
        << QDateTime(QDate(2024, 11, 20), midnight) << QDate(2025, 2, 1)
        << QList<QDate>{QDate(2024, 12, 1), QDate(2025, 1, 1), QDate(2025, 2, 1)};
    // From 18:00 on 31 January the next first is 1 February.
    QTest::newRow("from the evening of a month's last day")
        << QDateTime(QDate(2024, 1, 31), QTime(18, 0)) << QDate(2024, 3, 15)
        << QList<QDate>{QDate(2024, 2, 1), QDate(2024, 3, 1)};
    QTest::newRow("a first of the month at 06:00 gets none")
        << QDateTime(QDate(2024, 3, 1), QTime(6, 0)) << QDate(2024, 4, 30) << QList<QDate>{QDate(2024, 4, 1)};
    // The last month of year 9999 gives 1 December and no label past it.
    QTest::newRow("no month after the calendar's last")
        << QDateTime(QDate(9999, 11, 15), midnight) << QDate(9999, 12, 31) << QList<QDate>{QDate(9999, 12, 1)};
}

void TestSchemalGantt::shouldPutTheBottomLabelsOnTheFirstOfEachMonth()
{
    QFETCH(QDateTime, from);
    QFETCH(QDate, to);
    QFETCH(QList<QDate>, labels);
    F f;
    f.createProject();
    TfmSchemal* w = f.open();

    // The minimum keeps its time of day; the maximum is midnight of its date.
    bottomOf(w).setMinMax(DateTimeUtil::fromQDateTime(from), DateTimeUtil::fromQDate(to));
    QList<DateTime> expected;
    for (const QDate& d : labels)
        expected << DateTimeUtil::fromQDate(d);
    // axisLabels collects the values the chart labels on the bottom axis for that range.
    QCOMPARE(w->Chart1->chart()->axisLabels(bottomOf(w)), expected);
}

void TestSchemalGantt::shouldLetTheOtherAxesKeepTheirOwnLabels()
{
    F f;
    f.createProject();
    TfmSchemal* w = f.open();
    Chart* chart = w->Chart1->chart();

    // Each of the other axes comes back as given: the value unchanged and stop still true.
    for (ChartAxis* axis : {&chart->leftAxis(), &chart->topAxis(), &chart->rightAxis()}) {
        double value = 45000.5;
        bool stop = true;
        w->Chart1GetNextAxisLabel(*axis, 0, value, stop);
        QCOMPARE(value, 45000.5);
        QVERIFY(stop);
    }
    // The bottom axis takes the first of the next month, from any time of day; December wraps.
    double value = DateTimeUtil::encodeDate(2024, 12, 31) + F::at(18, 0);
    bool stop = true;
    w->Chart1GetNextAxisLabel(bottomOf(w), 3, value, stop);
    QCOMPARE(value, DateTimeUtil::encodeDate(2025, 1, 1));
    QVERIFY(!stop);
}

void TestSchemalGantt::shouldHoldSixNamedButtonsInTheGraphicsPanel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QSize>("picture");
    // The six buttons form a cross: the zooms at the top corners with Up between them, Left and
    // Right below, and Down under the middle; y 21 is the top row.
    QTest::newRow("sbZoomIn") << "sbZoomIn" << QRect(5, 21, 50, 30) << "Zoom in" << QSize(48, 22);
    QTest::newRow("sbUp") << "sbUp" << QRect(75, 21, 30, 46) << "Pan up" << QSize(23, 34);
    QTest::newRow("sbZoomOut") << "sbZoomOut" << QRect(125, 21, 50, 30) << "Zoom out" << QSize(48, 22);
    // The hint is compared as written, both spaces included.
    QTest::newRow("sbLeft") << "sbLeft" << QRect(25, 56, 50, 28) << "Pan  left" << QSize(34, 23);
    QTest::newRow("sbRight") << "sbRight" << QRect(105, 56, 50, 28) << "Pan right" << QSize(34, 23);
    QTest::newRow("sbDown") << "sbDown" << QRect(75, 66, 30, 46) << "Pan down" << QSize(23, 34);
}

void TestSchemalGantt::shouldHoldSixNamedButtonsInTheGraphicsPanel()
{
    QFETCH(QString, name);
    QFETCH(QRect, bounds);
    QFETCH(QString, hint);
    QFETCH(QSize, picture);
    F f;
    f.createProject();
    TfmSchemal* w = f.open();

    QToolButton* b = button(w, name);
    QVERIFY(b);
    QCOMPARE(b->parentWidget(), w->pnlGrafik);
    QCOMPARE(b->geometry(), bounds);
    QCOMPARE(b->toolTip(), hint);
    // The hint doubles as the accessible name.
    QCOMPARE(b->accessibleName(), hint);
    QVERIFY(b->text().isEmpty()); // a picture, no caption
    QCOMPARE(b->iconSize(), picture);
    const QPixmap shown = b->icon().pixmap(picture);
    QCOMPARE(shown.size(), picture);
    // Something is drawn, and not over the whole picture.
    const QImage image = shown.toImage();
    // Counts pixels that are not fully transparent: for 48 x 22, that is 1056 pixels, more than
    // 105 and fewer than 1056 must be inked.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    QVERIFY(inked > picture.width() * picture.height() / 10);
    QVERIFY(inked < picture.width() * picture.height());
    // Visible only because open() showed the window.
    QVERIFY(b->isVisible());

    // "Graphics" runs centred across the panel's top.
    QCOMPARE(w->lbGrafik->text(), QStringLiteral("Graphics"));
    QCOMPARE(w->lbGrafik->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QCOMPARE(w->lbGrafik->x(), 0);
    QCOMPARE(w->lbGrafik->width(), w->pnlGrafik->width());
    // The label ends above y 21, the top of the first row of buttons.
    QVERIFY(w->lbGrafik->geometry().bottom() < 21);
}

FERNGROVE_TEST_MAIN(TestSchemalGantt)
#include "tst_schemal_gantt.moc"
