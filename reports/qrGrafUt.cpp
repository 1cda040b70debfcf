// The plan graph report: page, title band and chart in millimetres, and its print handlers.

#include "qrGrafUt.h"

#include "PlanUtskrift.h"
#include "ReportFormParts.h"

#include "schedule/Schemal.h"
#include "storage/Service.h"

#include "platform/chart/Chart.h"
#include "platform/core/FormatSettings.h"
#include "platform/report/Report.h"
#include "platform/report/ReportGraphicControls.h"
#include "platform/report/ReportTextControls.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateTimePicker.h"

TfmqrGrafUt* fmqrGrafUt = nullptr;

using namespace ReportForm;

namespace {

constexpr double kTitleHeight = 28.4;
// The chart's box, from the paper's top left corner.
constexpr double kChartLeft = 11.2;
constexpr double kChartTop = 38.7;
constexpr double kChartWidth = 274.8;
constexpr double kChartHeight = 160.1;
// The rows the chart shows: row 1 at the top, row 30 on the axis's end.
constexpr double kFirstRowValue = 0;
constexpr double kLastRowValue = 30;
constexpr int kBarHalfHeight = 7;
constexpr int kBarTransparency = 37;

// Labels of the time axis that tell apart the instants they stand for: whole days once the bars
// span a few of them, else the time of day on a step of whole hours, at most about ten labels.
void fitTimeLabels(ChartAxis& axis)
{
    const double days = axis.maximum() - axis.minimum();
    if (days >= 3) {
        axis.setIncrement(1);
        axis.setDateTimeFormat(QString()); // the short date
        return;
    }
    double hours = 24;
    for (double step : {1.0, 2.0, 3.0, 6.0, 12.0}) {
        if (days * 24 / step <= 10) {
            hours = step;
            break;
        }
    }
    axis.setIncrement(hours / 24);
    axis.setDateTimeFormat(QStringLiteral("ddddd t"));
}

} // namespace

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
    qrGrafUt->setFont(arial(10));
    qrGrafUt->setPrintIfEmpty(true);
    qrGrafUt->setShowProgress(false);
    createTitleBand();
    createChart();

    connect(qrGrafUt, &Report::beforePrint, this, [this](Report*, bool&) { qrGrafUtBeforePrint(); });
    connect(QRChart1, &ReportChart::printing, this, [this] { QRChart1Print(); });

    Application::guard([this] { FormCreate(); });
}

TfmqrGrafUt::~TfmqrGrafUt()
{
    if (fmqrGrafUt == this)
        fmqrGrafUt = nullptr;
}

void TfmqrGrafUt::createTitleBand()
{
    QRBand1 = band("QRBand1", ReportBand::Type::Title, kTitleHeight, qrGrafUt);
    QRBand1->frame().bottom = true;

    Logga = place<ReportImage>("Logga", QRBand1, 2.1, 2.1, 47.6, 23.8);

    // The key names the bars' colours in those colours.
    QRLabel3 = label("QRLabel3", QRBand1, 55.6, 7.9, QStringLiteral("yellow = planned"));
    QRLabel4 = label("QRLabel4", QRBand1, 55.6, 13.2, QStringLiteral("blue = booked"));
    QRLabel5 = label("QRLabel5", QRBand1, 55.6, 18.5, QStringLiteral("green = paid"));
    const std::pair<ReportLabel*, quint32> key[] = {
        {QRLabel3, ganttBarColour(false, false)},
        {QRLabel4, ganttBarColour(true, false)},
        {QRLabel5, ganttBarColour(false, true)},
    };
    for (const auto& [entry, colour] : key) {
        entry->setFont(arial(10));
        entry->setFontColor(fromColorRef(colour));
    }

    QRLabel6 = label("QRLabel6", QRBand1, 111.1, 21.2,
                     QStringLiteral("(Empty timespace in beginning and end not shown in graph)"));
    qrlFrom = label("qrlFrom", QRBand1, 129.6, 15.9);
    QRLabel1 = label("QRLabel1", QRBand1, 144.9, 3.6, QStringLiteral("Ferngrove"));
    QRLabel1->setFont(arial(14, true));
    qrlUrval = label("qrlUrval", QRBand1, 148.2, 10.6);
    // A dash between the two dates, at the height of their middle.
    QRShape1 = place<ReportShape>("QRShape1", QRBand1, 150.8, 17.9, 8.3, 0.4);
    QRShape1->setShape(ReportShape::Shape::HorizontalLine);
    qrlTom = label("qrlTom", QRBand1, 161.4, 15.9);
    QRLabel2 = label("QRLabel2", QRBand1, 246.1, 18.5, QStringLiteral("Printed"));
    QRSysData1 = place<ReportSysData>("QRSysData1", QRBand1, 264.6, 18.5);
    QRSysData1->setData(ReportSysData::Data::Date);
}

void TfmqrGrafUt::createChart()
{
    QRChart1 = new ReportChart(qrGrafUt);
    QRChart1->setObjectName(QStringLiteral("QRChart1"));
    QRChart1->setGeometry(kChartLeft, kChartTop, kChartWidth, kChartHeight);
    QRDBChart1 = &QRChart1->chart();
    QRDBChart1->setObjectName(QStringLiteral("QRDBChart1"));

    // Rows counted from the top; only the first 30 fit.
    ChartAxis& left = QRDBChart1->leftAxis();
    left.setMinMax(kFirstRowValue, kLastRowValue);
    left.setInverted(true);
    left.setLabelStyle(ChartAxis::LabelStyle::Text);
    left.setLabelSeparation(0);
    left.setRoundFirstLabel(false);

    // The time axis spans the bars, so the empty time before and after them is left out.
    ChartAxis& bottom = QRDBChart1->bottomAxis();
    bottom.setDateTime(true);
    bottom.setAutomatic(true);

    QRDBChart1->topAxis().setVisible(false);

    Series1 = &QRDBChart1->series();
    Series1->setMarksVisible(false);
    Series1->setBarHalfHeight(kBarHalfHeight);
    Series1->setTransparency(kBarTransparency);
}

void TfmqrGrafUt::FormCreate()
{
    qrGrafUt->page().paperSize = paperForCountry(CountryCode);
    loadProjectsLogo(*Logga);
}

void TfmqrGrafUt::qrGrafUtBeforePrint()
{
    // Outside the print-planning dialog there is no range to print.
    if (fmPlanutskrift) {
        const QString shortDate = QStringLiteral("ddddd");
        qrlFrom->setCaption(Format::formatDateTime(shortDate, fmPlanutskrift->dtpFrom->value()));
        qrlTom->setCaption(Format::formatDateTime(shortDate, fmPlanutskrift->dtpTom->value()));
    }
    qrlUrval->setCaption(CutAtLastChar(ProjectFile, QStringLiteral(".")));
}

void TfmqrGrafUt::QRChart1Print()
{
    if (fmSchemal)
        fillGanttSeries(*fmSchemal->dbSchedule, *Series1);
    else
        Series1->clear();
    fitTimeLabels(QRDBChart1->bottomAxis());
}
