/*
 * Tests ChartWidget by sending mouse events to it and checking the signals it emits, the axis
 * ranges it leaves on the Chart, and the pixels it paints. Every test except the mouse-move one
 * fills the chart through setUpPlanChart and sizes the widget to 1000 by 500. Each test then gets
 * its pixel positions from the widget's ChartPainter, so the points follow the layout rather than
 * being fixed. The drag tests read the axes back from the Chart model to see what a drag changed.
 */
#include "ChartFixture.h"
#include "platform/chart/ChartWidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

using namespace DateTimeUtil;

namespace {

// Builds a mouse event with both the local and the global position, as a real event carries them,
// and delivers it through QApplication::sendEvent. That call returns only after the widget has
// handled the event, so spies and axes can be checked on the next line.
void send(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(pos), w.mapToGlobal(QPointF(pos)), button, buttons, modifiers);
    QApplication::sendEvent(&w, &event);
}

// Press at one point, move there in a few steps, release.
void drag(QWidget& w, Qt::MouseButton button, QPoint from, QPoint to)
{
    // The press names the button both as the event's cause and as held. Each move carries no cause
    // but keeps the button held, and the release empties the held set, as a real mouse does.
    send(w, QEvent::MouseButtonPress, from, button, button);
    for (int step = 1; step <= 4; ++step)
        send(w, QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, button);
    send(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

} // namespace

// Runs under QTEST_MAIN, which creates a QApplication that the widgets need.
class TestChartWidget : public QObject
{
    Q_OBJECT

private slots:
    void shouldEmitTheIndexOfAClickedBar_data();
    void shouldEmitTheIndexOfAClickedBar();
    void shouldZoomToTheRectangleOnLeftDragAndUndoOnBackDrag();
    void shouldScrollOnRightDrag();
    void shouldTellMouseMoves();
    void shouldPaintTheBars();
};

// Each row gives a data point in chart units (a date serial and a row value), the button to click
// with, and the bar index the click should report.
void TestChartWidget::shouldEmitTheIndexOfAClickedBar_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("expected"); // -1: no signal

    QTest::newRow("yellow bar") << encodeDate(2024, 5, 3) << 1.0 << int(Qt::LeftButton) << 0;
    QTest::newRow("blue bar") << encodeDate(2024, 5, 6) << 2.0 << int(Qt::LeftButton) << 1;
    // A right-button click reports the bar just as a left-button click does.
    QTest::newRow("green bar, right button") << encodeDate(2024, 5, 18) << 3.0 << int(Qt::RightButton) << 2;
    // Row 3 at 25 May has no bar, so the same click must emit nothing.
    QTest::newRow("no bar there") << encodeDate(2024, 5, 25) << 3.0 << int(Qt::LeftButton) << -1;
}

void TestChartWidget::shouldEmitTheIndexOfAClickedBar()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, button);
    QFETCH(int, expected);

    Chart chart;
    setUpPlanChart(chart);
    ChartWidget w(&chart);
    w.resize(1000, 500);
    w.show();
    QCOMPARE(w.accessibleName(), QStringLiteral("Chart"));
    // toPixel maps data coordinates to widget pixels and rounds them, so the click lands on the
    // pixel nearest the bar's point. The layout comes from the size set by resize.
    const QPoint pos = w.chartPainter().toPixel(x, y).toPoint();
    QSignalSpy clicked(&w, &ChartWidget::seriesClicked);
    const double min = chart.bottomAxis().minimum();
    QTest::mouseClick(&w, Qt::MouseButton(button), Qt::ShiftModifier, pos);
    QCOMPARE(chart.bottomAxis().minimum(), min); // a click is not a zoom
    if (expected < 0) {
        QCOMPARE(clicked.count(), 0);
        return;
    }
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), expected);
    QCOMPARE(clicked.at(0).at(1).value<Qt::MouseButton>(), Qt::MouseButton(button));
    QCOMPARE(clicked.at(0).at(2).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    QCOMPARE(clicked.at(0).at(3).toPoint(), pos);
}

void TestChartWidget::shouldZoomToTheRectangleOnLeftDragAndUndoOnBackDrag()
{
    Chart chart;
    setUpPlanChart(chart);
    ChartWidget w(&chart);
    w.resize(1000, 500);
    w.show();
    const ChartPainter& painter = w.chartPainter();
    // A drag from the lower-left to the upper-right corner of the rectangle zooms to it.
    const QPoint from = painter.toPixel(encodeDate(2024, 5, 2), 1).toPoint();
    const QPoint to = painter.toPixel(encodeDate(2024, 5, 12), 6).toPoint();
    // The zoomed range equals the values under the rounded pixels, not the exact dates asked for.
    // So the expected bounds are read back through xValue and yValue.
    const double x1 = painter.xValue(from.x()), x2 = painter.xValue(to.x());
    const double y1 = painter.yValue(from.y()), y2 = painter.yValue(to.y());
    QSignalSpy clicked(&w, &ChartWidget::seriesClicked);

    drag(w, Qt::LeftButton, from, to);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(chart.bottomAxis().minimum(), x1);
    QCOMPARE(chart.bottomAxis().maximum(), x2);
    QCOMPARE(chart.leftAxis().minimum(), y1);
    QCOMPARE(chart.leftAxis().maximum(), y2);
    // This shows that pixel rounding moved the bounds only slightly from the intended dates and
    // rows.
    QVERIFY(qAbs(x1 - encodeDate(2024, 5, 2)) < 0.05 && qAbs(y2 - 6) < 0.1);

    // A second zoom inside the first, then one drag to the left goes back to before the first.
    drag(w, Qt::LeftButton, QPoint(300, 100), QPoint(600, 300));
    QVERIFY(chart.bottomAxis().maximum() - chart.bottomAxis().minimum() < x2 - x1);
    drag(w, Qt::LeftButton, QPoint(600, 300), QPoint(300, 100));
    // These are the fixture's ranges before any zoom: 25 April to 31 May on the bottom axis and 0
    // to 30 on the left axis.
    QCOMPARE(chart.bottomAxis().minimum(), encodeDate(2024, 4, 25));
    QCOMPARE(chart.bottomAxis().maximum(), encodeDate(2024, 5, 31));
    QCOMPARE(chart.leftAxis().minimum(), 0.0);
    QCOMPARE(chart.leftAxis().maximum(), 30.0);
    // The restored range stays explicitly set; the axis does not go back to automatic scaling.
    QVERIFY(!chart.bottomAxis().automatic());
}

