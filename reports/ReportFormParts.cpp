/*
 * Paper size and logo, applied by each report form while it is created. The paper depends only on
 * the country code, and the logo only on the projects folder.
 */
#include "ReportFormParts.h"

#include "storage/Service.h"

#include "platform/report/ReportGraphicControls.h"

#include <QDir>
#include <QFileInfo>

namespace ReportForm {

PaperSize paperForCountry(const QString& countryCode)
{
    return countryCode == QLatin1String("US") ? PaperSize::Letter : PaperSize::A4;
}

void loadProjectsLogo(ReportImage& logo)
{
    // Without a projects folder the logo is left unchanged.
    if (ProjectsDir.isEmpty())
        return;
    const QString path = QDir(ProjectsDir).filePath(QStringLiteral("Logo.bmp"));
    if (QFileInfo::exists(path))
        logo.loadFromFile(path);
}

} // namespace ReportForm
