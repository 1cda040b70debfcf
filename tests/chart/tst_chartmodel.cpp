/*
 * Tests the chart model without painting: axis ranges set by hand, followed automatically, widened
 * when too narrow and zoomed, label placement through the next-label hook or the axis's own
 * increment, the Gantt series' start order and candidate slices, the changed signal, and
 * colour-ref conversion. Each test builds its own Chart, drives it through ChartAxis and
 * GanttSeries calls and checks what the getters report. Data-driven tests pair a _data slot, which
 * fills the columns, with a slot of the same name that fetches one row at a time. The hooks are
 * lambdas assigned to onGetNextAxisLabel; they capture locals by reference and are installed
 * before the range is set.
 */
#include "platform/chart/Chart.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace DateTimeUtil;

namespace {

// A neutral next-label hook for the bottom axis: each label a fixed step after the one before.
// Other axes are left to the engine (stop stays true).
void fixedStep(Chart& chart, ChartAxis& axis, double step, double& labelValue, bool& stop)
{
    // The chart calls the hook for every axis. Comparing addresses limits this one to the given
    // chart's bottom axis; other axes return with stop untouched, so the chart keeps placing their
    // labels itself.
    if (&axis != &chart.bottomAxis())
        return;
    // labelValue comes in as the minimum on the first call and as the previous label after that,
    // so adding the step gives the next label; clearing stop tells the chart to take it.
    labelValue += step;
    stop = false;
}

} // namespace

class TestChartModel : public QObject
{
    Q_OBJECT

private slots:
    void shouldRefuseToSetAMinimumAboveTheMaximum_data();
    void shouldRefuseToSetAMinimumAboveTheMaximum();
    void shouldAcceptTheMaximumFirstThenTheMinimum();
    void shouldRefuseNonFiniteValuesForTheAxisRange();
    void shouldSetTheAxisRangeWithSetMinMax_data();
    void shouldSetTheAxisRangeWithSetMinMax();
    void shouldFollowTheSeriesWithAnAutomaticRange();
    void shouldKeepTheRangeWhenAutomaticIsSwitchedOff();
    void shouldZoomByPercent_data();
    void shouldZoomByPercent();
    void shouldZoomAllFourAxesAndTellOnce();
    void shouldPlaceTheLabelsTheHookGives_data();
    void shouldPlaceTheLabelsTheHookGives();
    void shouldTerminateWhenTheHookDoesNotAdvance_data();
    void shouldTerminateWhenTheHookDoesNotAdvance();
    void shouldKeepOwnLabelsWhenTheHookLeavesStop();
    void shouldPlaceOwnLabels_data();
    void shouldPlaceOwnLabels();
    void shouldKeepPointsOrderedByStart();
    void shouldRefuseNonFiniteValuesOnAdd();
    void shouldCoverEveryVisibleBarWithTheCandidates_data();
    void shouldCoverEveryVisibleBarWithTheCandidates();
    void shouldTellSeriesChanges();
    void shouldConvertColorRefs_data();
    void shouldConvertColorRefs();
};

void TestChartModel::shouldRefuseToSetAMinimumAboveTheMaximum_data()
{
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<bool>("refused");

    // The range is first set to -100..maximum, so a refused minimum must leave -100 in place.
    // "just above" shows there is no tolerance, and "equal" shows an empty range is allowed here.
    QTest::newRow("above") << 0.0 << 45000.0 << true;
    QTest::newRow("just above") << 10.0 << 10.000001 << true;
    QTest::newRow("equal is allowed") << 10.0 << 10.0 << false;
    QTest::newRow("below") << 10.0 << -5.0 << false;
}

void TestChartModel::shouldRefuseToSetAMinimumAboveTheMaximum()
{
    QFETCH(double, maximum);
    QFETCH(double, minimum);
    QFETCH(bool, refused);

    Chart chart;
    ChartAxis& axis = chart.bottomAxis();
    // Automatic is switched off so that the range holds only what the test sets.
    axis.setAutomatic(false);
    axis.setMinMax(-100, maximum);
    bool threw = false;
    try {
        axis.setMinimum(minimum);
    } catch (const Exception& e) {
        threw = true;
        QCOMPARE(e.message(), QStringLiteral("Axis minimum must be less than or equal to its maximum"));
    }
    QCOMPARE(threw, refused);
    // A refused setMinimum leaves both ends as they were; an accepted one changes only the
    // minimum.
    QCOMPARE(axis.minimum(), refused ? -100.0 : minimum);
    QCOMPARE(axis.maximum(), maximum);
}

