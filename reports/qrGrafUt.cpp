// The plan graph report's page. Its chart is not drawn yet: the page prints empty.

#include "qrGrafUt.h"

#include "storage/Service.h"

#include "platform/report/Report.h"
#include "platform/ui/Application.h"

TfmqrGrafUt* fmqrGrafUt = nullptr;

TfmqrGrafUt::TfmqrGrafUt(QObject* owner) : QObject(owner)
{
    fmqrGrafUt = this;
    setObjectName(QStringLiteral("fmqrGrafUt"));
    qrGrafUt = new Report(this);
    qrGrafUt->setObjectName(QStringLiteral("qrGrafUt"));
    qrGrafUt->setTitle(QStringLiteral("Plan"));
    ReportPageSetup& page = qrGrafUt->page();
    page.orientation = QPageLayout::Landscape;
    page.topMargin = page.bottomMargin = page.leftMargin = page.rightMargin = 10;
    qrGrafUt->setPrintIfEmpty(true);
    Application::guard([this] { FormCreate(); });
}

TfmqrGrafUt::~TfmqrGrafUt()
{
    if (fmqrGrafUt == this)
        fmqrGrafUt = nullptr;
}

void TfmqrGrafUt::FormCreate()
{
    qrGrafUt->page().paperSize = CountryCode == QLatin1String("US") ? PaperSize::Letter : PaperSize::A4;
}
