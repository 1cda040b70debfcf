/*
 * Lays out and draws a chart of bars, each running from a start to an end value on the bottom axis
 * at one row of the left axis, into a given rectangle, and maps between chart values and device
 * points for hit testing. setGeometry (called by paint) turns the rectangle into local pixels,
 * sizes the label margins and 3-D depth, and stores the plot area; mapX, mapY, barRect, toPixel,
 * xValue, yValue and pointAt all read that stored layout, so they need setGeometry or paint to
 * have run first. paint draws walls, grid, bars, left labels, bottom labels and then the border,
 * each over the previous ones.
 */
#include "PreviousChartPainter.h"

#include "platform/chart/Chart.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

// Everything is laid out and drawn in screen pixels inside the target rectangle; paint() scales
// the painter by pixelSize, so a page in millimetres gets the same picture as the screen.

namespace {

constexpr double borderWidth = 2;  // the frame around the chart
// For a 400 by 300 chart the depth is 300 * 2 / 100 = 6 pixels.
constexpr double depthPercent = 2; // the 3-D depth, as a part of the smaller side of the chart
constexpr double tickLength = 4;
constexpr double labelGap = 2;
constexpr double maxLeftLabelPart = 0.4; // left labels never take more of the width than this
const QColor wallShadow(0xd8, 0xd8, 0xd8);
const QColor gridColor(0xc8, 0xc8, 0xc8);
const QColor axisColor(0x40, 0x40, 0x40);

// The axis's label font in pixels: point sizes are taken at 96 pixels per inch on every device.
QFont pixelFont(const ChartAxis& axis)
{
    QFont font = axis.labelFont();
    // Fonts given by pixel size report no point size and are left as they are; 8 points becomes 8
    // * 96 / 72 = 10.67, rounded to 11 pixels, and tiny sizes that round to 0 are raised to 1.
    if (font.pointSizeF() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * 96.0 / 72.0))));
    return font;
}

QString valueText(const ChartAxis& axis, double value)
{
    // Plain numbers use up to 10 significant digits; date axes fall back to a default format
    // string when the axis sets none.
    if (!axis.dateTime())
        return QString::number(value, 'g', 10);
    try {
        const QString format =
            axis.dateTimeFormat().isEmpty() ? QStringLiteral("ddddd") : axis.dateTimeFormat();
        return Format::formatDateTime(format, value);
    } catch (const Exception&) {
        return QString(); // a value outside the calendar gets no text rather than stopping the paint
    }
}

double safeRange(double lo, double hi)
{
    const double r = hi - lo;
    // An empty or reversed range counts as 1, so mapping never divides by zero: with minimum and
    // maximum both 5, a value of 5 maps to the plot's start edge.
    return r > 0 ? r : 1.0;
}

} // namespace

PreviousChartPainter::PreviousChartPainter(Chart& chart) : m_chart(chart) {}

QColor PreviousChartPainter::barColor(quint32 colorRef, int transparencyPercent)
{
    QColor c = fromColorRef(colorRef);
    // Transparency is clamped to 0..100 before turning into alpha: 30 gives 255 * 70 / 100 =
    // 178.5, rounded to 179.
    c.setAlpha(int(std::lround(255.0 * (100 - std::clamp(transparencyPercent, 0, 100)) / 100.0)));
    return c;
}

void PreviousChartPainter::setGeometry(const QRectF& rect, double pixelSize)
{
    m_rect = rect;
    // Zero, negative, NaN or infinite pixel sizes fall back to 1, and the layout is recomputed on
    // every call.
    m_pixelSize = pixelSize > 0 && std::isfinite(pixelSize) ? pixelSize : 1.0;
    layout();
}