void TestChartModel::shouldAcceptTheMaximumFirstThenTheMinimum()
{
    // The window's initial range on a fresh axis: maximum first, then minimum.
    const double today = encodeDate(2024, 5, 10);
    Chart chart;
    ChartAxis& axis = chart.bottomAxis();
    axis.setAutomatic(false);
    axis.setMaximum(today + 30);
    // On a fresh axis this order is accepted, while the reverse order is refused (checked below),
    // so setting the minimum first would put it above the fresh maximum.
    axis.setMinimum(today - 30);
    QCOMPARE(axis.minimum(), today - 30);
    QCOMPARE(axis.maximum(), today + 30);
    QVERIFY(!axis.automatic());

    // The other order on the same fresh axis is refused, and so is a maximum below the minimum.
    Chart other;
    other.bottomAxis().setAutomatic(false);
    QVERIFY_THROWS_EXCEPTION(Exception, other.bottomAxis().setMinimum(today - 30));
    // A maximum below the present minimum throws and leaves the maximum at today + 30.
    QVERIFY_THROWS_EXCEPTION(Exception, axis.setMaximum(today - 31));
    QCOMPARE(axis.maximum(), today + 30);
}

void TestChartModel::shouldRefuseNonFiniteValuesForTheAxisRange()
{
    Chart chart;
    ChartAxis& axis = chart.leftAxis();
    // After a valid range, each non-finite value throws from setMinMax, setMinimum and setMaximum
    // alike, and the 0..30 range survives all four attempts.
    axis.setMinMax(0, 30);
    QVERIFY_THROWS_EXCEPTION(Exception, axis.setMinMax(qQNaN(), 5));
    QVERIFY_THROWS_EXCEPTION(Exception, axis.setMinMax(0, qInf()));
    QVERIFY_THROWS_EXCEPTION(Exception, axis.setMinimum(qQNaN()));
    QVERIFY_THROWS_EXCEPTION(Exception, axis.setMaximum(qQNaN()));
    QCOMPARE(axis.minimum(), 0.0);
    QCOMPARE(axis.maximum(), 30.0);
}

void TestChartModel::shouldSetTheAxisRangeWithSetMinMax_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");

    QTest::newRow("in order") << 10.0 << 20.0 << 10.0 << 20.0;
    QTest::newRow("reversed pair is swapped") << 20.0 << 10.0 << 10.0 << 20.0;
    QTest::newRow("negative") << -3.5 << -7.25 << -7.25 << -3.5;
    // setMinMax sorts the pair and then widens any range narrower than smallestRange by raising
    // the maximum. For example, 5 and 5 become 5..5 + smallestRange, and the reversed pair 1 +
    // 1e-12, 1 is first sorted to start at 1 and then widened from there.
    QTest::newRow("empty range widened") << 5.0 << 5.0 << 5.0 << 5.0 + ChartAxis::smallestRange;
    QTest::newRow("too narrow widened") << 5.0 << 5.0 + 1e-12 << 5.0 << 5.0 + ChartAxis::smallestRange;
    QTest::newRow("reversed and narrow") << 1.0 + 1e-12 << 1.0 << 1.0 << 1.0 + ChartAxis::smallestRange;
}

void TestChartModel::shouldSetTheAxisRangeWithSetMinMax()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, minimum);
    QFETCH(double, maximum);

    Chart chart;
    // The bar gives the automatic axis a range from the data. setMinMax must switch off automatic
    // and both automatic ends, and it must emit changed exactly once.
    chart.series().add(0, 100, 1, QStringLiteral("x"), 0);
    ChartAxis& axis = chart.bottomAxis();
    QVERIFY(axis.automatic());
    // The spy is created after add, so the only emission it counts is the one from setMinMax.
    QSignalSpy changed(&chart, &Chart::changed);
    axis.setMinMax(a, b);
    QVERIFY(!axis.automatic());
    QVERIFY(!axis.automaticMinimum());
    QVERIFY(!axis.automaticMaximum());
    QCOMPARE(axis.minimum(), minimum);
    QCOMPARE(axis.maximum(), maximum);
    QVERIFY(axis.maximum() - axis.minimum() >= ChartAxis::smallestRange);
    QCOMPARE(changed.count(), 1);
}

