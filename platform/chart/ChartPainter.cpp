#include "platform/chart/ChartPainter.h"

#include "platform/chart/Chart.h"
#include "platform/chart/ChartPainterStyle.h"
#include "platform/chart/ChartRaster.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

// Everything is laid out and drawn in screen pixels inside the target rectangle; paint() scales
// the painter by pixelSize, so a page in millimetres gets the same picture as the screen.

using namespace ChartPainterStyle;

namespace {

double safeRange(double lo, double hi)
{
    const double r = hi - lo;
    return r > 0 ? r : 1.0;
}

} // namespace

ChartPainter::ChartPainter(Chart& chart) : m_chart(chart) {}

QColor ChartPainter::barColor(quint32 colorRef, int transparencyPercent)
{
    QColor c = fromColorRef(colorRef);
    c.setAlpha(int(std::lround(255.0 * (100 - std::clamp(transparencyPercent, 0, 100)) / 100.0)));
    return c;
}

void ChartPainter::setGeometry(const QRectF& rect, double pixelSize)
{
    m_rect = rect;
    m_pixelSize = pixelSize > 0 && std::isfinite(pixelSize) ? pixelSize : 1.0;
    layout();
}

void ChartPainter::layout()
{
    const double w = m_rect.width() / m_pixelSize;
    const double h = m_rect.height() / m_pixelSize;
    const ChartAxis& left = m_chart.leftAxis();
    const ChartAxis& bottom = m_chart.bottomAxis();

    m_rows.clear();
    if (left.labelStyle() == ChartAxis::LabelStyle::Text)
        m_rows = rowsInView();
    double leftWidth = 0;
    if (left.visible()) {
        const QFontMetricsF fm(pixelFont(left));
        const double lo = std::min(left.minimum(), left.maximum());
        const double hi = std::max(left.minimum(), left.maximum());
        if (left.labelStyle() == ChartAxis::LabelStyle::Text) {
            const QList<double>& widths = labelWidths(pixelFont(left));
            for (int i : m_rows)
                leftWidth = std::max(leftWidth, widths[i]);
        } else {
            leftWidth = std::max(fm.horizontalAdvance(valueText(left, lo)),
                                 fm.horizontalAdvance(valueText(left, hi)));
        }
        leftWidth = std::min(leftWidth + tickLength + 2 * labelGap, w * maxLeftLabelPart);
    }
    double bottomHeight = 0;
    if (bottom.visible())
        bottomHeight = QFontMetricsF(pixelFont(bottom)).height() + tickLength + labelGap;

    m_depth = std::max(1.0, std::round(std::min(w, h) * depthPercent / 100));
    const QRectF plotPx(borderWidth + leftWidth, borderWidth + m_depth,
                        std::max(1.0, w - 2 * borderWidth - leftWidth - m_depth),
                        std::max(1.0, h - 2 * borderWidth - bottomHeight - m_depth));
    m_plotPx = plotPx;
    m_plot = QRectF(m_rect.topLeft() + plotPx.topLeft() * m_pixelSize, plotPx.size() * m_pixelSize);
}

QList<int> ChartPainter::rowsInView() const
{
    const ChartAxis& left = m_chart.leftAxis();
    const GanttSeries& s = m_chart.series();
    const double lo = std::min(left.minimum(), left.maximum());
    const double hi = std::max(left.minimum(), left.maximum());
    QList<int> rows;
    for (int i = 0; i < s.count(); ++i)
        if (s.y(i) >= lo && s.y(i) <= hi)
            rows.append(i);
    return rows;
}

ChartPainter::AxisMap ChartPainter::xMap() const
{
    const ChartAxis& a = m_chart.bottomAxis();
    const double lo = a.minimum();
    return a.inverted() ? AxisMap{lo, safeRange(lo, a.maximum()), m_plotPx.right(), -m_plotPx.width()}
                        : AxisMap{lo, safeRange(lo, a.maximum()), m_plotPx.left(), m_plotPx.width()};
}

