/*
 * Paints laid-out pages. paintPages opens a painter on a paged device, scales it so one unit is a
 * millimetre, and passes each page to paintPage, which draws the commands by kind in drawing
 * order. Text and rich text are drawn at a further 1/100 scale in hundredths of a millimetre with
 * the pixel-sized fonts from ReportMetrics, so glyph sizes do not depend on the device's
 * resolution.
 */
#include "platform/report/ReportPainter.h"

#include "platform/chart/ChartPainter.h"
#include "platform/core/Exception.h"
#include "platform/report/ReportMetrics.h"
#include "platform/report/ReportProgress.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

namespace ReportPainter {

namespace {

using ReportMetrics::unitsPerMm;

QRectF toUnits(const QRectF& mm)
{
    // Both the corner and the size are scaled: a rect at (10, 20) mm sized 30 x 5 becomes (1000,
    // 2000) sized 3000 x 500.
    return QRectF(mm.topLeft() * unitsPerMm, mm.size() * unitsPerMm);
}

void paintText(QPainter& p, const ReportCommand& c)
{
    p.save();
    // The painter works in mm here; after this scale, coordinates are in the same units as
    // unitFont's pixel sizes.
    p.scale(1 / unitsPerMm, 1 / unitsPerMm);
    p.setFont(ReportMetrics::unitFont(c.font));
    p.setPen(c.color);
    p.drawText(toUnits(c.rect), c.flags, c.text);
    p.restore();
}

void paintRichText(QPainter& p, const ReportCommand& c)
{
    if (!c.richText || !c.richText->document)
        return;
    p.save();
    p.translate(c.rect.topLeft());
    // The clip is set in mm, relative to the box's corner and before the scale, so whatever lies
    // outside this slice of the document stays hidden.
    p.setClipRect(QRectF(QPointF(0, 0), c.rect.size()));
    p.scale(1 / unitsPerMm, 1 / unitsPerMm);
    // Shifts the document up so that docTop sits at the box's top; with docTop 40 mm it moves up
    // 4000 units, and drawContents is limited to the slice starting there.
    p.translate(0, -c.docTop * unitsPerMm);
    c.richText->document->drawContents(
        &p, QRectF(0, c.docTop * unitsPerMm, c.rect.width() * unitsPerMm, c.rect.height() * unitsPerMm));
    p.restore();
}

void paintLine(QPainter& p, const ReportCommand& c)
{
    QPen pen(c.color, c.penWidth, c.penStyle);
    // Flat caps end the line exactly at its endpoints instead of extending it by half the pen
    // width; the width is in mm because the painter is.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(c.line);
}

} // namespace

void paintPage(QPainter& painter, const ReportPage& page)
{
    for (const ReportCommand& c : page.commands) {
        switch (c.kind) {
        case ReportCommand::Kind::Text:
            paintText(painter, c);
            break;
        case ReportCommand::Kind::RichText:
            paintRichText(painter, c);
            break;
        case ReportCommand::Kind::Image:
            painter.drawImage(c.rect, c.image);
            break;
        case ReportCommand::Kind::Line:
            paintLine(painter, c);
            break;
        case ReportCommand::Kind::Chart:
            if (c.chart) {
                ChartPainter chart(*c.chart);
                // pixelMm lets the chart convert widths given in pixels into the painter's
                // millimetres.
                chart.paint(painter, c.rect, ReportMetrics::pixelMm);
            }
            break;
        }
    }
}

void paintPages(QPagedPaintDevice& device, const QList<ReportPage>& pages, ReportProgress* progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw Exception(QStringLiteral("The report cannot be painted on this device"));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // After begin the device already has its first page, so a new page is only started before
        // the second and later pages.
        if (i > 0)
            device.newPage();
        if (progress)
            progress->step(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size()));
        // save and restore keep each page's scale from compounding onto the next page.
        painter.save();
        // logicalDpi / 25.4 is device dots per mm, so 1200 dpi gives about 47.24 dots for each
        // painter unit.
        painter.scale(device.logicalDpiX() / 25.4, device.logicalDpiY() / 25.4);
        paintPage(painter, pages[i]);
        painter.restore();
    }
    painter.end();
}

} // namespace ReportPainter