void TestChartModel::shouldFollowTheSeriesWithAnAutomaticRange()
{
    Chart chart;
    GanttSeries& s = chart.series();
    s.add(100.25, 103.5, 2, QStringLiteral("b"), 0);
    s.add(90.0, 95.0, 1, QStringLiteral("a"), 0);
    // The third bar ends before it starts. The bottom range spans the smallest and largest of all
    // start and end values, giving 90..120, and the rows 1..3 get half a row on each side, giving
    // 0.5..3.5.
    s.add(120.0, 110.0, 3, QStringLiteral("end before start"), 0);
    // Bottom: earliest to latest of all bar values; left: the rows with half a row of room.
    QCOMPARE(chart.bottomAxis().minimum(), 90.0);
    QCOMPARE(chart.bottomAxis().maximum(), 120.0);
    QCOMPARE(chart.leftAxis().minimum(), 0.5);
    QCOMPARE(chart.leftAxis().maximum(), 3.5);

    // A single instant still gets a range.
    Chart one;
    // A bar with start equal to end still yields a range of positive width that contains 50.
    one.series().add(50, 50, 1, QStringLiteral("x"), 0);
    QVERIFY(one.bottomAxis().maximum() - one.bottomAxis().minimum() > 0);
    QVERIFY(one.bottomAxis().minimum() <= 50 && one.bottomAxis().maximum() >= 50);
}

void TestChartModel::shouldKeepTheRangeWhenAutomaticIsSwitchedOff()
{
    Chart chart;
    chart.series().add(10, 20, 1, QStringLiteral("a"), 0);
    // While automatic is off, adding bar b leaves 10..20 alone; switching it back on recomputes
    // the range from both bars, giving 0..40.
    chart.bottomAxis().setAutomatic(false);
    chart.series().add(0, 40, 2, QStringLiteral("b"), 0);
    QCOMPARE(chart.bottomAxis().minimum(), 10.0);
    QCOMPARE(chart.bottomAxis().maximum(), 20.0);
    chart.bottomAxis().setAutomatic(true);
    QCOMPARE(chart.bottomAxis().minimum(), 0.0);
    QCOMPARE(chart.bottomAxis().maximum(), 40.0);
}

void TestChartModel::shouldZoomByPercent_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<QList<double>>("percents");
    QTest::addColumn<double>("expectedLo");
    QTest::addColumn<double>("expectedHi");

    // Each end moves by (percent - 100) % of the width. At 120 over 0..60, each end moves in by
    // 12, giving 12..48; at 80 each end moves out by 12. In then out gives 12..48 first, then each
    // end moves out by 20% of 36, which is 7.2, giving 4.8..55.2.
    QTest::newRow("zoom in keeps the middle 36 of 60") << 0.0 << 60.0 << QList<double>{120} << 12.0 << 48.0;
    QTest::newRow("zoom out widens 60 to 84") << 0.0 << 60.0 << QList<double>{80} << -12.0 << 72.0;
    QTest::newRow("in then out leaves 0.84") << 0.0 << 60.0 << QList<double>{120, 80} << 4.8 << 55.2;
    QTest::newRow("100 changes nothing") << 3.0 << 9.0 << QList<double>{100} << 3.0 << 9.0;
    QTest::newRow("dates around today") << 45396.0 << 45456.0 << QList<double>{120} << 45408.0 << 45444.0;
}

void TestChartModel::shouldZoomByPercent()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(QList<double>, percents);
    QFETCH(double, expectedLo);
    QFETCH(double, expectedHi);

    Chart chart;
    chart.bottomAxis().setMinMax(lo, hi);
    for (double p : percents)
        chart.zoomPercent(p);
    // A tolerance is used because chained zooms give values such as 4.8 that floating point does
    // not hold exactly.
    QVERIFY(qAbs(chart.bottomAxis().minimum() - expectedLo) < 1e-9);
    QVERIFY(qAbs(chart.bottomAxis().maximum() - expectedHi) < 1e-9);
}

void TestChartModel::shouldZoomAllFourAxesAndTellOnce()
{
    Chart chart;
    chart.bottomAxis().setMinMax(0, 60);
    chart.leftAxis().setMinMax(0, 30);
    chart.topAxis().setMinMax(100, 200);
    chart.rightAxis().setMinMax(-10, 10);
    QSignalSpy changed(&chart, &Chart::changed);
    // One call zooms all four axes, each by 20% of its own width per end: top 100..200 becomes
    // 120..180 and right -10..10 becomes -6..6, yet changed fires only once.
    chart.zoomPercent(120);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(chart.bottomAxis().minimum(), 12.0);
    QCOMPARE(chart.bottomAxis().maximum(), 48.0);
    QCOMPARE(chart.leftAxis().minimum(), 6.0);
    QCOMPARE(chart.leftAxis().maximum(), 24.0);
    QCOMPARE(chart.topAxis().minimum(), 120.0);
    QCOMPARE(chart.topAxis().maximum(), 180.0);
    QCOMPARE(chart.rightAxis().minimum(), -6.0);
    QCOMPARE(chart.rightAxis().maximum(), 6.0);
}