void PreviousChartPainter::layout()
{
    // Layout is done in local pixels, the rectangle divided by pixelSize, so the same margins
    // result at any scale.
    const double w = m_rect.width() / m_pixelSize;
    const double h = m_rect.height() / m_pixelSize;
    const ChartAxis& left = m_chart.leftAxis();
    const ChartAxis& bottom = m_chart.bottomAxis();

    double leftWidth = 0;
    if (left.visible()) {
        const QFontMetricsF fm(pixelFont(left));
        // The axis may have minimum above maximum, so the range is sorted before rows or end
        // values are measured.
        const double lo = std::min(left.minimum(), left.maximum());
        const double hi = std::max(left.minimum(), left.maximum());
        // Text labels are the row labels of the rows inside the axis range, so the widest of those
        // sets the column width; other styles measure only the two end values.
        if (left.labelStyle() == ChartAxis::LabelStyle::Text) {
            const GanttSeries& s = m_chart.series();
            for (int i = 0; i < s.count(); ++i)
                if (s.y(i) >= lo && s.y(i) <= hi)
                    leftWidth = std::max(leftWidth, fm.horizontalAdvance(s.label(i)));
        } else {
            leftWidth = std::max(fm.horizontalAdvance(valueText(left, lo)),
                                 fm.horizontalAdvance(valueText(left, hi)));
        }
        // Example: a widest label of 80 in a chart 150 wide gives 80 + 4 + 4 = 88, capped to 150 *
        // 0.4 = 60.
        leftWidth = std::min(leftWidth + tickLength + 2 * labelGap, w * maxLeftLabelPart);
    }
    double bottomHeight = 0;
    if (bottom.visible())
        bottomHeight = QFontMetricsF(pixelFont(bottom)).height() + tickLength + labelGap;

    m_depth = std::max(1.0, std::round(std::min(w, h) * depthPercent / 100));
    // Example: 400 by 300 with no visible axes gives a depth of 6 and a plot at (2, 8) of 400 - 4
    // - 6 = 390 by 300 - 4 - 6 = 290; both sides stay at least 1, so inverse mapping can divide by
    // them.
    const QRectF plotPx(borderWidth + leftWidth, borderWidth + m_depth,
                        std::max(1.0, w - 2 * borderWidth - leftWidth - m_depth),
                        std::max(1.0, h - 2 * borderWidth - bottomHeight - m_depth));
    m_plotPx = plotPx;
    // The same plot area in device coordinates, for callers outside the painter.
    m_plot = QRectF(m_rect.topLeft() + plotPx.topLeft() * m_pixelSize, plotPx.size() * m_pixelSize);
}

// The result is in local pixels; values outside the axis range extrapolate past the plot edges.
// Example: range 0..10, plot left 2 and width 390, value 2.5 gives 2 + 0.25 * 390 = 99.5.
double PreviousChartPainter::mapX(double value) const
{
    const ChartAxis& a = m_chart.bottomAxis();
    const double lo = a.minimum();
    const double f = (value - lo) / safeRange(lo, a.maximum());
    return a.inverted() ? m_plotPx.right() - f * m_plotPx.width() : m_plotPx.left() + f * m_plotPx.width();
}

// Unless inverted, the minimum sits at the plot's bottom, so the fraction is measured upward.
double PreviousChartPainter::mapY(double value) const
{
    const ChartAxis& a = m_chart.leftAxis();
    const double lo = a.minimum();
    const double f = (value - lo) / safeRange(lo, a.maximum());
    return a.inverted() ? m_plotPx.top() + f * m_plotPx.height() : m_plotPx.bottom() - f * m_plotPx.height();
}

QPointF PreviousChartPainter::toPixel(double x, double y) const
{
    // Local pixels are scaled back and offset by the rectangle, giving device coordinates as used
    // by pointAt and xValue.
    return m_rect.topLeft() + QPointF(mapX(x), mapY(y)) * m_pixelSize;
}

// Reverses toPixel's x step: a device x is made local, taken as a fraction of the plot width,
// flipped for an inverted axis and scaled onto the axis range.
double PreviousChartPainter::xValue(double px) const
{
    const ChartAxis& a = m_chart.bottomAxis();
    const double local = (px - m_rect.left()) / m_pixelSize;
    double f = (local - m_plotPx.left()) / m_plotPx.width();
    if (a.inverted())
        f = 1 - f;
    return a.minimum() + f * safeRange(a.minimum(), a.maximum());
}

double PreviousChartPainter::yValue(double py) const
{
    const ChartAxis& a = m_chart.leftAxis();
    const double local = (py - m_rect.top()) / m_pixelSize;
    double f = (local - m_plotPx.top()) / m_plotPx.height();
    // The flip here is the reverse of mapY's, because local y grows downward while axis values
    // grow upward.
    if (!a.inverted())
        f = 1 - f;
    return a.minimum() + f * safeRange(a.minimum(), a.maximum());
}

