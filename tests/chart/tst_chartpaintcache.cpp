#include "ChartFixture.h"
#include "PreviousChartPainter.h"
#include "platform/chart/ChartPainter.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace DateTimeUtil;

namespace {

// A plan like a long one fully zoomed out: one bar per event in start order, a row each, random
// starts over ten years, lengths up to five days, three colours.
void fillDensePlan(Chart& chart, int events)
{
    setUpPlanChart(chart);
    GanttSeries& s = chart.series();
    s.clear();
    QRandomGenerator rnd(11);
    QList<double> starts;
    for (int i = 0; i < events; ++i)
        starts.append(encodeDate(2030, 1, 1) + rnd.bounded(3650) + rnd.generateDouble());
    std::sort(starts.begin(), starts.end());
    const quint32 colours[] = {0x00FFFF, 0xFF0000, 0x008000};
    for (int i = 0; i < events; ++i)
        s.add(starts[i], starts[i] + rnd.bounded(5) + rnd.generateDouble() - 0.5, i + 1,
              QStringLiteral("Event %1").arg(rnd.bounded(20000)), colours[rnd.bounded(3)]);
    for (ChartAxis* axis : {&chart.bottomAxis(), &chart.leftAxis()})
        axis->setAutomatic(true);
}

template<typename Painter>
QImage picture(Painter& painter, QSize size, const QRectF& target, double pixelSize = 1.0)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    painter.paint(p, target, pixelSize);
    return image;
}

int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

class TestChartPaintCache : public QObject
{
    Q_OBJECT

private slots:
    void shouldPaintASmallPlanAsBefore_data();
    void shouldPaintASmallPlanAsBefore();
    void shouldFollowTheSeriesLabels();
    void shouldFollowTheLabelFont();
    void shouldPaintADensePlanAsBeforeToTheEye();
    void shouldPrintADensePlanAsTextAndRectangles();
    void shouldPaintADensePlanAnewAfterAChange_data();
    void shouldPaintADensePlanAnewAfterAChange();
    void shouldFollowTheRowsThatGetALine_data();
    void shouldFollowTheRowsThatGetALine();
};

void TestChartPaintCache::shouldPaintASmallPlanAsBefore_data()
{
    QTest::addColumn<QString>("variant");
    QTest::newRow("the window's plan") << QString();
    QTest::newRow("labels kept apart") << QStringLiteral("separation");
    QTest::newRow("numbers on the left axis") << QStringLiteral("values");
    QTest::newRow("a label wider than its room") << QStringLiteral("wide");
    QTest::newRow("a label with a line break and a tab") << QStringLiteral("breaks");
    QTest::newRow("two labels on one row") << QStringLiteral("shared row");
    QTest::newRow("sixty rows, a grid line on each") << QStringLiteral("rows");
    QTest::newRow("on a page, a quarter unit a pixel") << QStringLiteral("page");
}

void TestChartPaintCache::shouldPaintASmallPlanAsBefore()
{
    QFETCH(QString, variant);
    Chart chart;
    setUpPlanChart(chart);
    GanttSeries& s = chart.series();
    QRectF target(0, 0, 1000, 500);
    double pixelSize = 1.0;
    if (variant == u"separation")
        chart.leftAxis().setLabelSeparation(10);
    else if (variant == u"values")
        chart.leftAxis().setLabelStyle(ChartAxis::LabelStyle::Value);
    else if (variant == u"wide")
        s.add(encodeDate(2024, 5, 6), encodeDate(2024, 5, 9), 4, QString(40, u'W'), 0x00FFFF);
    else if (variant == u"breaks")
        s.add(encodeDate(2024, 5, 6), encodeDate(2024, 5, 9), 4, QStringLiteral("Day\ttrip\nback"), 0x00FFFF);
    else if (variant == u"shared row")
        s.add(encodeDate(2024, 5, 6), encodeDate(2024, 5, 9), 2, QStringLiteral("Ferry"), 0x008000);
    else if (variant == u"rows")
        for (int row = 4; row <= 60; ++row)
            s.add(encodeDate(2024, 5, 1) + row * 0.4, encodeDate(2024, 5, 3) + row * 0.4, row,
                  QStringLiteral("Stop %1").arg(row), 0xFF0000);
    else if (variant == u"page") {
        target = QRectF(3, 5, 250, 125);
        pixelSize = 0.25;
    }
    if (variant == u"rows")
        chart.leftAxis().setMinMax(0, 61);

    PreviousChartPainter before(chart);
    ChartPainter now(chart);
    const QImage expected = picture(before, QSize(1000, 500), target, pixelSize);
    // Twice: the second paint uses what the first one measured.
    QCOMPARE(picture(now, QSize(1000, 500), target, pixelSize), expected);
    QCOMPARE(picture(now, QSize(1000, 500), target, pixelSize), expected);
}

