#include "platform/chart/ChartRaster.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

struct Bar
{
    QRectF rect; // in device pixels
    QRgb fill;
    QRgb outline;
};

// The layers' area on a larger device, away from its origin.
const QSize kSize(40, 30);
const QRect kArea(QPoint(7, 5), kSize);

QImage transparentImage()
{
    QImage image(kSize + QSize(16, 14), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The bars one by one within kArea, each with the painter's own whole-pixel fills: its fill on
// the pixels whose centres lie inside it, then its outline on the pixels its edges fall in, each
// pixel once.
QImage paintedOneByOne(const QList<Bar>& bars)
{
    QImage image = transparentImage();
    QPainter p(&image);
    p.setClipRect(kArea);
    for (const Bar& bar : bars) {
        const QRectF r = bar.rect;
        const QColor fill = QColor::fromRgba(bar.fill), outline = QColor::fromRgba(bar.outline);
        p.fillRect(QRect(QPoint(int(std::lround(r.left())), int(std::lround(r.top()))),
                         QPoint(int(std::lround(r.right())) - 1, int(std::lround(r.bottom())) - 1)),
                   fill);
        const QRect box(QPoint(int(std::floor(r.left())), int(std::floor(r.top()))),
                        QPoint(int(std::floor(r.right())), int(std::floor(r.bottom()))));
        p.fillRect(QRect(box.left(), box.top(), box.width(), 1), outline);
        if (box.height() > 1)
            p.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), outline);
        p.fillRect(QRect(box.left(), box.top() + 1, 1, box.height() - 2), outline);
        if (box.width() > 1)
            p.fillRect(QRect(box.right(), box.top() + 1, 1, box.height() - 2), outline);
    }
    return image;
}

// The layer drawn through a painter translated by whole pixels, which puts it at its area.
template <typename Layer> QImage paintedLayer(const Layer& layer)
{
    QImage image = transparentImage();
    QPainter p(&image);
    p.translate(3, -2);
    layer.paint(p);
    return image;
}

QImage paintedInALayer(ChartRaster::BarLayer& layer, const QList<Bar>& bars)
{
    for (const Bar& bar : bars)
        layer.add(bar.rect, bar.fill, bar.outline);
    return paintedLayer(layer);
}

QList<Bar> onDevice(QList<Bar> bars)
{
    for (Bar& bar : bars)
        bar.rect.translate(kArea.topLeft());
    return bars;
}

QString firstDifference(const QImage& got, const QImage& expected)
{
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(got.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
    return QString();
}

constexpr QRgb kCyan = qRgba(0, 255, 255, 161), kCyanEdge = qRgba(0, 170, 170, 161);
constexpr QRgb kRed = qRgba(255, 0, 0, 161), kRedEdge = qRgba(170, 0, 0, 161);
constexpr QRgb kGreen = qRgba(0, 128, 0, 255), kGreenEdge = qRgba(0, 85, 0, 255);

} // namespace

class TestChartRaster : public QObject
{
    Q_OBJECT

private slots:
    void shouldBlendBarsAsThePainterFillsThem_data();
    void shouldBlendBarsAsThePainterFillsThem();
    void shouldBlendAnImageAsThePainterDrawsIt_data();
    void shouldBlendAnImageAsThePainterDrawsIt();
    void shouldCopyALineOntoRowsUnderOtherLines_data();
    void shouldCopyALineOntoRowsUnderOtherLines();
};

void TestChartRaster::shouldBlendBarsAsThePainterFillsThem_data()
{
    QTest::addColumn<QList<Bar>>("bars");
    QTest::addColumn<bool>("recycled");

    QList<Bar> narrow;
    for (int i = 0; i < 24; ++i) {
        const double x = 2 + i * 1.37, width = 0.1 + (i % 6) * 0.35;
        narrow.append(
            {QRectF(x, 3 + i * 0.45, width, 16), i % 2 ? kCyan : kRed, i % 2 ? kCyanEdge : kRedEdge});
    }
    QList<Bar> piled;
    for (int i = 0; i < 30; ++i) {
        const double x = 10 + (i % 7) * 0.18;
        const QRgb colours[][2] = {{kCyan, kCyanEdge}, {kRed, kRedEdge}, {kGreen, kGreenEdge}};
        piled.append(
            {QRectF(x, 4 + i * 0.05, 0.2 + (i % 4) * 0.3, 16), colours[i % 3][0], colours[i % 3][1]});
    }
    const QList<Bar> wide = {{QRectF(3.3, 2.6, 20.4, 12.5), kCyan, kCyanEdge},
                             {QRectF(10.5, 8.5, 15, 9), kRed, kRedEdge},
                             {QRectF(12.2, 5.1, 2.6, 20.2), kGreen, kGreenEdge},
                             {QRectF(1.5, 20.7, 30, 0.6), kRed, kRedEdge}};
    const QList<Bar> atTheEdges = {{QRectF(-3.4, -2.2, 6.1, 8), kCyan, kCyanEdge},
                                   {QRectF(38.6, 10.3, 5, 4), kRed, kRedEdge},
                                   {QRectF(39.2, 20.5, 0.4, 16), kGreen, kGreenEdge},
                                   {QRectF(-0.8, 24.5, 0.5, 12), kRed, kRedEdge},
                                   {QRectF(15.5, 28.2, 1.2, 9), kCyan, kCyanEdge}};
    const QList<Bar> points = {{QRectF(5.5, 5.5, 0, 16), kRed, kRedEdge},
                               {QRectF(7, 6, 0, 16), kCyan, kCyanEdge},
                               {QRectF(9.2, 6.7, 0.5, 0), kGreen, kGreenEdge}};

    QTest::newRow("narrow bars, a pixel or two across") << narrow << false;
    QTest::newRow("narrow bars piled on the same pixels") << piled << false;
    QTest::newRow("wide bars over each other") << wide << false;
    QTest::newRow("bars cut at the edges") << atTheEdges << false;
    QTest::newRow("bars of no width or height") << points << false;
    QTest::newRow("narrow bars in a reused layer") << narrow << true;
    QTest::newRow("wide bars in a reused layer") << wide << true;
}

