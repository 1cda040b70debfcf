/*
 * Drives a report's output: prepare, preview, exportTo and print each lay the report out first
 * through ReportLayout, then hand the pages to the preview, an export filter or a printer. Layout
 * fires the report's beforePrint and yields nullopt when a handler refuses, and every output path
 * then stops quietly. Bands and page controls are found as direct QObject children, so lists come
 * back in creation order. Preview, export and print open a ReportProgress that layout steps page
 * by page.
 */
#include "platform/report/Report.h"

#include "platform/core/Exception.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportProgress.h"

#include <QPrinter>

Report::Report(QObject* parent) : QObject(parent), m_font(QStringLiteral("Arial"), 10) {}

Report::~Report() = default;

QList<ReportBand*> Report::bands() const
{
    return findChildren<ReportBand*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<ReportBand*> Report::bands(ReportBand::Type type) const
{
    QList<ReportBand*> out;
    for (ReportBand* band : bands()) {
        if (band->type() == type)
            out.append(band);
    }
    return out;
}

QList<ReportControl*> Report::pageControls() const
{
    return findChildren<ReportControl*>(QString(), Qt::FindDirectChildrenOnly);
}

std::optional<QList<ReportPage>> Report::layOut(ReportProgress* progress)
{
    return ReportLayout(*this, progress).run();
}

QList<ReportPage> Report::prepare()
{
    // No progress object is passed, and a refused layout becomes an empty list, so a caller cannot
    // tell a refusal from a report that produced no pages.
    return layOut(nullptr).value_or(QList<ReportPage>());
}

void Report::preview()
{
    std::optional<QList<ReportPage>> pages;
    {
        ReportProgress progress(m_showProgress, QStringLiteral("Preparing"));
        pages = layOut(&progress);
    }
    if (!pages)
        return;
    ReportPreviewer::instance().show(*this, *pages);
    emit afterPreview(this);
}

void Report::exportTo(ReportExportFilter& filter)
{
    ReportProgress progress(m_showProgress, QStringLiteral("Exporting"));
    const std::optional<QList<ReportPage>> pages = layOut(&progress);
    if (pages)
        filter.write(*this, *pages, &progress);
}

void Report::print(QPrinter& printer)
{
    ReportProgress progress(m_showProgress, QStringLiteral("Printing"));
    const std::optional<QList<ReportPage>> pages = layOut(&progress);
    if (!pages)
        return;
    printer.setFullPage(true);
    printer.setPageLayout(m_page.pageLayout());
    if (!m_title.isEmpty())
        printer.setDocName(m_title);
    ReportPainter::paintPages(printer, *pages, &progress);
    emit afterPrint(this);
}