ChartPainter::AxisMap ChartPainter::yMap() const
{
    const ChartAxis& a = m_chart.leftAxis();
    const double lo = a.minimum();
    return a.inverted() ? AxisMap{lo, safeRange(lo, a.maximum()), m_plotPx.top(), m_plotPx.height()}
                        : AxisMap{lo, safeRange(lo, a.maximum()), m_plotPx.bottom(), -m_plotPx.height()};
}

QPointF ChartPainter::toPixel(double x, double y) const
{
    return m_rect.topLeft() + QPointF(mapX(x), mapY(y)) * m_pixelSize;
}

double ChartPainter::xValue(double px) const
{
    const ChartAxis& a = m_chart.bottomAxis();
    const double local = (px - m_rect.left()) / m_pixelSize;
    double f = (local - m_plotPx.left()) / m_plotPx.width();
    if (a.inverted())
        f = 1 - f;
    return a.minimum() + f * safeRange(a.minimum(), a.maximum());
}

double ChartPainter::yValue(double py) const
{
    const ChartAxis& a = m_chart.leftAxis();
    const double local = (py - m_rect.top()) / m_pixelSize;
    double f = (local - m_plotPx.top()) / m_plotPx.height();
    if (!a.inverted())
        f = 1 - f;
    return a.minimum() + f * safeRange(a.minimum(), a.maximum());
}

QRectF ChartPainter::barRect(int i) const
{
    return barRect(i, xMap(), yMap());
}

QRectF ChartPainter::barRect(int i, const AxisMap& x, const AxisMap& y) const
{
    const GanttSeries& s = m_chart.series();
    const double x1 = x(s.start(i));
    const double x2 = x(s.end(i));
    const double yc = y(s.y(i));
    const double half = s.barHalfHeight();
    return QRectF(std::min(x1, x2), yc - half, std::fabs(x2 - x1), 2 * half);
}

