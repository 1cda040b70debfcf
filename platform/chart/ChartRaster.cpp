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
    return deviceRow(p.deviceTransform(), y);
}

int deviceRow(const QTransform& device, double y)
{
    // An aliased one-pixel line covers the row its position falls in. Asked once a row label,
    // so the usual transforms are mapped here rather than through QTransform::map().
    if (device.type() <= QTransform::TxScale)
        return int(std::floor(y * device.m22() + device.dy()));
    return int(std::floor(device.map(QPointF(0, y)).y()));
}

Layer lineOnRows(const QPainter& p, double x1, double x2, double y, const QList<int>& rows, const QRectF& clip)
{
    const QTransform d = p.deviceTransform();
    const QRect span = d.mapRect(QRectF(std::min(x1, x2), y, std::fabs(x2 - x1), 0)).toAlignedRect().adjusted(-2, 0, 2, 0);
    const int first = rows.first();
    Layer layer(QRect(span.left(), first, span.width(), rows.last() - first + 1));
    {
        // The line on the layer's first row, drawn with the device's own rules for the pen.
        QPainter line;
        layer.begin(line, p);
        line.setTransform(d * QTransform::fromTranslate(-span.left(), -deviceRow(p, y)));
        line.setClipRect(clip);
        line.setPen(p.pen());
        line.drawLine(QPointF(x1, y), QPointF(x2, y));
    }
    layer.copyRow(first, rows);
    return layer;
}

Layer::Layer(const QRect& deviceArea) : m_area(deviceArea), m_image(deviceArea.size(), QImage::Format_ARGB32_Premultiplied)
{
    m_image.fill(Qt::transparent);
}

Layer::Layer(const QPainter& p, const QRectF& localArea) : Layer(p.deviceTransform().mapRect(localArea).toAlignedRect()) {}

void Layer::begin(QPainter& into, const QPainter& p)
{
    into.begin(&m_image);
    into.setRenderHints(p.renderHints());
    into.setTransform(p.deviceTransform() * QTransform::fromTranslate(-m_area.left(), -m_area.top()));
}

void Layer::copyRow(int from, const QList<int>& rows)
{
    const qsizetype bytes = m_image.bytesPerLine();
    const int source = from - m_area.top();
    for (int row : rows)
        if (row != from)
            std::copy_n(m_image.constScanLine(source), bytes, m_image.scanLine(row - m_area.top()));
}

void Layer::paint(QPainter& p) const
{
    p.drawImage(localOf(p, m_area.left(), m_area.top()), m_image);
}

void BarLayer::blend(int x1, int y1, int x2, int y2, QRgb premultiplied)
{
    // x1..x2, y1..y2 inclusive, in device pixels; clipped to the area.
    x1 = std::max(x1 - m_area.left(), 0);
    x2 = std::min(x2 - m_area.left(), m_image.width() - 1);
    y1 = std::max(y1 - m_area.top(), 0);
    y2 = std::min(y2 - m_area.top(), m_image.height() - 1);
    if (x1 > x2 || y1 > y2)
        return;
    const quint32 rest = 255 - qAlpha(premultiplied);
    uchar* bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    for (int y = y1; y <= y2; ++y) {
        auto* line = reinterpret_cast<quint32*>(bits + y * stride);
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


} // namespace ChartRaster
