// The document report: page, bands and controls in millimetres, and its before-print handler.

#include "qrEditor3.h"

#include "ReportFormParts.h"

#include "schedule/Schemal.h"
#include "storage/ProjectTable.h"
#include "storage/Service.h"

#include "platform/report/Report.h"
#include "platform/report/ReportGraphicControls.h"
#include "platform/report/ReportTextControls.h"
#include "platform/table/Table.h"
#include "platform/ui/Application.h"

// Each constructor sets this, and a destructor clears it only while it still points at that
// object.
TfmqrEditor3* fmqrEditor3 = nullptr;

namespace {

using ReportForm::arial;
using ReportForm::label;
using ReportForm::place;

// The rules and the rich-text document share this width, so the lines end where the text box ends.
constexpr double kLineLength = 174.4;
constexpr double kLineBoxHeight = 1.6;
constexpr double kLinePen = 2;

// Each rule starts at the band's left edge and runs across the full text width.
ReportShape* line(const char* name, ReportBand* band, double top)
{
    auto* s = place<ReportShape>(name, band, 0, top, kLineLength, kLineBoxHeight);
    s->setShape(ReportShape::Shape::HorizontalLine);
    s->setPenWidth(kLinePen);
    return s;
}

// A text whose box sits against the band's right edge.
template <typename Control>
Control* atRightEdge(Control* c)
{
    c->setAlignment(Qt::AlignRight);
    c->setAlignToBand(true);
    return c;
}

} // namespace

TfmqrEditor3::TfmqrEditor3(QObject* owner) : QObject(owner)
{
    fmqrEditor3 = this;
    setObjectName(QStringLiteral("fmqrEditor3"));
    qrEditor3 = new Report(this);
    qrEditor3->setObjectName(QStringLiteral("qrEditor3"));
    qrEditor3->setTitle(QStringLiteral("Document"));
    ReportPageSetup& page = qrEditor3->page();
    page.orientation = QPageLayout::Portrait;
    page.topMargin = 10;
    page.bottomMargin = 15;
    page.leftMargin = 25;
    page.rightMargin = 10;
    page.columns = 1;
    page.columnSpace = 0;
    qrEditor3->setFont(arial(10)); // 13 screen pixels
    qrEditor3->setPrintIfEmpty(true);
    qrEditor3->setShowProgress(true);
    qrEditor3->setPreviewInitialState(Report::PreviewState::Normal);
    // createBands must come first: bindFields dereferences the field controls it creates.
    createBands();
    // Bound before FormCreate runs, so a logo that cannot be read leaves a report that still
    // prints the event.
    bindFields();

    // Both arguments are ignored, so this handler never cancels printing through the bool.
    connect(qrEditor3, &Report::beforePrint, this, [this](Report*, bool&) { qrEditor3BeforePrint(); });

    Application::guard([this] { FormCreate(); });
}

TfmqrEditor3::~TfmqrEditor3()
{
    if (fmqrEditor3 == this)
        fmqrEditor3 = nullptr;
}

