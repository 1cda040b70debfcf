/*
 * Shows a busy dialog with no cancel button while report work runs, only when asked and when the
 * application is a QApplication. step updates its label and processes events so the dialog
 * repaints; without a dialog, step does nothing.
 */
#include "platform/report/ReportProgress.h"

#include <QApplication>
#include <QProgressDialog>

ReportProgress::ReportProgress(bool show, const QString& title)
{
    // qobject_cast yields null for a QCoreApplication or QGuiApplication, where widgets cannot be
    // created.
    if (!show || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    m_dialog = std::make_unique<QProgressDialog>();
    m_dialog->setObjectName(QStringLiteral("reportProgress"));
    m_dialog->setWindowTitle(title);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setRange(0, 0); // the number of pages is known only at the end
    // A minimum duration of 0 shows the dialog at once instead of after the default delay.
    m_dialog->setMinimumDuration(0);
    m_dialog->show();
}

ReportProgress::~ReportProgress() = default;

void ReportProgress::step(const QString& text)
{
    if (!m_dialog)
        return;
    m_dialog->setLabelText(text);
    // Excluding user input keeps clicks and keystrokes from being handled in the middle of a
    // layout while paint events still run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
