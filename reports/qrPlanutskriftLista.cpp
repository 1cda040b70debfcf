// The plan list report: page, bands and controls in millimetres, and its print handlers.

#include "qrPlanutskriftLista.h"

#include "PlanUtskrift.h"
#include "ReportFormParts.h"

#include "schedule/Schemal.h"
#include "storage/ProjectTable.h"
#include "storage/Service.h"

#include "platform/core/FormatSettings.h"
#include "platform/report/Report.h"
#include "platform/report/ReportGraphicControls.h"
#include "platform/report/ReportTextControls.h"
#include "platform/table/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateTimePicker.h"


// Set by the constructor and cleared by the destructor only while it still points at that same
// form.
TfmqrPlanutskriftLista* fmqrPlanutskriftLista = nullptr;

namespace {

// Default height in millimetres of every text placed through place() below.
constexpr double kTextHeight = 4.4;
// Booked and Paid print in kGreen when true and kRed when false.
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

// Texts of this report are 4.4 mm high unless a control says otherwise.
template <typename Control>
Control* place(const char* name, ReportBand* band, double left, double top, double width = 0,
               double height = kTextHeight)
{
    // Forwards to the shared helper, so only the default height is this report's own; a width of 0
    // is passed through as given.
    return ReportForm::place<Control>(name, band, left, top, width, height);
}

ReportLabel* label(const char* name, ReportBand* band, double left, double top, const QString& caption)
{
    auto* l = place<ReportLabel>(name, band, left, top);
    l->setCaption(caption);
    return l;
}

// A field text of the given width, not sized to its text.
ReportDbText* fieldText(const char* name, ReportBand* band, double left, double top, double width)
{
    // Auto size is turned off after placing, so the column keeps the given width however long its
    // text is.
    auto* t = place<ReportDbText>(name, band, left, top, width);
    t->setAutoSize(false);
    return t;
}

} // namespace

TfmqrPlanutskriftLista::TfmqrPlanutskriftLista(QObject* owner) : QObject(owner)
{
    fmqrPlanutskriftLista = this;
    setObjectName(QStringLiteral("fmqrPlanutskriftLista"));
    // The report is owned by this form and goes with it.
    qrPlanutskriftLista = new Report(this);
    qrPlanutskriftLista->setObjectName(QStringLiteral("qrPlanutskriftLista"));
    qrPlanutskriftLista->setTitle(QStringLiteral("Plan"));
    ReportPageSetup& page = qrPlanutskriftLista->page();
    page.orientation = QPageLayout::Portrait;
    page.topMargin = 10;
    page.bottomMargin = 10;
    page.leftMargin = 25;
    page.rightMargin = 10;
    page.columns = 1;
    qrPlanutskriftLista->setFont(ReportForm::arial(10));
    qrPlanutskriftLista->setPrintIfEmpty(true);
    qrPlanutskriftLista->setShowProgress(true);
    // The bands come before the connections, because QRBand2 must exist before its beforePrint can
    // be connected.
    createBands();

    connect(qrPlanutskriftLista, &Report::beforePrint, this,
            [this](Report*, bool&) { qrPlanutskriftListaBeforePrint(); });
    connect(QRBand2, &ReportBand::beforePrint, this, [this](ReportBand*, bool&) { QRBand2BeforePrint(); });
    connect(qrPlanutskriftLista, &Report::afterPreview, this, [this](Report*) { qrPlanutskriftListaAfterPreview(); });
    connect(qrPlanutskriftLista, &Report::afterPrint, this, [this](Report*) { qrPlanutskriftListaAfterPrint(); });

    // FormCreate runs last, once every control it binds exists, under the application's guard.
    Application::guard([this] { FormCreate(); });
}

TfmqrPlanutskriftLista::~TfmqrPlanutskriftLista()
{
    // A newer list form may already have replaced the global; only a pointer to this form is
    // cleared.
    if (fmqrPlanutskriftLista == this)
        fmqrPlanutskriftLista = nullptr;
}