void TestChartPaintCache::shouldFollowTheSeriesLabels()
{
    // GIVEN a painter that has painted the plan
    Chart chart;
    setUpPlanChart(chart);
    ChartPainter painter(chart);
    picture(painter, QSize(1000, 500), QRectF(0, 0, 1000, 500));
    const double plotLeft = painter.plotRect().left();

    // WHEN the series is filled anew with other labels, and then once more with a longer one
    GanttSeries& s = chart.series();
    s.clear();
    s.add(encodeDate(2024, 5, 2), encodeDate(2024, 5, 5), 1, QStringLiteral("A"), 0x00FFFF);
    s.add(encodeDate(2024, 5, 4), encodeDate(2024, 5, 9), 2, QStringLiteral("Night train to Porto"), 0xFF0000);
    const QImage first = picture(painter, QSize(1000, 500), QRectF(0, 0, 1000, 500));
    QVERIFY(painter.plotRect().left() > plotLeft);
    s.add(encodeDate(2024, 5, 1), encodeDate(2024, 5, 2), 3, QStringLiteral("Night train to Porto and on"), 0x008000);
    const QImage second = picture(painter, QSize(1000, 500), QRectF(0, 0, 1000, 500));

    // THEN each picture is what a painter that never saw the old labels paints
    ChartPainter fresh(chart);
    QCOMPARE(second, picture(fresh, QSize(1000, 500), QRectF(0, 0, 1000, 500)));
    QVERIFY(second != first);
    PreviousChartPainter before(chart);
    QCOMPARE(second, picture(before, QSize(1000, 500), QRectF(0, 0, 1000, 500)));
}

void TestChartPaintCache::shouldFollowTheLabelFont()
{
    Chart chart;
    setUpPlanChart(chart);
    ChartPainter painter(chart);
    const QImage small = picture(painter, QSize(1000, 500), QRectF(0, 0, 1000, 500));
    const double plotLeft = painter.plotRect().left();

    chart.leftAxis().setLabelFont(QFont(QStringLiteral("Times New Roman"), 16));
    const QImage large = picture(painter, QSize(1000, 500), QRectF(0, 0, 1000, 500));
    QVERIFY(painter.plotRect().left() > plotLeft + 10);
    PreviousChartPainter before(chart);
    QCOMPARE(large, picture(before, QSize(1000, 500), QRectF(0, 0, 1000, 500)));

    // Back to the first font: the first picture again.
    chart.leftAxis().setLabelFont(QFont(QStringLiteral("Times New Roman"), 9));
    QCOMPARE(picture(painter, QSize(1000, 500), QRectF(0, 0, 1000, 500)), small);
}

