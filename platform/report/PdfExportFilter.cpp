/*
 * Writes the report's pages to a PDF through QSaveFile, so the target file is replaced only when
 * commit succeeds.
 */
#include "platform/core/Exception.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"

#include <QDir>
#include <QPdfWriter>
#include <QSaveFile>

void PdfExportFilter::write(const Report& report, const QList<ReportPage>& pages, ReportProgress* progress)
{
    const QString shown = QDir::toNativeSeparators(m_fileName);
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Cannot create the file '%1': %2").arg(shown, file.errorString()));
    {
        // The writer lives in its own block so that it is destroyed before commit.
        QPdfWriter writer(&file);
        writer.setPageLayout(report.page().pageLayout());
        writer.setTitle(report.title());
        writer.setCreator(QStringLiteral("Ferngrove"));
        ReportPainter::paintPages(writer, pages, progress);
    }
    // If painting throws, the QSaveFile is destroyed uncommitted and any earlier file is left as
    // it was.
    if (!file.commit())
        throw Exception(QStringLiteral("Cannot write the file '%1': %2").arg(shown, file.errorString()));
}
