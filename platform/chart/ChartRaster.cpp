#include "platform/chart/ChartRaster.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Source over for a row of premultiplied pixels: to = from + to * (255 - alpha of from) / 255,
// each channel rounded as scaleChannels() does. Without a branch: scaling by 255 keeps a pixel
// and by 0 clears it, so transparent pixels leave the row alone and opaque ones replace it.
void blendRow(quint32* to, const quint32* from, int width)
{
    int x = 0;
#ifdef __SSE2__
    // Four pixels at a time, in 16-bit lanes that never carry into each other (255 * 255 plus
    // the rounding stays below 65536).
    const __m128i lowBytes = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i ones = _mm_set1_epi32(-1);
    for (; x + 4 <= width; x += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
        __m128i rest = _mm_srli_epi32(_mm_xor_si128(source, ones), 24);
        rest = _mm_or_si128(rest, _mm_slli_epi32(rest, 16));
        __m128i rb = _mm_mullo_epi16(_mm_and_si128(target, lowBytes), rest);
        __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(target, 8), rest);
        rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
        ag = _mm_andnot_si128(lowBytes, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_add_epi32(source, _mm_or_si128(rb, ag)));
    }
#endif
    for (; x < width; ++x)
        to[x] = from[x] + scaleChannels(to[x], 255 - (from[x] >> 24));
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

