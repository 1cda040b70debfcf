#pragma once

#include "platform/report/ReportPage.h"

#include <QList>

class Report;

// Shows a laid-out report and returns when its window has closed. The real one is the
// toolkit's print preview; tests install one that keeps the pages instead of showing them.
class ReportPreviewer
{
public:
    virtual ~ReportPreviewer() = default;

    // The previewer in force: the real one unless a test installed another.
    static ReportPreviewer& instance();
    // Installs a previewer (not owned); nullptr goes back to the real one.
    static void setInstance(ReportPreviewer* previewer);

    // Shows the pages of report. Printing from the preview goes through report.print(),
    // which lays the report out again into the printer.
    virtual void show(Report& report, const QList<ReportPage>& pages) = 0;
};

// A modal QPrintPreviewDialog (zoom, pages, printer set-up, Print, Close) in the report's
// initial window state, named "reportPreview".
class ReportPreviewDialog : public ReportPreviewer
{
public:
    void show(Report& report, const QList<ReportPage>& pages) override;
};
