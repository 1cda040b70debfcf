#pragma once

#include <QObject>

class Report;
class ReportBand;
class ReportDbRichText;
class ReportDbText;
class ReportExpr;
class ReportImage;
class ReportLabel;
class ReportShape;
class ReportSysData;

// The plan list report: the events the print-planning dialog selected, in order of start, one
// row each with its document below, and the sum of their costs. Never shown itself; the dialog
// previews or exports qrPlanutskriftLista.
class TfmqrPlanutskriftLista : public QObject
{
    Q_OBJECT
public:
    explicit TfmqrPlanutskriftLista(QObject* owner = nullptr);
    ~TfmqrPlanutskriftLista() override;

    Report* qrPlanutskriftLista;
    ReportBand* TitleBand;
    ReportImage* Logga;
    ReportLabel* QRLabel2;
    ReportLabel* qrlUrval;
    ReportLabel* qrlFrom;
    ReportShape* QRShape1;
    ReportLabel* qrlTom;
    ReportLabel* qrlUtskrivet;
    ReportSysData* QRSysData1;
    ReportBand* QRBand1; // column header
    ReportLabel* QRLabel1;
    ReportLabel* QRLabel3;
    ReportLabel* QRLabel4;
    ReportLabel* qrlbBooked;
    ReportLabel* QRLabel7;
    ReportLabel* QRLabel5;
    ReportBand* QRBand2; // detail
    ReportDbText* qrdbStartDay;
    ReportDbText* qrdbStartdatum;
    ReportDbText* qrdbStartTime;
    ReportDbText* qrdbSlutdatum;
    ReportDbText* qrdbSlutTime;
    ReportDbText* qrdbHandelse;
    ReportDbText* qrdbBooked;
    ReportDbText* qrdbPaid;
    ReportDbText* QRDBCost;
    ReportDbRichText* QRDBRichText1;
    ReportBand* QRBand3; // summary
    ReportLabel* QRLabel6;
    ReportExpr* QRExpr1;
    ReportBand* QRBand4; // page footer
    ReportSysData* QRSysData2;

    // Letter for the country "US", A4 otherwise; the logo from the projects folder when there
    // is one; the report and its field controls bound to the scheduling window's table.
    void FormCreate();
    // Before every layout: the table on its "Start" index, the dialog's dates, the project name.
    void qrPlanutskriftListaBeforePrint();
    // Per event: Booked and Paid in green when true, red when false.
    void QRBand2BeforePrint();
    // The table back on its primary index after a preview or a printout.
    void qrPlanutskriftListaAfterPreview();
    void qrPlanutskriftListaAfterPrint();

private:
    void createBands();
};

// The list report form while it exists; nullptr otherwise.
extern TfmqrPlanutskriftLista* fmqrPlanutskriftLista;
