#include "platform/chart/ChartRaster.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ChartRaster {

namespace {

// x * a / 255 on the four channels of a premultiplied pixel at once, rounded.
inline quint32 scaleChannels(quint32 x, quint32 a)
{
    quint32 rb = (x & 0xff00ff) * a;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 ag = ((x >> 8) & 0xff00ff) * a;
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return ag | rb;
}

// The local position of device pixel (x, y) for a whole-pixel translation.
QPoint localOf(const QPainter& p, int x, int y)
{
    const QTransform d = p.deviceTransform();
    return QPoint(x - int(std::lround(d.dx())), y - int(std::lround(d.dy())));
}

} // namespace

bool wholePixels(const QPainter& p)
{
    const QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    const QTransform d = p.deviceTransform();
    return d.type() <= QTransform::TxTranslate && d.dx() == std::round(d.dx()) && d.dy() == std::round(d.dy());
}

int deviceRow(const QPainter& p, double y)
{
    // An aliased one-pixel line covers the row its position falls in.
    return int(std::floor(p.deviceTransform().map(QPointF(0, y)).y()));
}

void drawLineOnRows(QPainter& p, double x1, double x2, double y, const QList<int>& rows, const QRectF& clip)
{
    if (rows.isEmpty())
        return;
    const QTransform d = p.deviceTransform();
    const QRect span = d.mapRect(QRectF(std::min(x1, x2), y, std::fabs(x2 - x1), 0)).toAlignedRect().adjusted(-2, 0, 2, 0);
    const int first = rows.first();
    const int height = rows.last() - first + 1;
    QImage image(span.width(), height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The line on the image's first row, drawn with the device's own rules for the pen.
        QPainter line(&image);
        line.setRenderHints(p.renderHints());
        line.setTransform(d * QTransform::fromTranslate(-span.left(), -deviceRow(p, y)));
        line.setClipRect(clip);
        line.setPen(p.pen());
        line.drawLine(QPointF(x1, y), QPointF(x2, y));
    }
    const qsizetype bytes = image.bytesPerLine();
    for (int row : rows)
        if (row != first)
            std::copy_n(image.constScanLine(0), bytes, image.scanLine(row - first));
    p.drawImage(localOf(p, span.left(), first), image);
}

BarLayer::BarLayer(const QRect& deviceArea) :
    m_area(deviceArea), m_image(deviceArea.size(), QImage::Format_ARGB32_Premultiplied)
{
    m_image.fill(Qt::transparent);
}

void BarLayer::blend(int x1, int y1, int x2, int y2, QRgb premultiplied)
{
    // x1..x2, y1..y2 inclusive, in device pixels; clipped to the area.
    x1 = std::max(x1 - m_area.left(), 0);
    x2 = std::min(x2 - m_area.left(), m_image.width() - 1);
    y1 = std::max(y1 - m_area.top(), 0);
    y2 = std::min(y2 - m_area.top(), m_image.height() - 1);
    const quint32 rest = 255 - qAlpha(premultiplied);
    for (int y = y1; y <= y2; ++y) {
        auto* line = reinterpret_cast<quint32*>(m_image.scanLine(y));
        for (int x = x1; x <= x2; ++x)
            line[x] = premultiplied + scaleChannels(line[x], rest);
    }
}

void BarLayer::add(const QRectF& deviceRect, QRgb fill, QRgb outline)
{
    const QRectF r = deviceRect.normalized();
    // The fill takes the pixels whose centres lie inside; the outline runs along the pixels the
    // edges fall in, each pixel once.
    blend(int(std::lround(r.left())), int(std::lround(r.top())), int(std::lround(r.right())) - 1,
          int(std::lround(r.bottom())) - 1, qPremultiply(fill));
    const int x1 = int(std::floor(r.left())), x2 = int(std::floor(r.right()));
    const int y1 = int(std::floor(r.top())), y2 = int(std::floor(r.bottom()));
    const QRgb pen = qPremultiply(outline);
    blend(x1, y1, x2, y1, pen);
    if (y2 > y1)
        blend(x1, y2, x2, y2, pen);
    blend(x1, y1 + 1, x1, y2 - 1, pen);
    if (x2 > x1)
        blend(x2, y1 + 1, x2, y2 - 1, pen);
}

void BarLayer::paint(QPainter& p) const
{
    p.drawImage(localOf(p, m_area.left(), m_area.top()), m_image);
}

} // namespace ChartRaster