// min and fabs keep the width non-negative when a bar ends before it starts; the bar is centred on
// its row and barHalfHeight is taken in local pixels.
QRectF PreviousChartPainter::barRect(int i) const
{
    const GanttSeries& s = m_chart.series();
    const double x1 = mapX(s.start(i));
    const double x2 = mapX(s.end(i));
    const double yc = mapY(s.y(i));
    const double half = s.barHalfHeight();
    return QRectF(std::min(x1, x2), yc - half, std::fabs(x2 - x1), 2 * half);
}

// Takes a device point and returns a row index, or -1 outside the plot area or on no bar; only the
// rows candidatesIn gives for the bottom axis range are tested.
int PreviousChartPainter::pointAt(QPointF pos) const
{
    const QPointF local = (pos - m_rect.topLeft()) / m_pixelSize;
    if (!m_plotPx.contains(local))
        return -1;
    const GanttSeries& s = m_chart.series();
    const ChartAxis& bottom = m_chart.bottomAxis();
    const auto [first, last] = s.candidatesIn(bottom.minimum(), bottom.maximum());
    int best = -1;
    double bestDistance = 0;
    for (int i = first; i < last; ++i) {
        const QRectF r = barRect(i);
        // A bar from a point in time to the same point is a line; give it a pixel to be hit.
        const QRectF hit = r.width() < 1 ? r.adjusted(-0.5, 0, 0.5, 0) : r;
        if (!hit.contains(local))
            continue;
        // Where bars overlap, the one whose centre is nearest vertically wins; on equal distance
        // the strict comparison keeps the earlier index.
        const double distance = std::fabs(r.center().y() - local.y());
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void PreviousChartPainter::paint(QPainter& painter, const QRectF& rect, double pixelSize)
{
    setGeometry(rect, pixelSize);
    // save and restore leave the caller's painter as it was, since the steps below change
    // transform, clip, pen, brush and font.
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

    // The border is drawn after clipping is turned off and inset by half its width, so its whole
    // 2-pixel line lies inside the rectangle.
    painter.setClipping(false);
    painter.setPen(QPen(axisColor, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(whole.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2));
    painter.restore();
}

void PreviousChartPainter::paintWalls(QPainter& p) const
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
    // Filling the plot white after the shadow strips clears any overlap they have with it.
    p.fillRect(r, Qt::white);
    p.setPen(QPen(axisColor, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void PreviousChartPainter::paintGrid(QPainter& p) const
{

    p.save();
    // Grid lines are clipped to the plot area, so label values outside the axis range draw
    // nothing.
    p.setClipRect(m_plotPx);
    p.setPen(QPen(gridColor, 1, Qt::DotLine));
    const ChartAxis& bottom = m_chart.bottomAxis();
    if (bottom.gridVisible())
        for (double v : m_chart.axisLabels(bottom)) {
            const double x = mapX(v);
            p.drawLine(QPointF(x, m_plotPx.top()), QPointF(x, m_plotPx.bottom()));
        }
    const ChartAxis& left = m_chart.leftAxis();
    if (left.gridVisible()) {
        const auto line = [&](double v) {
            const double y = mapY(v);
            p.drawLine(QPointF(m_plotPx.left(), y), QPointF(m_plotPx.right(), y));
        };
        if (left.labelStyle() == ChartAxis::LabelStyle::Text) {
            // A line on every row that has a label, as the labels themselves.
            const GanttSeries& s = m_chart.series();
            const double lo = std::min(left.minimum(), left.maximum());
            const double hi = std::max(left.minimum(), left.maximum());
            for (int i = 0; i < s.count(); ++i)
                if (s.y(i) >= lo && s.y(i) <= hi)
                    line(s.y(i));
        } else {
            for (double v : m_chart.axisLabels(left))
                line(v);
        }
    }
    p.restore();
}

void PreviousChartPainter::paintBars(QPainter& p)
{
    // Counts only bars that pass the visibility test below, reset on each paint.
    m_barsDrawn = 0;
    const GanttSeries& s = m_chart.series();
    const ChartAxis& bottom = m_chart.bottomAxis();
    const auto [first, last] = s.candidatesIn(std::min(bottom.minimum(), bottom.maximum()),
                                              std::max(bottom.minimum(), bottom.maximum()));
    p.save();
    p.setClipRect(m_plotPx);
    quint32 lastColor = 0;
    bool haveColor = false;
    for (int i = first; i < last; ++i) {
        QRectF r = barRect(i);
        // Bars wholly outside the plot area are skipped and not counted.
        if (r.right() < m_plotPx.left() || r.left() > m_plotPx.right() || r.bottom() < m_plotPx.top() ||
            r.top() > m_plotPx.bottom())
            continue;
        // Far outside the plot the positions grow without bound; draw only the part in view.
        r = r.intersected(m_plotPx.adjusted(-1, -1, 1, 1));
        // The pen and brush change only when a bar's colour differs from the previous one;
        // haveColor is needed because 0 is itself a valid colour value. Transparency is one value
        // for the whole series.
        if (!haveColor || s.color(i) != lastColor) {
            const QColor c = barColor(s.color(i), s.transparency());
            p.setBrush(c);
            p.setPen(QPen(c.darker(150), 1));
            lastColor = s.color(i);
            haveColor = true;
        }
        p.drawRect(r);
        ++m_barsDrawn;
    }
    p.restore();
}

void PreviousChartPainter::paintBottomLabels(QPainter& p) const
{
    const ChartAxis& axis = m_chart.bottomAxis();
    if (!axis.visible())
        return;

    const QFont font = pixelFont(axis);
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(axisColor);
    const double y = m_plotPx.bottom();
    // Starts far to the left so the first label always passes the separation test.
    double lastRight = -1e300;
    for (double v : m_chart.axisLabels(axis)) {
        const double x = mapX(v);
        const QString text = valueText(axis, v);
        const double tw = fm.horizontalAdvance(text);
        QRectF box(x - tw / 2, y + tickLength + labelGap / 2, tw, fm.height());
        // Keep labels at the ends inside the chart.
        if (box.left() < 0)
            box.moveLeft(0);
        if (box.right() > m_rect.width() / m_pixelSize)
            box.moveRight(m_rect.width() / m_pixelSize);
        // A label whose left edge comes within labelSeparation of the last drawn label's right
        // edge is skipped with its tick: separation 5, last right 100 and a new left of 103 skips
        // it.
        if (axis.labelSeparation() > 0 && box.left() < lastRight + axis.labelSeparation())
            continue;
        p.drawLine(QPointF(x, y), QPointF(x, y + tickLength));
        p.drawText(box, Qt::AlignCenter, text);
        lastRight = box.right();
    }
}

void PreviousChartPainter::paintLeftLabels(QPainter& p) const
{
    const ChartAxis& axis = m_chart.leftAxis();
    if (!axis.visible())
        return;
    const QFont font = pixelFont(axis);
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(axisColor);
    // Labels are right-aligned in a column ending a tick and a gap left of the plot; a negative
    // width is raised to 0.
    const double right = m_plotPx.left() - tickLength - labelGap;
    const double lo = std::min(axis.minimum(), axis.maximum());
    const double hi = std::max(axis.minimum(), axis.maximum());
    double lastEdge = 1e300; // the other end of the last label drawn, for labelSeparation
    auto draw = [&](double v, const QString& text) {
        const double yc = mapY(v);
        const QRectF box(0, yc - fm.height() / 2, std::max(0.0, right), fm.height());
        // A label is skipped when its centre lies within a font height plus labelSeparation of the
        // last drawn centre: height 13, separation 2, last 100 and next 110 gives 10 < 15, so it
        // is skipped.
        if (axis.labelSeparation() > 0 && std::fabs(yc - lastEdge) < fm.height() + axis.labelSeparation())
            return;
        p.drawLine(QPointF(m_plotPx.left() - tickLength, yc), QPointF(m_plotPx.left(), yc));
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
        lastEdge = yc;
    };
    // Text labels are drawn at each row inside the axis range, the same rows that paintGrid and
    // layout use.
    if (axis.labelStyle() == ChartAxis::LabelStyle::Text) {
        const GanttSeries& s = m_chart.series();
        for (int i = 0; i < s.count(); ++i)
            if (s.y(i) >= lo && s.y(i) <= hi)
                draw(s.y(i), s.label(i));
    } else {

        for (double v : m_chart.axisLabels(axis))
            draw(v, valueText(axis, v));
    }
}
