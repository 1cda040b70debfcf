// The document panel's two output buttons: the current event's document report in the
// preview, or as a PDF file.

#include "Schemal.h"

#include "reports/PdfHandOver.h"
#include "reports/qrEditor3.h"
#include "storage/ProjectTable.h"

#include "platform/report/Report.h"
#include "platform/table/Table.h"

#include <QScopeGuard>

void TfmSchemal::PrintButtonClick()
{
    auto* form = new TfmqrEditor3(this);
    const auto release = qScopeGuard([form] { form->deleteLater(); });
    form->qrEditor3->setPreviewInitialState(Report::PreviewState::Normal);
    form->qrEditor3->preview();
}

void TfmSchemal::btnPdfClick()
{
    // Created before the file dialog, and released whatever the user answers or the export
    // throws.
    auto* form = new TfmqrEditor3(this);
    const auto release = qScopeGuard([form] { form->deleteLater(); });
    const QString name = dbSchedule->fieldByName(ProjectTable::Event).asString();
    PdfHandOver(*form->qrEditor3, *sdpdf1, name);
}
