#pragma once

#include <QString>

#include <memory>

class QProgressDialog;

// The progress window a report shows while it is laid out, printed or exported, when the report
// asks for one and the program runs a widget application; otherwise it does nothing.
class ReportProgress
{
public:
    ReportProgress(bool show, const QString& title);
    ~ReportProgress();
    ReportProgress(const ReportProgress&) = delete;
    ReportProgress& operator=(const ReportProgress&) = delete;

    // Shows text (e.g. "Page 3") and lets the window repaint.
    void step(const QString& text);

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};