void TfmqrPlanutskriftLista::createBands()
{
    Report* r = qrPlanutskriftLista;

    TitleBand = ReportForm::band("TitleBand", ReportBand::Type::Title, 30.4, r);
    TitleBand->frame().bottom = true;
    Logga = place<ReportImage>("Logga", TitleBand, 2.6, 2.6, 50.0, 25.9);
    QRLabel2 = label("QRLabel2", TitleBand, 0, 2.6, QStringLiteral("Ferngrove"));
    QRLabel2->setFont(ReportForm::arial(14, true));
    qrlUrval = label("qrlUrval", TitleBand, 0, 12.3, QString());
    // Title and project name are centred across the band, so their left of 0 is only a starting
    // place.
    for (ReportLabel* centred : {QRLabel2, qrlUrval}) {
        centred->setAlignment(Qt::AlignHCenter);
        centred->setAlignToBand(true);
    }
    qrlFrom = label("qrlFrom", TitleBand, 64.6, 20.4, QString());
    qrlTom = label("qrlTom", TitleBand, 96.3, 20.4, QString());
    for (ReportLabel* date : {qrlFrom, qrlTom}) {
        // Both dates get a fixed width of 18.5 mm: qrlFrom runs from 64.6 to 83.1, the dash
        // QRShape1 from 85.7 to 92.3, and qrlTom starts at 96.3.
        date->setGeometry(date->geometry().left(), date->geometry().top(), 18.5, kTextHeight);
        date->setAutoSize(false);
    }
    QRShape1 = place<ReportShape>("QRShape1", TitleBand, 85.7, 22.2, 6.6);
    QRShape1->setShape(ReportShape::Shape::HorizontalLine);
    qrlUtskrivet = label("qrlUtskrivet", TitleBand, 141.1, 21.2, QStringLiteral("Printed"));
    // Right-aligned to the band, the print date ends at the band's right edge wherever its left
    // starts.
    QRSysData1 = place<ReportSysData>("QRSysData1", TitleBand, 0, 21.2);
    QRSysData1->setData(ReportSysData::Data::Date);
    QRSysData1->setAlignment(Qt::AlignRight);
    QRSysData1->setAlignToBand(true);

    QRBand1 = ReportForm::band("QRBand1", ReportBand::Type::ColumnHeader, 6.6, r);
    QRBand1->frame().bottom = true;
    QRBand1->setFont(ReportForm::arial(8, false, true));
    // The header captions use the same left edges as the detail fields below: 0.9, 40.1, 70.6,
    // 134.1, 144.6 and 157.0.
    QRLabel1 = label("QRLabel1", QRBand1, 0.9, 0.4, QStringLiteral("Start"));
    QRLabel3 = label("QRLabel3", QRBand1, 40.1, 0.4, QStringLiteral("End"));
    QRLabel4 = label("QRLabel4", QRBand1, 70.6, 0.4, QStringLiteral("Event"));
    qrlbBooked = label("qrlbBooked", QRBand1, 134.1, 0.4, QStringLiteral("Booked"));
    QRLabel7 = label("QRLabel7", QRBand1, 144.6, 0.4, QStringLiteral("Paid"));
    QRLabel5 = label("QRLabel5", QRBand1, 157.0, 0.4, QStringLiteral("Cost"));

    QRBand2 = ReportForm::band("QRBand2", ReportBand::Type::Detail, 10.6, r);
    qrdbStartDay = fieldText("qrdbStartDay", QRBand2, 0.9, 0.4, 8.8);
    qrdbStartdatum = fieldText("qrdbStartdatum", QRBand2, 10.1, 0.4, 18.7);
    for (ReportDbText* bold : {qrdbStartDay, qrdbStartdatum})
        bold->setFont(ReportForm::arial(10, true));
    // The times sit 0.7 mm lower than the dates beside them, in the header's smaller font and
    // shown through the "hh:mm" mask.
    qrdbStartTime = fieldText("qrdbStartTime", QRBand2, 29.3, 1.1, 11.0);
    qrdbSlutdatum = fieldText("qrdbSlutdatum", QRBand2, 40.1, 0.4, 18.7);
    qrdbSlutTime = fieldText("qrdbSlutTime", QRBand2, 59.3, 1.1, 11.0);
    for (ReportDbText* time : {qrdbStartTime, qrdbSlutTime}) {
        time->setFont(ReportForm::arial(8, false, true));
        time->setMask(QStringLiteral("hh:mm"));
    }
    // The event text wraps inside its 63.7 mm and stretches the row, so a long name pushes the
    // rest of the band down.
    qrdbHandelse = fieldText("qrdbHandelse", QRBand2, 70.6, 0.4, 63.7);
    qrdbHandelse->setWordWrap(true);
    qrdbHandelse->setAutoStretch(true);
    qrdbBooked = fieldText("qrdbBooked", QRBand2, 134.1, 0.4, 11.0);
    qrdbPaid = fieldText("qrdbPaid", QRBand2, 144.6, 0.4, 11.0);
    QRDBCost = fieldText("QRDBCost", QRBand2, 157.0, 0.4, 17.2);
    // The document starts 2.2 mm high under the row at 5.5 mm and stretches to its content.
    QRDBRichText1 = place<ReportDbRichText>("QRDBRichText1", QRBand2, 3.3, 5.5, 171.8, 2.2);
    QRDBRichText1->setAutoStretch(true);

    QRBand3 = ReportForm::band("QRBand3", ReportBand::Type::Summary, 10.6, r);
    QRBand3->frame().top = true;
    QRBand3->frame().style = Qt::DotLine;
    QRLabel6 = label("QRLabel6", QRBand3, 141.1, 3.5, QStringLiteral("Sum:"));
    // The sum of Cost over the printed rows; it is reset after printing, so a second layout of the
    // report starts again from zero.
    QRExpr1 = place<ReportExpr>("QRExpr1", QRBand3, 151.7, 3.5);
    QRExpr1->setExpression(QStringLiteral("sum(Cost)"));
    QRExpr1->setNumberFormat(ReportExpr::NumberFormat::Plain);
    QRExpr1->setResetAfterPrint(true);

    QRBand4 = ReportForm::band("QRBand4", ReportBand::Type::PageFooter, 10.6, r);
    QRBand4->frame().top = true;
    QRSysData2 = place<ReportSysData>("QRSysData2", QRBand4, 158.8, 3.5);
    QRSysData2->setData(ReportSysData::Data::PageNumber);
}