void TestChartModel::shouldPlaceTheLabelsTheHookGives_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("stopAt"); // the call that leaves stop set; -1: none
    QTest::addColumn<QList<double>>("labels");

    // The minimum is never a label, and a hook value equal to the maximum still is. With step 5
    // over 0..2, the first value is already past the maximum, so no labels appear. With stopAt 2,
    // the call with index 2 leaves stop as given, which ends the labels after 10 and 20.
    QTest::newRow("steps from the minimum") << 0.25 << 10.0 << 3.0 << -1 << QList<double>{3.25, 6.25, 9.25};
    QTest::newRow("first step past the maximum: none") << 0.0 << 2.0 << 5.0 << -1 << QList<double>{};
    QTest::newRow("the minimum gets no label, the maximum one")
        << 0.0 << 10.0 << 5.0 << -1 << QList<double>{5, 10};
    QTest::newRow("negative range") << -10.0 << -1.0 << 4.0 << -1 << QList<double>{-6, -2};
    QTest::newRow("stop after two labels keeps them") << 0.0 << 100.0 << 10.0 << 2 << QList<double>{10, 20};
}

void TestChartModel::shouldPlaceTheLabelsTheHookGives()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, step);
    QFETCH(int, stopAt);
    QFETCH(QList<double>, labels);

    Chart chart;
    QList<int> indexes;
    QList<double> given;
    // Each call's index and incoming value are recorded before fixedStep changes them. At stopAt
    // the hook is skipped, so stop keeps the value the chart passed in.
    chart.onGetNextAxisLabel = [&](ChartAxis& axis, int labelIndex, double& value, bool& stop) {
        indexes.append(labelIndex);
        given.append(value);
        if (labelIndex != stopAt)
            fixedStep(chart, axis, step, value, stop);
    };
    chart.bottomAxis().setMinMax(lo, hi);
    QCOMPARE(chart.axisLabels(chart.bottomAxis()), labels);
    // The running index counts from 0; the first call is given the minimum, each later one the
    // label before.
    QVERIFY(!indexes.isEmpty());
    for (int i = 0; i < indexes.size(); ++i)
        QCOMPARE(indexes.at(i), i);
    QCOMPARE(given.first(), lo);
    for (int i = 1; i < given.size(); ++i)
        QCOMPARE(given.at(i), labels.at(i - 1));
    // Asked once per label and once more for the one that ends the labels.
    QCOMPARE(indexes.size(), labels.size() + 1);
}

void TestChartModel::shouldTerminateWhenTheHookDoesNotAdvance_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("expectedCount");

    // Kinds: 0 leaves the value unchanged, 1 moves it back, 2 creeps forward by 1e-9 and 3 gives
    // NaN; every kind clears stop. A value that does not advance, or is NaN, ends the labels at
    // zero. Creeping would need about 1e9 labels to cross 0..1, so the chart cuts it off at
    // maxLabels.
    QTest::newRow("returns its input") << 0 << 0;
    QTest::newRow("goes backwards") << 1 << 0;
    QTest::newRow("creeps forward") << 2 << Chart::maxLabels;
    QTest::newRow("gives NaN") << 3 << 0;
}

void TestChartModel::shouldTerminateWhenTheHookDoesNotAdvance()
{
    QFETCH(int, kind);
    QFETCH(int, expectedCount);

    Chart chart;
    int calls = 0;
    chart.onGetNextAxisLabel = [&](ChartAxis&, int, double& value, bool& stop) {
        ++calls;
        stop = false;
        if (kind == 1)
            value -= 1;
        else if (kind == 2)
            value += 1e-9;
        else if (kind == 3)
            value = qQNaN();
    };
    chart.bottomAxis().setMinMax(0, 1);
    QCOMPARE(chart.axisLabels(chart.bottomAxis()).size(), expectedCount);
    // However long the hook keeps going, the chart asks it at most maxLabels times.
    QVERIFY(calls <= Chart::maxLabels);
}

