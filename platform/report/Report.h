#pragma once

// The banded report engine: a Report holds bands (ReportBand) that hold controls
// (ReportControl); prepare() lays it out into pages of drawing commands in millimetres
// (ReportPage), which the preview, a printer or an export filter paint. Units, layout rules
// and the order of events: README.md beside this file.

#include "platform/report/ReportBand.h"
#include "platform/report/ReportPage.h"
#include "platform/report/ReportPageSetup.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QPrinter;
class ReportControl;
class ReportExportFilter;
class ReportProgress;
class Table;

class Report : public QObject
{
    Q_OBJECT
public:
    enum class PreviewState
    {
        Normal,
        Maximized,
    };

    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    ReportPageSetup& page() { return m_page; }
    const ReportPageSetup& page() const { return m_page; }
    // The font of bands and controls that have none of their own: Arial 10 pt at first.
    QFont font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    // The detail band prints once per row of this table, in its filter and order at the time of
    // output; nullptr (the default): the detail band prints once.
    Table* dataSet() const { return m_dataSet; }
    void setDataSet(Table* table) { m_dataSet = table; }
    // Without it a report whose data set has no rows (or that has no data set) has no pages.
    bool printIfEmpty() const { return m_printIfEmpty; }
    void setPrintIfEmpty(bool on) { m_printIfEmpty = on; }
    // A progress window while the report is laid out, printed or exported (off at first).
    bool showProgress() const { return m_showProgress; }
    void setShowProgress(bool on) { m_showProgress = on; }
    PreviewState previewInitialState() const { return m_previewState; }
    void setPreviewInitialState(PreviewState state) { m_previewState = state; }
    // The preview window's caption and the PDF's title.
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    // Its bands (child ReportBands), in the order they were created; of one type.
    QList<ReportBand*> bands() const;
    QList<ReportBand*> bands(ReportBand::Type type) const;
    // Controls placed on the page itself (its direct child ReportControls).
    QList<ReportControl*> pageControls() const;

    // Lays the report out and returns its pages; no pages when a beforePrint handler said no.
    QList<ReportPage> prepare();
    // Lays the report out and shows it in the preview (ReportPreviewer); returns when the
    // preview has closed, then emits afterPreview. A handler that says no: nothing is shown.
    void preview();
    // Lays the report out and hands the pages to filter; when it returns the file is complete.
    // Neither afterPreview nor afterPrint fires. Throws what the filter throws.
    void exportTo(ReportExportFilter& filter);
    // Lays the report out again and paints it into printer (on the report's paper), then
    // emits afterPrint. The preview's Print comes here. Throws Exception when printing fails.
    void print(QPrinter& printer);

signals:
    // Each time the report is laid out, before any band. A handler may clear printReport:
    // then nothing is laid out, shown, printed or exported.
    void beforePrint(Report* sender, bool& printReport);
    // The preview window has closed.
    void afterPreview(Report* sender);
    // A printout has been sent to the printer.
    void afterPrint(Report* sender);

private:
    std::optional<QList<ReportPage>> layOut(ReportProgress* progress);

    ReportPageSetup m_page;
    QFont m_font;
    Table* m_dataSet = nullptr;
    bool m_printIfEmpty = false;
    bool m_showProgress = false;
    PreviewState m_previewState = PreviewState::Normal;
    QString m_title;
};