Layer lineOnRows(const QPainter& p, double x1, double x2, double y, const QList<int>& rows,
                 const QRectF& clip, const QRect& within)
{
    const QTransform d = p.deviceTransform();
    const QRect span = d.mapRect(QRectF(std::min(x1, x2), y, std::fabs(x2 - x1), 0)).toAlignedRect().adjusted(-2, 0, 2, 0);
    const int first = rows.first();
    const QRect lines(span.left(), first, span.width(), rows.last() - first + 1);
    Layer layer(within.isEmpty() ? lines : lines.united(within));
    {
        // The line on the first row given, drawn with the device's own rules for the pen.
        QPainter line;
        layer.begin(line, p);
        line.setTransform(d * QTransform::fromTranslate(-layer.area().left(),
                                                        first - layer.area().top() - deviceRow(p, y)));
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

Layer::Layer(const QRect& deviceArea, Layer&& recycled) : m_area(deviceArea)
{
    if (recycled.m_image.size() == deviceArea.size() &&
        recycled.m_image.format() == QImage::Format_ARGB32_Premultiplied)
        m_image = std::move(recycled.m_image);
    else
        m_image = QImage(deviceArea.size(), QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    recycled = Layer();
}

Layer::Layer(const QPainter& p, const QRectF& localArea, Layer&& recycled)
    : Layer(p.deviceTransform().mapRect(localArea).toAlignedRect(), std::move(recycled))
{
}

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

void Layer::blendImage(QPoint devicePos, const QImage& image)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        blendImage(devicePos, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        return;
    }
    const QRect target = QRect(devicePos, image.size()).intersected(m_area);
    if (target.isEmpty())
        return;
    // Source over, as the raster engine blends.
    uchar* bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    for (int y = target.top(); y <= target.bottom(); ++y)
        blendRow(reinterpret_cast<quint32*>(bits + (y - m_area.top()) * stride) +
                     (target.left() - m_area.left()),
                 reinterpret_cast<const quint32*>(image.constScanLine(y - devicePos.y())) +
                     (target.left() - devicePos.x()),
                 target.width());
}

void Layer::paint(QPainter& p) const
{
    p.drawImage(localOf(p, m_area.left(), m_area.top()), m_image);
}

BarLayer::BarLayer(const QRect& deviceArea)
    : Layer(deviceArea), m_bands((deviceArea.height() + kBandRows - 1) / kBandRows)
{
}

BarLayer::BarLayer(const QRect& deviceArea, BarLayer&& recycled)
    : m_bands((deviceArea.height() + kBandRows - 1) / kBandRows)
{
    m_area = deviceArea;
    if (recycled.m_image.size() != deviceArea.size() ||
        recycled.m_image.format() != QImage::Format_ARGB32_Premultiplied) {
        m_image = QImage(deviceArea.size(), QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
    } else {
        // Transparent again where the last bars were, which is all that is not transparent.
        m_image = std::move(recycled.m_image);
        uchar* bits = m_image.bits();
        const qsizetype stride = m_image.bytesPerLine();
        for (qsizetype b = 0; b < recycled.m_bands.size(); ++b) {
            const Span span = recycled.m_bands[b];
            if (span.right < span.left)
                continue;
            const int last = std::min(int(b + 1) * kBandRows, m_image.height());
            for (int y = int(b) * kBandRows; y < last; ++y)
                std::fill_n(reinterpret_cast<quint32*>(bits + y * stride) + span.left,
                            span.right - span.left + 1, 0u);
        }
    }
    recycled = BarLayer();
}

void BarLayer::touch(int x1, int y1, int x2, int y2)
{
    for (int b = y1 / kBandRows; b <= y2 / kBandRows; ++b) {
        Span& span = m_bands[b];
        if (span.right < span.left) {
            span = {x1, x2};
        } else {
            span.left = std::min(span.left, x1);
            span.right = std::max(span.right, x2);
        }
    }
}

void BarLayer::add(const QRectF& deviceRect, QRgb fill, QRgb outline)
{
    const QRectF r = deviceRect.normalized();
    // The fill takes the pixels whose centres lie inside; the outline runs along the pixels the
    // edges fall in, each pixel once, over the fill. Both in image pixels, inclusive; the fill
    // lies within the outline's box.
    const int left = m_area.left(), top = m_area.top();
    const int fx1 = int(std::lround(r.left())) - left, fx2 = int(std::lround(r.right())) - 1 - left;
    const int fy1 = int(std::lround(r.top())) - top, fy2 = int(std::lround(r.bottom())) - 1 - top;
    const int ox1 = int(std::floor(r.left())) - left, ox2 = int(std::floor(r.right())) - left;
    const int oy1 = int(std::floor(r.top())) - top, oy2 = int(std::floor(r.bottom())) - top;
    const int x1 = std::max(ox1, 0), x2 = std::min(ox2, m_image.width() - 1);
    const int y1 = std::max(oy1, 0), y2 = std::min(oy2, m_image.height() - 1);
    if (x1 > x2 || y1 > y2)
        return;
    touch(x1, y1, x2, y2);
    const quint32 fillColour = qPremultiply(fill), fillRest = 255 - qAlpha(fillColour);
    const quint32 pen = qPremultiply(outline), penRest = 255 - qAlpha(pen);
    const int inFillX1 = std::max(fx1, x1), inFillX2 = std::min(fx2, x2);
    uchar* bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    if (ox2 - ox1 <= 1) {
        // A bar a pixel or two across, as most are in a view of many: every pixel of its box is
        // outline, a column at a time, with the fill below it in the rows and columns it takes.
        const int fillFrom = std::min(std::max(fy1, y1), y2 + 1), fillTo = std::min(fy2, y2);
        for (int x = x1; x <= x2; ++x) {
            uchar* at = bits + y1 * stride + x * qsizetype(sizeof(quint32));
            const auto next = [&] {
                auto* pixel = reinterpret_cast<quint32*>(at);
                at += stride;
                return pixel;
            };
            int y = y1;
            if (x >= inFillX1 && x <= inFillX2) {
                for (; y < fillFrom; ++y) {
                    quint32* pixel = next();
                    *pixel = pen + scaleChannels(*pixel, penRest);
                }
                for (; y <= fillTo; ++y) {
                    quint32* pixel = next();
                    *pixel = pen + scaleChannels(fillColour + scaleChannels(*pixel, fillRest), penRest);
                }
            }
            for (; y <= y2; ++y) {
                quint32* pixel = next();
                *pixel = pen + scaleChannels(*pixel, penRest);
            }
        }
        return;
    }
    for (int y = y1; y <= y2; ++y) {
        auto* line = reinterpret_cast<quint32*>(bits + y * stride);
        if (y >= fy1 && y <= fy2)
            for (int x = inFillX1; x <= inFillX2; ++x)
                line[x] = fillColour + scaleChannels(line[x], fillRest);
        if (y == oy1 || y == oy2) {
            for (int x = x1; x <= x2; ++x)
                line[x] = pen + scaleChannels(line[x], penRest);
        } else {
            if (ox1 >= 0)
                line[ox1] = pen + scaleChannels(line[ox1], penRest);
            if (ox2 > ox1 && ox2 <= x2)
                line[ox2] = pen + scaleChannels(line[ox2], penRest);
        }
    }
}

void BarLayer::paint(QPainter& p) const
{
    const QPoint origin = localOf(p, m_area.left(), m_area.top());
    for (qsizetype b = 0; b < m_bands.size(); ++b) {
        const Span span = m_bands[b];
        if (span.right < span.left)
            continue;
        const QRect part(span.left, int(b) * kBandRows, span.right - span.left + 1,
                         std::min(kBandRows, m_image.height() - int(b) * kBandRows));
        p.drawImage(origin + part.topLeft(), m_image, part);
    }
}

} // namespace ChartRaster
