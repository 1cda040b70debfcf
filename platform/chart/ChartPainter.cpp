#include "platform/chart/ChartPainter.h"

#include "platform/chart/Chart.h"
#include "platform/chart/ChartRaster.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// Everything is laid out and drawn in screen pixels inside the target rectangle; paint() scales
// the painter by pixelSize, so a page in millimetres gets the same picture as the screen.

namespace {

constexpr double borderWidth = 2;  // the frame around the chart
constexpr double depthPercent = 2; // the 3-D depth, as a part of the smaller side of the chart
constexpr double tickLength = 4;
constexpr double labelGap = 2;
constexpr double maxLeftLabelPart = 0.4; // left labels never take more of the width than this
const QColor wallShadow(0xd8, 0xd8, 0xd8);
const QColor gridColor(0xc8, 0xc8, 0xc8);
const QColor axisColor(0x40, 0x40, 0x40);
// From this many grid rows on, the rows' line is drawn once and copied (on pixel devices).
constexpr int manyGridRows = 32;
// Of labels that fill the same box on the same device row, this many are drawn: their glyphs
// differ, but rows that close also overlap the boxes of a dozen rows around, and two per box
// already give the column the ink that every label would.
constexpr int labelsPerBox = 2;
// Bars are composited in an image when there are more of them than this and than device rows.
constexpr int manyBars = 1000;
// Row labels are kept as a picture between paints when more rows than this are in view.
constexpr int manyLabels = 100;

// The axis's label font in pixels: point sizes are taken at 96 pixels per inch on every device.
QFont pixelFont(const ChartAxis& axis)
{
    QFont font = axis.labelFont();
    if (font.pointSizeF() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * 96.0 / 72.0))));
    return font;
}