void TestChartRaster::shouldBlendBarsAsThePainterFillsThem()
{
    QFETCH(QList<Bar>, bars);
    QFETCH(bool, recycled);
    ChartRaster::BarLayer layer(kArea);
    if (recycled) {
        // GIVEN a layer that held other bars first, all over its area
        QList<Bar> before;
        for (int i = 0; i < 12; ++i)
            before.append({QRectF(i * 3.1, i * 2.3, 9.7, 16), kGreen, kGreenEdge});
        QCOMPARE(paintedInALayer(layer, onDevice(before)), paintedOneByOne(onDevice(before)));
        layer = ChartRaster::BarLayer(kArea, std::move(layer));
    }
    // WHEN the bars are put together in the layer, THEN it shows what the painter fills
    const QImage got = paintedInALayer(layer, onDevice(bars));
    const QImage expected = paintedOneByOne(onDevice(bars));
    QVERIFY2(got == expected, qPrintable(firstDifference(got, expected)));
}

void TestChartRaster::shouldBlendAnImageAsThePainterDrawsIt_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::newRow("inside") << QPoint(6, 4);
    QTest::newRow("over the top left corner") << QPoint(-5, -3);
    QTest::newRow("over the bottom right corner") << QPoint(33, 24);
    QTest::newRow("outside") << QPoint(41, 2);
}

void TestChartRaster::shouldBlendAnImageAsThePainterDrawsIt()
{
    // GIVEN a layer away from the device's origin with a half-transparent picture on it, and a
    // smoothed drawing in an image
    QFETCH(QPoint, at);
    const auto drawing = [](QSize size, QColor fill) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.3));
        p.setBrush(fill);
        p.drawEllipse(QRectF(0.5, 0.5, size.width() - 1.4, size.height() - 1.3));
        p.fillRect(QRect(4, 3, 3, 2), Qt::black);
        return image;
    };
    const QImage under = drawing(QSize(36, 26), QColor(0, 255, 255, 161));
    const QImage text = drawing(QSize(14, 9), QColor(200, 30, 30, 120));
    ChartRaster::Layer layer(kArea);
    layer.blendImage(kArea.topLeft() + QPoint(2, 2), under);

    // WHEN the image is blended at a device position
    layer.blendImage(kArea.topLeft() + at, text);

    // THEN the layer shows what drawing both images with the painter shows
    QImage expected = transparentImage();
    {
        QPainter p(&expected);
        p.setClipRect(kArea);
        p.drawImage(kArea.topLeft() + QPoint(2, 2), under);
        p.drawImage(kArea.topLeft() + at, text);
    }
    const QImage got = paintedLayer(layer);
    QVERIFY2(got == expected, qPrintable(firstDifference(got, expected)));
}

void TestChartRaster::shouldCopyALineOntoRowsUnderOtherLines_data()
{
    QTest::addColumn<double>("y");        // of the line copied, within the first row
    QTest::addColumn<QList<int>>("rows"); // device rows
    QTest::addColumn<bool>("columns");    // upright lines drawn over them, all over the area
    QTest::newRow("rows only") << 9.3 << QList<int>{9, 10, 12, 20, 21, 30} << false;
    QTest::newRow("rows and columns") << 9.3 << QList<int>{9, 10, 12, 20, 21, 30} << true;
    QTest::newRow("one row and columns") << 14.0 << QList<int>{14} << true;
}

void TestChartRaster::shouldCopyALineOntoRowsUnderOtherLines()
{
    // GIVEN dotted grid lines in one opaque colour, drawn without smoothing, in a clip
    QFETCH(double, y);
    QFETCH(QList<int>, rows);
    QFETCH(bool, columns);
    const QRectF clip(kArea.left() + 1.5, kArea.top() + 0.5, kArea.width() - 4.2, kArea.height() - 2.4);
    const QList<double> xs = columns ? QList<double>{9.4, 17, 17.6, 30.5, 46.2} : QList<double>();
    const QPen pen(QColor(0xc8, 0xc8, 0xc8), 1, Qt::DotLine);
    const auto drawColumns = [&](QPainter& p) {
        p.setClipRect(clip);
        p.setPen(pen);
        for (double x : xs)
            p.drawLine(QPointF(x, clip.top()), QPointF(x, clip.bottom()));
    };
    QImage expected = transparentImage();
    {
        QPainter p(&expected);
        drawColumns(p);
        for (int row : rows)
            p.drawLine(QPointF(clip.left(), y + row - rows.first()),
                       QPointF(clip.right(), y + row - rows.first()));
    }

    // WHEN the line is copied onto the rows of a layer over the area and the columns drawn on it
    QImage got = transparentImage();
    {
        QPainter p(&got);
        p.setClipRect(clip);
        p.setPen(pen);
        ChartRaster::Layer layer =
            ChartRaster::lineOnRows(p, clip.left(), clip.right(), y, rows, clip, kArea);
        QVERIFY(layer.area().contains(kArea));
        {
            QPainter into;
            layer.begin(into, p);
            drawColumns(into);
        }
        layer.paint(p);
    }

    // THEN the picture is the lines drawn one by one
    QVERIFY2(got == expected, qPrintable(firstDifference(got, expected)));
}

QTEST_MAIN(TestChartRaster)
#include "tst_chartraster.moc"
