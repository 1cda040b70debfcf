// The PDF hand-over the plan reports and the document report share.

#include "PdfHandOver.h"

#include "storage/Service.h"

#include "platform/os/Shell.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/ui/Dialogs.h"

namespace {

// A RunProgram result above this counts as the program having started; at or below it, the next
// program is tried.
constexpr int kStartedAbove = 32;

} // namespace

void PdfHandOver(Report& report, SaveDialog& dialog, const QString& defaultName)
{
    dialog.setFileName(defaultName);
    if (!dialog.execute())
        return;
    const QString path = dialog.fileName();
    {
        PdfExportFilter filter(path);
        report.exportTo(filter);
    }
    // Answering No ends here with the file already written and no program run.
    if (!Dialogs::instance().confirm(QStringLiteral("Document created.\n\rCheck?")))
        return;
    if (RunProgram(QStringLiteral("Acrord32"), path, QString(), ShowCommand::ShowNormal) > kStartedAbove)
        return;
    // Tried only when the first program's result did not exceed kStartedAbove.
    if (RunProgram(QStringLiteral("Acrobat"), path, QString(), ShowCommand::ShowNormal) > kStartedAbove)
        return;
    Dialogs::instance().errorBox(
        QStringLiteral("There is no Acrobat program on this computer.\r\nDocument can not be shown."));
}