void TestChartPaintCache::shouldPaintADensePlanAsBeforeToTheEye()
{
    // GIVEN far more rows and bars than device pixel rows
    Chart chart;
    fillDensePlan(chart, 4000);
    PreviousChartPainter before(chart);
    ChartPainter now(chart);
    const QImage expected = picture(before, QSize(900, 400), QRectF(0, 0, 900, 400));
    const QImage got = picture(now, QSize(900, 400), QRectF(0, 0, 900, 400));
    QCOMPARE(now.barsDrawn(), before.barsDrawn());

    // THEN no 8 x 8 block differs much in its mean colour (an edge a pixel off moves it by less
    // than 30 levels; a label column drawn with one label a box instead of every one turns
    // visibly lighter and moves it by more), and few single pixels differ by more than a trace
    int strongPixels = 0;
    double worstBlock = 0;
    for (int by = 0; by + 8 <= got.height(); by += 8)
        for (int bx = 0; bx + 8 <= got.width(); bx += 8) {
            double sum[2][3] = {};
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    const QRgb e = expected.pixel(x, y), g = got.pixel(x, y);
                    strongPixels += channelDifference(e, g) > 48;
                    for (int k = 0; k < 2; ++k) {
                        const QRgb c = k == 0 ? e : g;
                        sum[k][0] += qRed(c);
                        sum[k][1] += qGreen(c);
                        sum[k][2] += qBlue(c);
                    }
                }
            for (int c = 0; c < 3; ++c)
                worstBlock = std::max(worstBlock, std::fabs(sum[0][c] - sum[1][c]) / 64);
        }
    const QByteArray out = qgetenv("FERNGROVE_CHART_PNG");
    if (!out.isEmpty()) {
        expected.save(QString::fromLocal8Bit(out) + QStringLiteral(".before.png"));
        got.save(QString::fromLocal8Bit(out) + QStringLiteral(".now.png"));
    }
    QVERIFY2(worstBlock < 30, qPrintable(QString::number(worstBlock)));
    QVERIFY2(strongPixels < got.width() * got.height() / 100, qPrintable(QString::number(strongPixels)));
}

void TestChartPaintCache::shouldPrintADensePlanAsTextAndRectangles()
{
    // A page in millimetres at the printer's resolution: every bar a rectangle, every label text,
    // no picture standing in for them.
    Chart chart;
    fillDensePlan(chart, 1500);
    chart.series().add(encodeDate(2031, 1, 1), encodeDate(2031, 1, 3), 2000, QStringLiteral("Harbour walk"), 0xFF0000);
    // The same painter has painted the plan on the screen before and kept pictures of it.
    ChartPainter painter(chart);
    picture(painter, QSize(900, 400), QRectF(0, 0, 900, 400));
    picture(painter, QSize(900, 400), QRectF(0, 0, 900, 400));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setResolution(1200);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        p.scale(writer.resolution() / 25.4, writer.resolution() / 25.4);
        painter.paint(p, QRectF(10, 10, 270, 180), 25.4 / 96);
        QCOMPARE(painter.barsDrawn(), 1501);
    }
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.contains("/Subtype /Image") && !bytes.contains("/Subtype/Image"));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Harbour walk")));
}

void TestChartPaintCache::shouldPaintADensePlanAnewAfterAChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("rows scrolled") << QStringLiteral("rows");
    QTest::newRow("days zoomed") << QStringLiteral("days");
    QTest::newRow("rows upside down") << QStringLiteral("inverted");
    QTest::newRow("a smaller chart") << QStringLiteral("resize");
    QTest::newRow("the chart moved on the device") << QStringLiteral("moved");
    QTest::newRow("another label font") << QStringLiteral("font");
    QTest::newRow("the bars opaque") << QStringLiteral("transparency");
    QTest::newRow("thinner bars") << QStringLiteral("bar height");
    QTest::newRow("the plan filled anew") << QStringLiteral("refill");
    QTest::newRow("smoothed edges") << QStringLiteral("antialiasing");
    QTest::newRow("no row lines") << QStringLiteral("row grid");
    QTest::newRow("dates every quarter") << QStringLiteral("date labels");
    QTest::newRow("a screen of twice the pixels") << QStringLiteral("pixel ratio");
}