void TestChartModel::shouldKeepOwnLabelsWhenTheHookLeavesStop()
{
    Chart chart;
    // One hook serves both axes. The left axis is skipped by fixedStep, so it uses its own
    // increment of 10, labelling the minimum too. The bottom axis takes the hook's step of 7 and
    // ignores its increment, giving 7..28, because 35 lies past 30.
    chart.onGetNextAxisLabel = [&](ChartAxis& axis, int, double& value, bool& stop) {
        fixedStep(chart, axis, 7, value, stop);
    };
    chart.leftAxis().setMinMax(0, 30);
    chart.leftAxis().setIncrement(10);
    QCOMPARE(chart.axisLabels(chart.leftAxis()), (QList<double>{0, 10, 20, 30}));
    // The same hook places the bottom axis's labels.
    chart.bottomAxis().setMinMax(0, 30);
    chart.bottomAxis().setIncrement(10);
    QCOMPARE(chart.axisLabels(chart.bottomAxis()), (QList<double>{7, 14, 21, 28}));
}

void TestChartModel::shouldPlaceOwnLabels_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("increment");
    QTest::addColumn<bool>("round");
    QTest::addColumn<QList<double>>("labels");

    // Unrounded, the labels start at the minimum 100.5. Rounded, they start at 105, the first
    // multiple of 7 that is not below 100.5. An increment of 0 lets the chart choose 5 for 0..30.
    // An increment of 1 over 0..1000 is widened to 100, giving 11 labels.
    QTest::newRow("weekly, first not rounded")
        << 100.5 << 122.0 << 7.0 << false << QList<double>{100.5, 107.5, 114.5, 121.5};
    QTest::newRow("weekly, first rounded") << 100.5 << 122.0 << 7.0 << true << QList<double>{105, 112, 119};
    QTest::newRow("chosen step of 5")
        << 0.0 << 30.0 << 0.0 << true << QList<double>{0, 5, 10, 15, 20, 25, 30};
    QTest::newRow("step too fine is widened")
        << 0.0 << 1000.0 << 1.0 << true
        << QList<double>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
}

void TestChartModel::shouldPlaceOwnLabels()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, increment);
    QFETCH(bool, round);
    QFETCH(QList<double>, labels);

    Chart chart;
    ChartAxis& axis = chart.bottomAxis();
    axis.setMinMax(lo, hi);
    axis.setIncrement(increment);
    axis.setRoundFirstLabel(round);
    QCOMPARE(chart.axisLabels(axis), labels);
}

void TestChartModel::shouldKeepPointsOrderedByStart()
{
    Chart chart;
    GanttSeries& s = chart.series();
    s.setMarksVisible(false);
    // add returns the index the bar lands at, keeping start order, with an equal start going after
    // the bars already there. Trace: [five a]; 3 goes to 0; 5,7 goes to 2 after five a; 1 goes to
    // 0; 3,3.5 goes to 2 after three a; 9 goes to 5 at the end.
    QCOMPARE(s.add(5, 6, 1, QStringLiteral("five a"), 0), 0);
    QCOMPARE(s.add(3, 4, 2, QStringLiteral("three a"), 0), 0);
    QCOMPARE(s.add(5, 7, 3, QStringLiteral("five b"), 0), 2);
    QCOMPARE(s.add(1, 2, 4, QStringLiteral("one"), 0), 0);
    QCOMPARE(s.add(3, 3.5, 5, QStringLiteral("three b"), 0x008000), 2);
    QCOMPARE(s.add(9, 1, 6, QStringLiteral("nine, ends before"), 0), 5);

    const QStringList expected{QStringLiteral("one"),     QStringLiteral("three a"),
                               QStringLiteral("three b"), QStringLiteral("five a"),
                               QStringLiteral("five b"),  QStringLiteral("nine, ends before")};
    QCOMPARE(s.count(), int(expected.size()));
    for (int i = 0; i < s.count(); ++i)
        QCOMPARE(s.label(i), expected.at(i));
    QCOMPARE(s.start(2), 3.0);
    QCOMPARE(s.end(2), 3.5);
    QCOMPARE(s.y(2), 5.0);
    QCOMPARE(s.color(2), quint32(0x008000));
    // An end before the start is stored as given, not swapped.
    QCOMPARE(s.end(5), 1.0); // kept as given

    s.clear();
    QCOMPARE(s.count(), 0);
    // After clear, insertion indexes start from 0 again.
    QCOMPARE(s.add(2, 3, 1, QStringLiteral("after clear"), 0), 0);
}