int ChartPainter::pointAt(QPointF pos) const
{
    const QPointF local = (pos - m_rect.topLeft()) / m_pixelSize;
    if (!m_plotPx.contains(local))
        return -1;
    const GanttSeries& s = m_chart.series();
    const ChartAxis& bottom = m_chart.bottomAxis();
    const auto [first, last] = s.candidatesIn(bottom.minimum(), bottom.maximum());
    const AxisMap x = xMap(), y = yMap();
    int best = -1;
    double bestDistance = 0;
    for (int i = first; i < last; ++i) {
        const QRectF r = barRect(i, x, y);
        // A bar from a point in time to the same point is a line; give it a pixel to be hit.
        const QRectF hit = r.width() < 1 ? r.adjusted(-0.5, 0, 0.5, 0) : r;
        if (!hit.contains(local))
            continue;
        const double distance = std::fabs(r.center().y() - local.y());
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void ChartPainter::paint(QPainter& painter, const QRectF& rect, double pixelSize)
{
    setGeometry(rect, pixelSize);
    painter.save();
    painter.translate(m_rect.topLeft());
    painter.scale(m_pixelSize, m_pixelSize);
    const QRectF whole(0, 0, m_rect.width() / m_pixelSize, m_rect.height() / m_pixelSize);
    painter.setClipRect(whole);
    painter.fillRect(whole, Qt::white);

    paintWalls(painter);
    paintGrid(painter);
    paintBars(painter);
    paintLeftLabels(painter);
    paintBottomLabels(painter);

    painter.setClipping(false);
    painter.setPen(QPen(axisColor, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(whole.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2));
    painter.restore();
}

void ChartPainter::paintWalls(QPainter& p) const
{
    // The back wall sits m_depth up and to the right of the plot; the strips between them give
    // the depth without drawing side walls.
    const QRectF& r = m_plotPx;
    const double d = m_depth;
    p.setPen(Qt::NoPen);
    p.setBrush(wallShadow);
    p.drawPolygon(
        QPolygonF({r.topLeft(), r.topLeft() + QPointF(d, -d), r.topRight() + QPointF(d, -d), r.topRight()}));
    p.drawPolygon(QPolygonF(
        {r.topRight(), r.topRight() + QPointF(d, -d), r.bottomRight() + QPointF(d, -d), r.bottomRight()}));
    p.fillRect(r, Qt::white);
    p.setPen(QPen(axisColor, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void ChartPainter::paintGrid(QPainter& p)
{
    p.save();
    p.setClipRect(m_plotPx);
    p.setPen(QPen(gridColor, 1, Qt::DotLine));
    const ChartAxis& bottom = m_chart.bottomAxis();
    QList<double> columns; // where the bottom axis's lines go
    if (bottom.gridVisible()) {
        const AxisMap toX = xMap();
        for (double v : m_chart.axisLabels(bottom))
            columns.append(toX(v));
    }
    const ChartAxis& left = m_chart.leftAxis();
    const bool rowLines = left.gridVisible() && left.labelStyle() == ChartAxis::LabelStyle::Text;
    // Lines of one opaque colour without smoothing land on the same pixels in any order: where
    // the row lines are kept as a picture, the bottom axis's lines go into it as well.
    const bool together = rowLines && keepsRowLines(p) && !p.testRenderHint(QPainter::Antialiasing);
    if (!together)
        for (double x : columns)
            p.drawLine(QPointF(x, m_plotPx.top()), QPointF(x, m_plotPx.bottom()));
    if (rowLines) {
        paintRowLines(p, together ? columns : QList<double>());
    } else if (left.gridVisible()) {
        for (double v : m_chart.axisLabels(left)) {
            const double y = mapY(v);
            p.drawLine(QPointF(m_plotPx.left(), y), QPointF(m_plotPx.right(), y));
        }
    }
    p.restore();
}

bool ChartPainter::keepsRowLines(const QPainter& p) const
{
    return m_rows.size() > manyLabels && ChartRaster::wholePixels(p);
}

void ChartPainter::paintRowLines(QPainter& p, const QList<double>& columns)
{
    // A line on every row that has a label, as the labels themselves; rows that fall on the same
    // device row share one line. Many are drawn once and copied, and kept as the labels are.
    const auto rowLines = [&] {
        const GanttSeries& s = m_chart.series();
        const QTransform device = p.deviceTransform();
        QList<std::pair<int, double>> rows; // device row, position
        rows.reserve(m_rows.size());
        const AxisMap toY = yMap();
        for (int i : m_rows) {
            const double y = toY(s.y(i));
            rows.append({ChartRaster::deviceRow(device, y), y});
        }
        // In the series' order the rows mostly lie in order already, one way or the other.
        if (std::is_sorted(rows.crbegin(), rows.crend()))
            std::reverse(rows.begin(), rows.end());
        else if (!std::is_sorted(rows.cbegin(), rows.cend()))
            std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                   rows.end());
        return rows;
    };
    const auto deviceRowsOf = [](const QList<std::pair<int, double>>& rows) {
        QList<int> deviceRows;
        deviceRows.reserve(rows.size());
        for (const auto& r : rows)
            deviceRows.append(r.first);
        return deviceRows;
    };
    const auto copiedLine = [&](const QList<std::pair<int, double>>& rows) {
        return ChartRaster::lineOnRows(p, m_plotPx.left(), m_plotPx.right(), rows.first().second, deviceRowsOf(rows),
                                       m_plotPx);
    };
    if (!ChartRaster::wholePixels(p)) {
        for (const auto& r : rowLines())
            p.drawLine(QPointF(m_plotPx.left(), r.second), QPointF(m_plotPx.right(), r.second));
        return;
    }
    const QList<std::pair<int, double>> rows = rowLines();
    if (keepsRowLines(p)) {
        // The picture shows the line on the device rows, and nothing else of the rows: a small
        // zoom or scroll that leaves the same rows lined keeps it. A smoothed line also depends
        // on where within its row it lies.
        const bool smooth = p.testRenderHint(QPainter::Antialiasing);
        const RowLinesKey key{
            deviceRowsOf(rows), smooth ? rows.first().second : 0.0, columns, m_plotPx, p.deviceTransform(),
            p.renderHints()};
        m_keptRowLines.paint(p, key, [&](ChartRaster::Layer&&) {
            if (columns.isEmpty())
                return copiedLine(rows);
            // Over the whole plot, with the columns' lines drawn over the rows' by the engine.
            ChartRaster::Layer layer = ChartRaster::lineOnRows(
                p, m_plotPx.left(), m_plotPx.right(), rows.first().second, deviceRowsOf(rows), m_plotPx,
                p.deviceTransform().mapRect(m_plotPx).toAlignedRect());
            QPainter into;
            layer.begin(into, p);
            into.setClipRect(m_plotPx);
            into.setPen(p.pen());
            for (double x : columns)
                into.drawLine(QPointF(x, m_plotPx.top()), QPointF(x, m_plotPx.bottom()));
            return layer;
        });
        return;
    }
    if (rows.size() >= manyGridRows) {
        copiedLine(rows).paint(p);
        return;
    }
    for (const auto& r : rows)
        p.drawLine(QPointF(m_plotPx.left(), r.second), QPointF(m_plotPx.right(), r.second));
}

void ChartPainter::paintBars(QPainter& p)
{
    const GanttSeries& s = m_chart.series();
    const ChartAxis& bottom = m_chart.bottomAxis();
    const ChartAxis& left = m_chart.leftAxis();
    const auto [first, last] = s.candidatesIn(std::min(bottom.minimum(), bottom.maximum()),
                                              std::max(bottom.minimum(), bottom.maximum()));
    p.save();
    p.setClipRect(m_plotPx);
    // With more bars than device rows they pile up on the same pixels; they are then blended in
    // an image, in the same order, and the image drawn once and kept for the next paint.
    if (last - first > std::max(double(manyBars), m_plotPx.height()) && ChartRaster::wholePixels(p)) {
        const BarsKey key{s.revision(),
                          s.transparency(),
                          s.barHalfHeight(),
                          bottom.minimum(),
                          bottom.maximum(),
                          left.minimum(),
                          left.maximum(),
                          bottom.inverted(),
                          left.inverted(),
                          m_plotPx,
                          p.deviceTransform().mapRect(m_plotPx).toAlignedRect()};
        m_keptBars.paint(p, key, [&](ChartRaster::BarLayer&& old) {
            ChartRaster::BarLayer layer(key.deviceArea, std::move(old));
            m_keptBars.count = drawBars(p, first, last, &layer);
            return layer;
        });
        m_barsDrawn = m_keptBars.count;
    } else {
        m_barsDrawn = drawBars(p, first, last, nullptr);
    }
    p.restore();
}

int ChartPainter::drawBars(QPainter& p, int first, int last, ChartRaster::BarLayer* layer) const
{
    const GanttSeries& s = m_chart.series();
    const QTransform device = p.deviceTransform();
    int drawn = 0;
    quint32 lastColor = 0;
    bool haveColor = false;
    QRgb fill = 0, outline = 0;
    // Plans take their colours from a short list; each is turned into a fill and an outline once.
    QHash<quint32, std::pair<QColor, QColor>> colours;
    const AxisMap x = xMap(), y = yMap();
    for (int i = first; i < last; ++i) {
        QRectF r = barRect(i, x, y);
        if (r.right() < m_plotPx.left() || r.left() > m_plotPx.right() || r.bottom() < m_plotPx.top() ||
            r.top() > m_plotPx.bottom())
            continue;
        // Far outside the plot the positions grow without bound; draw only the part in view.
        r = r.intersected(m_plotPx.adjusted(-1, -1, 1, 1));
        if (!haveColor || s.color(i) != lastColor) {
            auto known = colours.constFind(s.color(i));
            if (known == colours.cend()) {
                const QColor c = barColor(s.color(i), s.transparency());
                known = colours.insert(s.color(i), {c, c.darker(150)});
            }
            fill = known->first.rgba();
            outline = known->second.rgba();
            if (!layer) {
                p.setBrush(known->first);
                p.setPen(QPen(known->second, 1));
            }
            lastColor = s.color(i);
            haveColor = true;
        }
        if (layer)
            layer->add(device.mapRect(r), fill, outline);
        else
            p.drawRect(r);
        ++drawn;
    }
    return drawn;
}
