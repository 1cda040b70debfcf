#pragma once

#include "platform/report/ReportPage.h"

#include <QList>
#include <QString>

class Report;
class ReportProgress;

// Where Report::exportTo writes a laid-out report.
class ReportExportFilter
{
public:
    virtual ~ReportExportFilter() = default;
    // Writes the pages of report; progress, when there is one, is told page by page.
    // Throws Exception when the output cannot be written.
    virtual void write(const Report& report, const QList<ReportPage>& pages, ReportProgress* progress) = 0;
};

// Writes a PDF file: the report's paper and orientation, its texts as text (searchable, fonts
// embedded). The file is written beside its final name and takes that name only when it is
// complete, so a failed export leaves no half file and an older file of that name untouched.
class PdfExportFilter : public ReportExportFilter
{
public:
    explicit PdfExportFilter(const QString& fileName) : m_fileName(fileName) {}
    QString fileName() const { return m_fileName; }
    // Throws Exception naming the file when it cannot be created or written.
    void write(const Report& report, const QList<ReportPage>& pages, ReportProgress* progress) override;

private:
    QString m_fileName;
};
