#pragma once

// A preview that shows nothing: tests read what it would have shown.

#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QStringList>
#include <functional>

// Keeps the pages a preview would show instead of showing them, and runs whileShown (for
// instance a printout) as if the user did it in the preview.
class CapturingPreviewer : public ReportPreviewer
{
public:
    CapturingPreviewer() { ReportPreviewer::setInstance(this); }
    ~CapturingPreviewer() override { ReportPreviewer::setInstance(nullptr); }
    void show(Report& report, const QList<ReportPage>& pages) override
    {
        reports.append(report.objectName());
        shown.append(pages);
        states.append(report.previewInitialState());
        if (whileShown)
            whileShown(report);
    }
    QStringList reports; // by object name
    QList<QList<ReportPage>> shown;
    QList<Report::PreviewState> states; // the state each preview would open in
    std::function<void(Report&)> whileShown;
};