void TfmqrEditor3::createBands()
{
    Report* r = qrEditor3;

    // The logo box ends at 2.6 + 25.1 = 27.7 mm, above the rule placed at 29.1 mm.
    QRBand1 = ReportForm::band("QRBand1", ReportBand::Type::Title, 30.4, r);
    Logga = place<ReportImage>("Logga", QRBand1, 1.3, 2.6, 50.3, 25.1);
    // The title starts empty and is centred on the band; qrEditor3BeforePrint gives it the event's
    // name before each print.
    QRLabel2 = label("QRLabel2", QRBand1, 0, 6.6);
    QRLabel2->setFont(arial(12, true));
    QRLabel2->setAlignment(Qt::AlignHCenter);
    QRLabel2->setAlignToBand(true);
    // The From row at 14.8 and the To row at 21.2 share the columns 74.1 and 97.4, so end date and
    // time stand under start date and time; only the From row has a day column.
    QRLabel1 = label("QRLabel1", QRBand1, 63.5, 14.8, QStringLiteral("From"));
    qrdbStartDate = place<ReportDbText>("qrdbStartDate", QRBand1, 74.1, 14.8);
    qrdbStartTime = place<ReportDbText>("qrdbStartTime", QRBand1, 97.4, 14.8);
    qrdbStartDay = place<ReportDbText>("qrdbStartDay", QRBand1, 116.4, 14.8);
    QRLabel3 = label("QRLabel3", QRBand1, 63.5, 21.2, QStringLiteral("To"));
    qrdbEndDate = place<ReportDbText>("qrdbEndDate", QRBand1, 74.1, 21.2);
    qrdbEndTime = place<ReportDbText>("qrdbEndTime", QRBand1, 97.4, 21.2);
    // The printing date sits on the To row, at the band's right edge.
    qrlUtskrivet = label("qrlUtskrivet", QRBand1, 141.0, 21.2, QStringLiteral("Printed"));
    QRSysData2 = atRightEdge(place<ReportSysData>("QRSysData2", QRBand1, 0, 21.2));
    QRSysData2->setData(ReportSysData::Data::Date);
    PsQRShape1 = line("PsQRShape1", QRBand1, 29.1);

    // The rich text fills 6.6 + 40.7 = 47.3 mm of this 47.6 mm band; auto-stretch lets it grow
    // past that for a longer document.
    QRBand2 = ReportForm::band("QRBand2", ReportBand::Type::Detail, 47.6, r);
    QRLabel4 = label("QRLabel4", QRBand2, 0, 2.1, QStringLiteral("Cost:"));
    QRDBCost = place<ReportDbText>("QRDBCost", QRBand2, 8.5, 2.1);
    qrlbBooked = label("qrlbBooked", QRBand2, 31.8, 2.1, QStringLiteral("Booked:"));
    qrdbBooked = place<ReportDbText>("qrdbBooked", QRBand2, 46.6, 2.1);
    qrlbPaid = label("qrlbPaid", QRBand2, 61.4, 2.1, QStringLiteral("Paid:"));
    qrdbPaid = place<ReportDbText>("qrdbPaid", QRBand2, 72.0, 2.1);
    // The same width as the rules, starting under the cost, booked and paid row at 2.1.
    QRDBRichText1 = place<ReportDbRichText>("QRDBRichText1", QRBand2, 0, 6.6, kLineLength, 40.7);
    QRDBRichText1->setFont(arial(10));
    QRDBRichText1->setAutoStretch(true);

    // Each page ends with a rule, the word "sida" and the page number at the right edge.
    QRBand3 = ReportForm::band("QRBand3", ReportBand::Type::PageFooter, 8.5, r);
    PsQRShape2 = line("PsQRShape2", QRBand3, 0);
    qrlSida = label("qrlSida", QRBand3, 142.9, 1.6, QStringLiteral("sida"));
    QRExpr1 = atRightEdge(place<ReportExpr>("QRExpr1", QRBand3, 0, 1.6));
    QRExpr1->setExpression(QStringLiteral("PAGENUMBER"));
}

void TfmqrEditor3::bindFields()
{
    // Without a scheduling window, every field control is given a null data set.
    Table* table = fmSchemal ? fmSchemal->dbSchedule : nullptr;
    const std::pair<ReportDbText*, const QString&> fields[] = {
        {qrdbStartDate, ProjectTable::StartDate}, {qrdbStartTime, ProjectTable::StartTime},
        {qrdbStartDay, ProjectTable::Day},        {qrdbEndDate, ProjectTable::EndDate},
        {qrdbEndTime, ProjectTable::EndTime},     {QRDBCost, ProjectTable::Cost},
        {qrdbBooked, ProjectTable::Booked},       {qrdbPaid, ProjectTable::Paid},
    };
    for (const auto& [control, field] : fields) {
        control->setDataSet(table);
        control->setDataField(field);
    }
    // The rich-text control is bound on its own because it is not a ReportDbText and so cannot go
    // in fields.
    QRDBRichText1->setDataSet(table);
    QRDBRichText1->setDataField(ProjectTable::Document);
}

void TfmqrEditor3::FormCreate()
{
    qrEditor3->page().paperSize = ReportForm::paperForCountry(CountryCode);
    // Logga exists here because createBands ran earlier in the constructor.
    ReportForm::loadProjectsLogo(*Logga);
}

void TfmqrEditor3::qrEditor3BeforePrint()
{
    // The name is read from the table's current record at print time, so the title follows
    // whichever event is current then; with no scheduling window it is empty.
    QRLabel2->setCaption(fmSchemal ? fmSchemal->dbSchedule->fieldByName(ProjectTable::Event).asString() : QString());
}
