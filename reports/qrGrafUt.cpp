// The plan graph report: page, title band and chart in millimetres, and its print handlers.

#include "qrGrafUt.h"

#include "PlanUtskrift.h"

#include "schedule/Schemal.h"
#include "storage/Service.h"

#include "platform/chart/Chart.h"
#include "platform/core/FormatSettings.h"
#include "platform/report/Report.h"
#include "platform/report/ReportGraphicControls.h"
#include "platform/report/ReportTextControls.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateTimePicker.h"

#include <QDir>
#include <QFileInfo>

#include <type_traits>

TfmqrGrafUt* fmqrGrafUt = nullptr;

namespace {

constexpr double kTitleHeight = 28.4;
constexpr double kLineHeight = 4.3; // of a line of 10 pt text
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

QFont arialPoints(int size, bool bold = false)
{
    QFont font(QStringLiteral("Arial"), size);
    font.setBold(bold);
    return font;
}

// A text of the title band at left, top (mm), as wide as its text.
template <typename Text>
Text* titleText(ReportBand* band, const char* name, double left, double top, const QString& caption = {})
{
    auto* text = new Text(band);
    text->setObjectName(QLatin1String(name));
    text->setGeometry(left, top, 0, kLineHeight);
    if constexpr (std::is_same_v<Text, ReportLabel>)
        text->setCaption(caption);
    return text;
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
    qrGrafUt->setFont(arialPoints(10));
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
    QRBand1 = new ReportBand(ReportBand::Type::Title, qrGrafUt);
    QRBand1->setObjectName(QStringLiteral("QRBand1"));
    QRBand1->setHeight(kTitleHeight);
    QRBand1->frame().bottom = true;

    Logga = new ReportImage(QRBand1);
    Logga->setObjectName(QStringLiteral("Logga"));
    Logga->setGeometry(2.1, 2.1, 47.6, 23.8);

    // The key names the bars' colours in those colours.
    QRLabel3 = titleText<ReportLabel>(QRBand1, "QRLabel3", 55.6, 7.9, QStringLiteral("yellow = planned"));
    QRLabel4 = titleText<ReportLabel>(QRBand1, "QRLabel4", 55.6, 13.2, QStringLiteral("blue = booked"));
    QRLabel5 = titleText<ReportLabel>(QRBand1, "QRLabel5", 55.6, 18.5, QStringLiteral("green = paid"));
    const std::pair<ReportLabel*, quint32> key[] = {
        {QRLabel3, ganttBarColour(false, false)},
        {QRLabel4, ganttBarColour(true, false)},
        {QRLabel5, ganttBarColour(false, true)},
    };
    for (const auto& [entry, colour] : key) {
        entry->setFont(arialPoints(10));
        entry->setFontColor(fromColorRef(colour));
    }

    QRLabel6 = titleText<ReportLabel>(QRBand1, "QRLabel6", 111.1, 21.2,
                                      QStringLiteral("(Empty timespace in beginning and end not shown in graph)"));
    qrlFrom = titleText<ReportLabel>(QRBand1, "qrlFrom", 129.6, 15.9);
    QRLabel1 = titleText<ReportLabel>(QRBand1, "QRLabel1", 144.9, 3.6, QStringLiteral("Ferngrove"));
    QRLabel1->setFont(arialPoints(14, true));
    qrlUrval = titleText<ReportLabel>(QRBand1, "qrlUrval", 148.2, 10.6);
    // A dash between the two dates, at the height of their middle.
    QRShape1 = new ReportShape(QRBand1);
    QRShape1->setObjectName(QStringLiteral("QRShape1"));
    QRShape1->setShape(ReportShape::Shape::HorizontalLine);
    QRShape1->setGeometry(150.8, 17.9, 8.3, 0.4);
    qrlTom = titleText<ReportLabel>(QRBand1, "qrlTom", 161.4, 15.9);
    QRLabel2 = titleText<ReportLabel>(QRBand1, "QRLabel2", 246.1, 18.5, QStringLiteral("Printed"));
    QRSysData1 = titleText<ReportSysData>(QRBand1, "QRSysData1", 264.6, 18.5);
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
    qrGrafUt->page().paperSize = CountryCode == QLatin1String("US") ? PaperSize::Letter : PaperSize::A4;
    if (ProjectsDir.isEmpty())
        return;
    const QString logo = QDir(ProjectsDir).filePath(QStringLiteral("Logo.bmp"));
    if (QFileInfo::exists(logo))
        Logga->loadFromFile(logo);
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
}