void TestChartWidget::shouldScrollOnRightDrag()
{
    Chart chart;
    setUpPlanChart(chart);
    chart.leftAxis().setVisible(false); // the plot keeps its place while the rows move
    ChartWidget w(&chart);
    w.resize(1000, 500);
    w.show();
    const QRectF plot = w.chartPainter().plotRect();
    // The fixture shows 36 days (25 April to 31 May) and 30 rows, so these are the pixel sizes of
    // one day and one row.
    const double dayWidth = plot.width() / 36;
    const double rowHeight = plot.height() / 30;

    // Dragging the picture left by 5 days and up by 3 rows brings later dates and rows into view.
    const QPoint from(600, 300);
    // The pixel offset is rounded, so the real shift is measured back as dx and dy. For example, a
    // 720-pixel-wide plot gives dayWidth 20, to.x = 600 - 100 = 500, and dx = 100 / 20 = 5.
    const QPoint to = from - QPoint(qRound(5 * dayWidth), qRound(3 * rowHeight));
    const double dx = (from.x() - to.x()) / dayWidth;
    const double dy = (from.y() - to.y()) / rowHeight;
    QSignalSpy clicked(&w, &ChartWidget::seriesClicked);
    drag(w, Qt::RightButton, from, to);
    QCOMPARE(clicked.count(), 0);
    // Both bounds move by the same dx, so the width of the range is kept. The tolerance only
    // absorbs floating-point error.
    QVERIFY(qAbs(chart.bottomAxis().minimum() - (encodeDate(2024, 4, 25) + dx)) < 1e-9);
    QVERIFY(qAbs(chart.bottomAxis().maximum() - (encodeDate(2024, 5, 31) + dx)) < 1e-9);
    QVERIFY(qAbs(chart.leftAxis().minimum() - dy) < 1e-9);
    QVERIFY(qAbs(chart.leftAxis().maximum() - (30 + dy)) < 1e-9);
    // This confirms that rounding kept the shift close to the 5 days and 3 rows intended.
    QVERIFY(dx > 4.9 && dx < 5.1 && dy > 2.8 && dy < 3.2);
}

void TestChartWidget::shouldTellMouseMoves()
{
    // The chart is empty and the widget is never shown, yet a move still emits mouseMoved with its
    // modifiers and position.
    Chart chart;
    ChartWidget w(&chart);
    w.resize(300, 200);
    QSignalSpy moved(&w, &ChartWidget::mouseMoved);
    send(w, QEvent::MouseMove, QPoint(40, 50), Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ControlModifier));
    QCOMPARE(moved.at(0).at(1).toPoint(), QPoint(40, 50));
}

void TestChartWidget::shouldPaintTheBars()
{
    Chart chart;
    setUpPlanChart(chart);
    ChartWidget w(&chart);
    w.resize(1000, 500);
    // grab renders the widget into a pixmap without it being shown.
    const QImage image = w.grab().toImage();
    const ChartPainter& painter = w.chartPainter();
    // Each sample is taken three pixels below the bar's mapped point. The colour checks accept a
    // range of shades rather than one exact colour, and they print the colour's name on failure.
    const QColor yellow =
        image.pixelColor(painter.toPixel(encodeDate(2024, 5, 3), 1).toPoint() + QPoint(0, 3));
    const QColor blue = image.pixelColor(painter.toPixel(encodeDate(2024, 5, 7), 2).toPoint() + QPoint(0, 3));
    const QColor green =
        image.pixelColor(painter.toPixel(encodeDate(2024, 5, 17), 3).toPoint() + QPoint(0, 3));
    QVERIFY2(yellow.red() > 230 && yellow.green() > 230 && yellow.blue() < 130, qPrintable(yellow.name()));
    QVERIFY2(blue.blue() > 230 && blue.red() < 130 && blue.green() < 130, qPrintable(blue.name()));
    QVERIFY2(green.green() > 150 && green.red() < 130 && green.blue() < 130, qPrintable(green.name()));

    // A change of the model shows on the next paint.
    chart.series().clear();
    // The painter's mapping is reused: clearing the series does not touch the axes, so the same
    // pixel now shows the white background.
    const QImage after = w.grab().toImage();
    QCOMPARE(after.pixelColor(painter.toPixel(encodeDate(2024, 5, 3), 1).toPoint() + QPoint(0, 3)),
             QColor(Qt::white));
}

QTEST_MAIN(TestChartWidget)
#include "tst_chartwidget.moc"
