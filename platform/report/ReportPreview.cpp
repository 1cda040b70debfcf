/*
 * Chooses which previewer shows a laid-out report, a test-installed one or the real dialog, and
 * implements the real one as a QPrintPreviewDialog on a full-page printer using the report's page
 * layout. The preview repaints the pages already laid out, while printing from it calls
 * report.print, which lays the report out again.
 */
#include "platform/report/ReportPreview.h"

#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

ReportPreviewer* installed = nullptr;

} // namespace

ReportPreviewer& ReportPreviewer::instance()
{
    // A function-local static, constructed the first time instance() is called.
    static ReportPreviewDialog real;
    return installed ? *installed : real;
}

void ReportPreviewer::setInstance(ReportPreviewer* previewer)
{
    installed = previewer;
}

void ReportPreviewDialog::show(Report& report, const QList<ReportPage>& pages)
{
    QPrinter printer(QPrinter::HighResolution);
    // A full page puts the painter's origin at the paper's corner, as the margin-free page layout
    // and the page commands expect.
    printer.setFullPage(true);
    printer.setPageLayout(report.page().pageLayout());
    printer.setDocName(report.title());

    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("reportPreview"));
    if (!report.title().isEmpty())
        dialog.setWindowTitle(report.title());
    // The lambda holds pages and report by reference; exec() below returns only once the dialog
    // has closed, so both are still alive whenever it runs.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        // The preview draws its pages through a picture engine; anything else is a printout.
        if (target->paintEngine() && target->paintEngine()->type() == QPaintEngine::Picture)
            ReportPainter::paintPages(*target, pages, nullptr);
        else
            report.print(*target);
    });
    if (report.previewInitialState() == Report::PreviewState::Maximized)
        dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}
