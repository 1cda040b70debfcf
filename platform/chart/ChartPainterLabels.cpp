#include "platform/chart/ChartPainter.h"

#include "platform/chart/Chart.h"
#include "platform/chart/ChartPainterStyle.h"
#include "platform/chart/ChartRaster.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

// The axis labels: the date or number labels of value axes and the row labels of a text axis.

using namespace ChartPainterStyle;

QFont ChartPainterStyle::pixelFont(const ChartAxis& axis)
{
    QFont font = axis.labelFont();
    if (font.pointSizeF() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * 96.0 / 72.0))));
    return font;
}

QString ChartPainterStyle::valueText(const ChartAxis& axis, double value)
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
    l.stampAt.resize(s.count());
    l.clearStamps();
    l.ascent = fm.ascent();
    l.plain.resize(s.count());
    for (int i = 0; i < s.count(); ++i) {
        const QString& text = s.label(i);
        l.plain[i] = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
            return c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        });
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

void ChartPainter::paintBottomLabels(QPainter& p)
{
    const ChartAxis& axis = m_chart.bottomAxis();
    if (!axis.visible())
        return;

    const QFont font = pixelFont(axis);
    const QFontMetricsF fm(font);
    // A plan's dates come back at every paint; shaping them is the dear part.
    if (m_valueFont != font || m_valueWidths.size() > 4096) {
        m_valueWidths.clear();
        m_valueFont = font;
    }
    p.setFont(font);
    p.setPen(axisColor);
    const double y = m_plotPx.bottom();
    double lastRight = -1e300;
    for (double v : m_chart.axisLabels(axis)) {
        const double x = mapX(v);
        const QString text = valueText(axis, v);
        auto known = m_valueWidths.constFind(text);
        if (known == m_valueWidths.cend())
            known = m_valueWidths.insert(text, fm.horizontalAdvance(text));
        const double tw = *known;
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
    m_keptLabels.paint(p, key, [&](ChartRaster::Layer&& old) {
        ChartRaster::Layer layer(p, room, std::move(old));
        QPainter into;
        layer.begin(into, p);
        drawTextLabels(into, font, &layer);
        into.end();
        return layer;
    });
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

void ChartPainter::drawTextLabels(QPainter& p, const QFont& font, ChartRaster::Layer* stampOn)
{
    const ChartAxis& axis = m_chart.leftAxis();
    const GanttSeries& s = m_chart.series();
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(axisColor);
    const double right = m_plotPx.left() - tickLength - labelGap;
    const QList<double>& widths = labelWidths(font);
    QList<int> rows = m_rows;
    const AxisMap toY = yMap();
    if (axis.labelSeparation() <= 0 && p.deviceTransform().type() <= QTransform::TxScale) {
        // Labels are right-aligned in one colour: those on the same device row with the same
        // width in device pixels cover the same box, and one of them stands for the rest.
        const QTransform device = p.deviceTransform();
        const double scale = device.m11();
        QList<std::pair<std::pair<int, int>, int>> keyed; // (device row, width), point
        keyed.reserve(rows.size());
        for (int i : rows)
            keyed.append(
                {{ChartRaster::deviceRow(device, toY(s.y(i))), int(std::lround(widths[i] * scale))}, i});
        const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
        if (std::is_sorted(keyed.cbegin(), keyed.cend(),
                           [](const auto& a, const auto& b) { return a.first.first < b.first.first; })) {
            // Rows in the series' order lie in order down the device as a rule: only the labels
            // on each device row need sorting by width.
            for (auto run = keyed.begin(); run != keyed.end();) {
                const auto end = std::find_if(
                    run, keyed.end(), [&](const auto& k) { return k.first.first != run->first.first; });
                std::stable_sort(run, end, byKey);
                run = end;
            }
        } else {
            std::stable_sort(keyed.begin(), keyed.end(), byKey);
        }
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
    const double height = fm.height();
    for (int k : rows) {
        const int i = k >= 0 ? k : -1 - k; // a negative entry shares a tick drawn already
        const double yc = toY(s.y(i));
        if (axis.labelSeparation() > 0 && std::fabs(yc - lastEdge) < height + axis.labelSeparation())
            continue;
        if (k >= 0)
            drawTick(p, yc);
        drawRowLabel(p, i, yc, right, height, stampOn);
        lastEdge = yc;
    }
}

void ChartPainter::drawRowLabel(QPainter& p, int i, double yc, double right, double height,
                                ChartRaster::Layer* stampOn)
{
    const double width = m_labels.widths[i];
    const QRectF box(0, yc - height / 2, std::max(0.0, right), height);
    // Breaks and tabs need the full text layout; so does a label wider than its room, which is
    // cut at the box. Laid-out text is the same picture only without scaling; a page gets the
    // text drawn anew.
    if (!m_labels.plain[i] || width > box.width() || p.deviceTransform().type() > QTransform::TxTranslate) {
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, m_chart.series().label(i));
        return;
    }
    if (stampOn)
        stampRowLabel(p, i, QPointF(box.right() - width, box.top()), *stampOn);
    else
        p.drawStaticText(QPointF(box.right() - width, box.top()), laidOutLabel(i));
}

const QStaticText& ChartPainter::laidOutLabel(int i)
{
    QStaticText& laidOut = m_labels.texts[i];
    if (laidOut.text().isEmpty()) {
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setText(m_chart.series().label(i));
    }
    return laidOut;
}

void ChartPainter::RowLabels::clearStamps()
{
    stamps.clear();
    stampOf.clear();
    stampAt.fill(-1);
}

void ChartPainter::stampRowLabel(QPainter& p, int i, QPointF topLeft, ChartRaster::Layer& on)
{
    // The engine puts glyphs on whole device rows, from the baseline rounded, and across at the
    // part of a pixel they start on; so a text drawn once lands on the same pixels anywhere else
    // with the same part of a pixel across, shifted by whole pixels.
    RowLabels& l = m_labels;
    if (l.stampHints != p.renderHints()) {
        l.clearStamps();
        l.stampHints = p.renderHints();
    }
    const QTransform device = p.deviceTransform();
    const QPointF at = device.map(topLeft);
    const double wholeX = std::floor(at.x());
    const double fractionX = at.x() - wholeX;
    const double ascent = l.ascent;
    // A few kilobytes a text (about 3 KB for "Event 1234"): a plan of tens of thousands of
    // different names, scrolled through, would otherwise keep one for every name it ever showed.
    // 8,192 keep every name of a 10,000-event plan's zoomed-out view at hand (about 25 MB).
    constexpr qsizetype kMaxStamps = 8192;
    if (l.stampAt[i] < 0) {
        // Looked up by text once; the point keeps where its text's stamp is.
        const QString& text = m_chart.series().label(i);
        auto known = l.stampOf.constFind(text);
        if (known == l.stampOf.cend()) {
            if (l.stamps.size() >= kMaxStamps)
                l.clearStamps();
            known = l.stampOf.insert(text, l.stamps.size());
            l.stamps.append(RowLabels::Stamp());
        }
        l.stampAt[i] = *known;
    }
    RowLabels::Stamp& stamp = l.stamps[l.stampAt[i]];
    if (stamp.fractionX != fractionX) {
        const int pad = int(std::ceil(QFontMetricsF(p.font()).height()));
        QImage image(int(std::ceil(l.widths[i])) + 2 * pad, 3 * pad, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter q(&image);
            q.setRenderHints(p.renderHints());
            q.setFont(p.font());
            q.setPen(p.pen());
            q.drawStaticText(QPointF(pad + fractionX, pad), laidOutLabel(i));
        }
        // Kept cropped to the pixels drawn, which are all there is to copy each time.
        int left = image.width(), right = -1, top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (line[x] != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = y;
                }
        }
        const QRect drawn(QPoint(left, top), QPoint(right, bottom));
        stamp.fractionX = fractionX;
        stamp.image = drawn.isEmpty() ? QImage() : image.copy(drawn);
        stamp.offset = drawn.topLeft() - QPoint(pad, int(std::lround(pad + ascent)));
    }
    // The image at whole device pixels, blended straight into the picture: p draws on it with
    // its top left at the picture's.
    if (!stamp.image.isNull()) {
        const QPoint inPicture(int(wholeX), int(std::lround(at.y() + ascent)));
        on.blendImage(inPicture + stamp.offset + on.area().topLeft(), stamp.image);
    }
}