void TestChartModel::shouldRefuseNonFiniteValuesOnAdd()
{
    Chart chart;
    GanttSeries& s = chart.series();
    // A non-finite start, end or row is refused, and the count stays 0, so a failed add inserts
    // nothing.
    QVERIFY_THROWS_EXCEPTION(Exception, s.add(qQNaN(), 1, 1, QString(), 0));
    QVERIFY_THROWS_EXCEPTION(Exception, s.add(0, qInf(), 1, QString(), 0));
    QVERIFY_THROWS_EXCEPTION(Exception, s.add(0, 1, qQNaN(), QString(), 0));
    QCOMPARE(s.count(), 0);
}

void TestChartModel::shouldCoverEveryVisibleBarWithTheCandidates_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<bool>("longBars");

    // Each range is run with and without the extra bars. "a point" has lo equal to hi, "before
    // all" reaches no bar, and "late" runs past the last start.
    for (bool longBars : {false, true}) {
        const char* tag = longBars ? ", with long bars" : "";
        QTest::addRow("early%s", tag) << 0.0 << 10.0 << longBars;
        QTest::addRow("middle%s", tag) << 500.0 << 520.0 << longBars;
        QTest::addRow("late%s", tag) << 990.0 << 2000.0 << longBars;
        QTest::addRow("before all%s", tag) << -100.0 << -50.0 << longBars;
        QTest::addRow("a point%s", tag) << 700.0 << 700.0 << longBars;
    }
}

void TestChartModel::shouldCoverEveryVisibleBarWithTheCandidates()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(bool, longBars);

    // Bars two days long; optionally one long bar and one whose end lies before its start.
    Chart chart;
    GanttSeries& s = chart.series();
    // The 1000 bars are added in start order, bar i spanning i..i+2. The backwards bar counts as
    // 690..900, because the visibility check below uses fmin and fmax.
    for (int i = 0; i < 1000; ++i)
        s.add(i, i + 2, i + 1, QString(), 0);
    if (longBars) {
        s.add(200, 600, 1, QStringLiteral("long"), 0);
        s.add(900, 690, 1, QStringLiteral("backwards"), 0);
    }

    // candidatesIn gives a half-open index slice [first, last). Every bar touching [lo, hi] must
    // lie inside it, while long bars may add extra indexes. For example, 0..10 reaches bars 0 to
    // 10, which makes 11 bars and a slice of exactly 11.
    const auto [first, last] = s.candidatesIn(lo, hi);
    int visible = 0;
    for (int i = 0; i < s.count(); ++i) {
        const bool reaches = std::fmin(s.start(i), s.end(i)) <= hi && std::fmax(s.start(i), s.end(i)) >= lo;
        if (reaches) {
            ++visible;
            QVERIFY2(i >= first && i < last, qPrintable(QStringLiteral("bar %1 missed").arg(i)));
        }
    }
    // With bars of one length the slice is exactly the bars in view.
    if (!longBars)
        QCOMPARE(last - first, visible);
}

void TestChartModel::shouldTellSeriesChanges()
{
    Chart chart;
    QSignalSpy changed(&chart, &Chart::changed);
    chart.series().add(1, 2, 1, QStringLiteral("a"), 0);
    chart.series().clear();
    chart.leftAxis().setInverted(true);
    // Adding, clearing and inverting an axis each emit changed once, for three in all.
    QCOMPARE(changed.count(), 3);
}

void TestChartModel::shouldConvertColorRefs_data()
{
    QTest::addColumn<quint32>("colorRef");
    QTest::addColumn<QColor>("color");

    // A colour ref holds red in the low byte, green in the middle byte and blue in the high byte,
    // so 0x123456 becomes red 0x56, green 0x34 and blue 0x12.
    QTest::newRow("yellow") << quint32(0x00FFFF) << QColor(255, 255, 0);
    QTest::newRow("blue") << quint32(0xFF0000) << QColor(0, 0, 255);
    QTest::newRow("green") << quint32(0x008000) << QColor(0, 128, 0);
    QTest::newRow("red") << quint32(0x0000FF) << QColor(255, 0, 0);
    QTest::newRow("mixed") << quint32(0x123456) << QColor(0x56, 0x34, 0x12);
}

void TestChartModel::shouldConvertColorRefs()
{
    QFETCH(quint32, colorRef);
    QFETCH(QColor, color);
    QCOMPARE(fromColorRef(colorRef), color);
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, since these model tests create no
// widgets.
QTEST_GUILESS_MAIN(TestChartModel)
#include "tst_chartmodel.moc"