void TestChartPaintCache::shouldPaintADensePlanAnewAfterAChange()
{
    // GIVEN a painter that has painted a dense plan twice, the second time from what it kept
    QFETCH(QString, change);
    Chart chart;
    fillDensePlan(chart, 3000);
    const QSize size(900, 400);
    int ratio = 1; // device pixels a pixel
    const auto paintOn = [&](ChartPainter& painter, const QRectF& target, bool smooth) {
        QImage image(size * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, smooth);
        painter.paint(p, target, 1.0);
        return image;
    };
    ChartPainter painter(chart);
    const QImage first = paintOn(painter, QRectF(QPointF(0, 0), size), false);
    QCOMPARE(paintOn(painter, QRectF(QPointF(0, 0), size), false), first);

    // WHEN something the picture shows or its place changes
    QRectF target(QPointF(0, 0), size);
    bool smooth = false;
    ChartAxis& left = chart.leftAxis();
    ChartAxis& bottom = chart.bottomAxis();
    GanttSeries& s = chart.series();
    if (change == u"rows")
        left.setMinMax(left.minimum() + 300, left.maximum() + 300);
    else if (change == u"days")
        bottom.setMinMax(bottom.minimum() + 200, bottom.maximum() - 400);
    else if (change == u"inverted")
        left.setInverted(false);
    else if (change == u"resize")
        target = QRectF(0, 0, 700, 330);
    else if (change == u"moved")
        target = QRectF(40, 30, 700, 330);
    else if (change == u"font")
        left.setLabelFont(QFont(QStringLiteral("Times New Roman"), 12));
    else if (change == u"transparency")
        s.setTransparency(0);
    else if (change == u"bar height")
        s.setBarHalfHeight(2);
    else if (change == u"refill") {
        // the same bars under other labels, and a few long ones
        QList<GanttSeries::Point> points;
        for (int i = 0; i < s.count(); ++i)
            points.append(s.point(i));
        s.clear();
        for (const GanttSeries::Point& point : points)
            s.add(point.start, point.end, point.y, QStringLiteral("Stop %1").arg(int(point.y) % 37), point.color);
        for (int i = 0; i < 10; ++i)
            s.add(encodeDate(2035, 1, 1), encodeDate(2035, 3, 1), i * 300 + 1, QStringLiteral("Grand tour"), 0xFF00FF);
    } else if (change == u"antialiasing") {
        smooth = true;
    } else if (change == u"pixel ratio") {
        ratio = 2;
    } else if (change == u"row grid") {
        left.setGridVisible(false);
    } else if (change == u"date labels") {
        chart.onGetNextAxisLabel = [&chart](ChartAxis& axis, int, double& value, bool& stop) {
            if (&axis != &chart.bottomAxis())
                return;
            int year = 0, month = 0, day = 0;
            decodeDate(value, year, month, day);
            month = (month + 2) / 3 * 3 + 1;
            value = encodeDate(year + (month > 12), month > 12 ? 1 : month, 1);
            stop = false;
        };
        chart.refresh();
    }
    const QImage after = paintOn(painter, target, smooth);

    // THEN the painter paints what a painter that never saw the old state paints
    ChartPainter fresh(chart);
    QCOMPARE(after, paintOn(fresh, target, smooth));
    QVERIFY(after != first);
    if (change == u"resize" || change == u"moved") {
        // and keeps to its new place: the same picture a little further on the device as well
        ChartPainter elsewhere(chart);
        const QImage shifted = paintOn(elsewhere, target.translated(3, 2), smooth);
        QCOMPARE(paintOn(painter, target.translated(3, 2), smooth), shifted);
    }
}

void TestChartPaintCache::shouldFollowTheRowsThatGetALine_data()
{
    QTest::addColumn<double>("shift");
    QTest::addColumn<bool>("smooth");
    QTest::newRow("half a row") << 0.5 << false;
    QTest::newRow("a hundredth of a row") << 0.01 << false;
    QTest::newRow("a hundredth of a row, smoothed") << 0.01 << true;
}

void TestChartPaintCache::shouldFollowTheRowsThatGetALine()
{
    // GIVEN a plan with more rows than are drawn one by one, but fewer than device rows
    QFETCH(double, shift);
    QFETCH(bool, smooth);
    Chart chart;
    fillDensePlan(chart, 150);
    ChartAxis& left = chart.leftAxis();
    left.setMinMax(0.3, 150.3);
    const auto paintOn = [&](ChartPainter& painter) {
        QImage image(QSize(900, 400), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, smooth);
        painter.paint(p, QRectF(0, 0, 900, 400), 1.0);
        return image;
    };
    ChartPainter painter(chart);
    const QImage first = paintOn(painter);

    // WHEN the rows move a little, and then back
    left.setMinMax(0.3 + shift, 150.3 + shift);
    const QImage moved = paintOn(painter);
    ChartPainter fresh(chart);
    QCOMPARE(moved, paintOn(fresh));
    left.setMinMax(0.3, 150.3);

    // THEN each picture is what a fresh painter paints
    QCOMPARE(paintOn(painter), first);
}

QTEST_MAIN(TestChartPaintCache)
#include "tst_chartpaintcache.moc"