QString valueText(const ChartAxis& axis, double value)
{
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

// A layer over the local area of p with what draw() draws into it in p's local coordinates.
template<typename Draw>
ChartRaster::Layer drawnInLayer(const QPainter& p, const QRectF& area, Draw draw)
{
    ChartRaster::Layer layer(p, area);
    QPainter into;
    layer.begin(into, p);
    draw(into);
    into.end();
    return layer;
}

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

const QList<double>& ChartPainter::labelWidths(const QFont& font)
{
    const GanttSeries& s = m_chart.series();
    RowLabels& l = m_labels;
    if (l.measured && l.revision == s.revision() && l.font == font)
        return l.widths;
    // Shaping a text is the dear part of a label; the series is refilled with mostly the same
    // labels, so widths are looked up by text first.
    const QFontMetricsF fm(font);
    QHash<QString, double> known;
    if (l.measured && l.font == font)
        known = std::move(l.widthOf);
    l.widthOf.clear();
    l.widthOf.reserve(s.count());
    l.widths.resize(s.count());
    l.texts = QList<QStaticText>(s.count());
    for (int i = 0; i < s.count(); ++i) {
        const QString& text = s.label(i);
        auto it = l.widthOf.constFind(text);
        if (it == l.widthOf.cend()) {
            const auto old = known.constFind(text);
            it = l.widthOf.insert(text, old != known.cend() ? *old : fm.horizontalAdvance(text));
        }
        l.widths[i] = *it;
    }
    l.font = font;
    l.revision = s.revision();
    l.measured = true;
    return l.widths;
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

double ChartPainter::mapX(double value) const
{
    const ChartAxis& a = m_chart.bottomAxis();
    const double lo = a.minimum();
    const double f = (value - lo) / safeRange(lo, a.maximum());
    return a.inverted() ? m_plotPx.right() - f * m_plotPx.width() : m_plotPx.left() + f * m_plotPx.width();
}

double ChartPainter::mapY(double value) const
{
    const ChartAxis& a = m_chart.leftAxis();
    const double lo = a.minimum();
    const double f = (value - lo) / safeRange(lo, a.maximum());
    return a.inverted() ? m_plotPx.top() + f * m_plotPx.height() : m_plotPx.bottom() - f * m_plotPx.height();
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
    const GanttSeries& s = m_chart.series();
    const double x1 = mapX(s.start(i));
    const double x2 = mapX(s.end(i));
    const double yc = mapY(s.y(i));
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
    int best = -1;
    double bestDistance = 0;
    for (int i = first; i < last; ++i) {
        const QRectF r = barRect(i);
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
    if (bottom.gridVisible())
        for (double v : m_chart.axisLabels(bottom)) {
            const double x = mapX(v);
            p.drawLine(QPointF(x, m_plotPx.top()), QPointF(x, m_plotPx.bottom()));
        }
    const ChartAxis& left = m_chart.leftAxis();
    if (left.gridVisible()) {
        if (left.labelStyle() == ChartAxis::LabelStyle::Text) {
            paintRowLines(p);
        } else {
            for (double v : m_chart.axisLabels(left)) {
                const double y = mapY(v);
                p.drawLine(QPointF(m_plotPx.left(), y), QPointF(m_plotPx.right(), y));
            }
        }
    }
    p.restore();
}

void ChartPainter::paintRowLines(QPainter& p)
{
    // A line on every row that has a label, as the labels themselves; rows that fall on the same
    // device row share one line. Many are drawn once and copied, and kept as the labels are.
    const auto rowLines = [&] {
        const GanttSeries& s = m_chart.series();
        const QTransform device = p.deviceTransform();
        QList<std::pair<int, double>> rows; // device row, position
        rows.reserve(m_rows.size());
        for (int i : m_rows) {
            const double y = mapY(s.y(i));
            rows.append({ChartRaster::deviceRow(device, y), y});
        }
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                   rows.end());
        return rows;
    };
    const auto copiedLine = [&](const QList<std::pair<int, double>>& rows) {
        QList<int> deviceRows;
        deviceRows.reserve(rows.size());
        for (const auto& r : rows)
            deviceRows.append(r.first);
        return ChartRaster::lineOnRows(p, m_plotPx.left(), m_plotPx.right(), rows.first().second, deviceRows, m_plotPx);
    };
    if (!ChartRaster::wholePixels(p)) {
        for (const auto& r : rowLines())
            p.drawLine(QPointF(m_plotPx.left(), r.second), QPointF(m_plotPx.right(), r.second));
        return;
    }
    if (m_rows.size() > manyLabels) {
        const ChartAxis& left = m_chart.leftAxis();
        const RowLinesKey key{m_chart.series().revision(), left.minimum(), left.maximum(), left.inverted(),
                              m_plotPx, p.deviceTransform(), p.renderHints()};
        m_keptRowLines.paint(p, key, [&] { return copiedLine(rowLines()); });
        return;
    }
    const QList<std::pair<int, double>> rows = rowLines();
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
        m_keptBars.paint(p, key, [&] {
            ChartRaster::BarLayer layer(key.deviceArea);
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
    for (int i = first; i < last; ++i) {
        QRectF r = barRect(i);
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

void ChartPainter::paintBottomLabels(QPainter& p) const
{
    const ChartAxis& axis = m_chart.bottomAxis();
    if (!axis.visible())
        return;

    const QFont font = pixelFont(axis);
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(axisColor);
    const double y = m_plotPx.bottom();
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
        if (axis.labelSeparation() > 0 && box.left() < lastRight + axis.labelSeparation())
            continue;
        p.drawLine(QPointF(x, y), QPointF(x, y + tickLength));
        p.drawText(box, Qt::AlignCenter, text);
        lastRight = box.right();
    }
}

void ChartPainter::paintLeftLabels(QPainter& p)
{
    const ChartAxis& axis = m_chart.leftAxis();
    if (!axis.visible())
        return;
    const QFont font = pixelFont(axis);
    if (axis.labelStyle() == ChartAxis::LabelStyle::Value) {
        drawValueLabels(p, font);
        return;
    }
    // Many rows of labels are drawn once into a picture kept for the next paint.
    if (m_rows.size() <= manyLabels || axis.labelSeparation() > 0 || !ChartRaster::wholePixels(p)) {
        drawTextLabels(p, font);
        return;
    }
    const RowLabelsKey key{m_chart.series().revision(),
                           font,
                           axis.minimum(),
                           axis.maximum(),
                           axis.inverted(),
                           m_plotPx,
                           m_rect.height() / m_pixelSize,
                           p.deviceTransform(),
                           p.renderHints()};
    // The labels' room and the ticks, which end at the plot's edge.
    const QRectF room(0, 0, m_plotPx.left() + 1, key.height);
    m_keptLabels.paint(p, key, [&] { return drawnInLayer(p, room, [&](QPainter& into) { drawTextLabels(into, font); }); });
}

void ChartPainter::drawValueLabels(QPainter& p, const QFont& font) const
{
    const ChartAxis& axis = m_chart.leftAxis();
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(axisColor);
    const double right = m_plotPx.left() - tickLength - labelGap;
    double lastEdge = 1e300;
    for (double v : m_chart.axisLabels(axis)) {
        const double yc = mapY(v);
        if (axis.labelSeparation() > 0 && std::fabs(yc - lastEdge) < fm.height() + axis.labelSeparation())
            continue;
        drawTick(p, yc);
        p.drawText(QRectF(0, yc - fm.height() / 2, std::max(0.0, right), fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   valueText(axis, v));
        lastEdge = yc;
    }
}

void ChartPainter::drawTick(QPainter& p, double yc) const
{
    p.drawLine(QPointF(m_plotPx.left() - tickLength, yc), QPointF(m_plotPx.left(), yc));
}

void ChartPainter::drawTextLabels(QPainter& p, const QFont& font)
{
    const ChartAxis& axis = m_chart.leftAxis();
    const GanttSeries& s = m_chart.series();
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(axisColor);
    const double right = m_plotPx.left() - tickLength - labelGap;
    const QList<double>& widths = labelWidths(font);
    QList<int> rows = m_rows;
    if (axis.labelSeparation() <= 0 && p.deviceTransform().type() <= QTransform::TxScale) {
        // Labels are right-aligned in one colour: those on the same device row with the same
        // width in device pixels cover the same box, and one of them stands for the rest.
        const QTransform device = p.deviceTransform();
        const double scale = device.m11();
        QList<std::pair<std::pair<int, int>, int>> keyed; // (device row, width), point
        keyed.reserve(rows.size());
        for (int i : rows)
            keyed.append({{ChartRaster::deviceRow(device, mapY(s.y(i))), int(std::lround(widths[i] * scale))}, i});
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        rows.clear();
        int lastRow = std::numeric_limits<int>::min();
        for (qsizetype k = 0; k < keyed.size(); ++k) {
            const auto& [key, i] = keyed[k];
            if (k >= labelsPerBox && keyed[k - labelsPerBox].first == key)
                continue;
            // The tick goes with the row's first label only.
            rows.append(key.first != lastRow ? i : -1 - i);
            lastRow = key.first;
        }
        // In the series' order, as overlapping glyphs blend a little differently in another.
        std::sort(rows.begin(), rows.end(), [](int a, int b) { return (a >= 0 ? a : -1 - a) < (b >= 0 ? b : -1 - b); });
    }
    double lastEdge = 1e300; // the row of the last label drawn, for labelSeparation
    for (int k : rows) {
        const int i = k >= 0 ? k : -1 - k; // a negative entry shares a tick drawn already
        const double yc = mapY(s.y(i));
        if (axis.labelSeparation() > 0 && std::fabs(yc - lastEdge) < fm.height() + axis.labelSeparation())
            continue;
        if (k >= 0)
            drawTick(p, yc);
        drawRowLabel(p, i, yc, right, fm.height());
        lastEdge = yc;
    }
}

void ChartPainter::drawRowLabel(QPainter& p, int i, double yc, double right, double height)
{
    const QString& text = m_chart.series().label(i);
    const double width = m_labels.widths[i];
    const QRectF box(0, yc - height / 2, std::max(0.0, right), height);
    // Breaks and tabs need the full text layout; so does a label wider than its room, which is
    // cut at the box.
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
    // Laid-out text is the same picture only without scaling; a page gets the text drawn anew.
    if (!plain || width > box.width() || p.deviceTransform().type() > QTransform::TxTranslate) {
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
        return;
    }
    QStaticText& laidOut = m_labels.texts[i];
    if (laidOut.text().isEmpty()) {
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setText(text);
    }
    p.drawStaticText(QPointF(box.right() - width, box.top()), laidOut);
}