void TfmqrPlanutskriftLista::FormCreate()
{
    // The paper size is chosen on every creation from CountryCode.
    qrPlanutskriftLista->page().paperSize = ReportForm::paperForCountry(CountryCode);
    // Bound before the logo is loaded, so a logo that cannot be read leaves a report that still
    // prints its events.
    Table* table = fmSchemal->dbSchedule;
    // The report walks this table; every field control below is bound to the same table.
    qrPlanutskriftLista->setDataSet(table);
    // Each pair joins a detail control to its field name of ProjectTable; the loop gives each one
    // the table and its field.
    const std::pair<ReportDbText*, const QString&> fields[] = {
        {qrdbStartDay, ProjectTable::Day},          {qrdbStartdatum, ProjectTable::StartDate},
        {qrdbStartTime, ProjectTable::StartTime},   {qrdbSlutdatum, ProjectTable::EndDate},
        {qrdbSlutTime, ProjectTable::EndTime},      {qrdbHandelse, ProjectTable::Event},
        {qrdbBooked, ProjectTable::Booked},         {qrdbPaid, ProjectTable::Paid},
        {QRDBCost, ProjectTable::Cost},
    };
    for (const auto& [control, field] : fields) {
        control->setDataSet(table);
        control->setDataField(field);
    }
    QRDBRichText1->setDataSet(table);
    QRDBRichText1->setDataField(ProjectTable::Document);
    // The logo comes last, after the bindings.
    ReportForm::loadProjectsLogo(*Logga);
}

void TfmqrPlanutskriftLista::qrPlanutskriftListaBeforePrint()
{
    // Rows come out in start order because the index is set before each layout; the after-preview
    // and after-print handlers set an empty index again.
    fmSchemal->dbSchedule->setIndexName(ProjectTable::StartIndex);
    qrlFrom->setCaption(Format::formatDateTime(QStringLiteral("ddddd"), fmPlanutskrift->dtpFrom->value()));
    qrlTom->setCaption(Format::formatDateTime(QStringLiteral("ddddd"), fmPlanutskrift->dtpTom->value()));
    // The project name in the title is ProjectFile cut at its last ".".
    qrlUrval->setCaption(CutAtLastChar(ProjectFile, QStringLiteral(".")));
}

void TfmqrPlanutskriftLista::QRBand2BeforePrint()
{
    Table* table = fmSchemal->dbSchedule;
    // Runs once per detail row, reading the table's current row, so each event gets its own
    // colours.
    qrdbBooked->setFontColor(table->fieldByName(ProjectTable::Booked).asBoolean() ? kGreen : kRed);
    qrdbPaid->setFontColor(table->fieldByName(ProjectTable::Paid).asBoolean() ? kGreen : kRed);
}

void TfmqrPlanutskriftLista::qrPlanutskriftListaAfterPreview()
{
    // An empty index name leaves the table off the Start index after a preview.
    fmSchemal->dbSchedule->setIndexName(QString());
}

void TfmqrPlanutskriftLista::qrPlanutskriftListaAfterPrint()
{
    // The same reset follows a printout.
    fmSchemal->dbSchedule->setIndexName(QString());
}
