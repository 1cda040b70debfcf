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

// The document report: the scheduling window's current event on a portrait page, its name as
// the title, its dates, cost and flags, and its rich-text document, which runs on over as many
// pages as it needs. Never shown itself; the document panel previews or exports qrEditor3.
class TfmqrEditor3 : public QObject
{
    Q_OBJECT
public:
    // Binds the field controls to the scheduling window's table (fmSchemal) and runs
    // FormCreate under the default error guard.
    explicit TfmqrEditor3(QObject* owner = nullptr);
    ~TfmqrEditor3() override;

    Report* qrEditor3;
    ReportBand* QRBand1; // title
    ReportImage* Logga;
    ReportLabel* QRLabel2;
    ReportLabel* QRLabel1;
    ReportDbText* qrdbStartDate;
    ReportDbText* qrdbStartTime;
    ReportDbText* qrdbStartDay;
    ReportLabel* QRLabel3;
    ReportDbText* qrdbEndDate;
    ReportDbText* qrdbEndTime;
    ReportLabel* qrlUtskrivet;
    ReportSysData* QRSysData2;
    ReportShape* PsQRShape1;
    ReportBand* QRBand2; // detail
    ReportLabel* QRLabel4;
    ReportDbText* QRDBCost;
    ReportLabel* qrlbBooked;
    ReportDbText* qrdbBooked;
    ReportLabel* qrlbPaid;
    ReportDbText* qrdbPaid;
    ReportDbRichText* QRDBRichText1;
    ReportBand* QRBand3; // page footer
    ReportShape* PsQRShape2;
    ReportLabel* qrlSida;
    ReportExpr* QRExpr1;

    // Letter for the country "US" (exactly), A4 otherwise; then the logo from the projects
    // folder when there is one. A logo that cannot be read throws after the paper is set.
    void FormCreate();
    // Before every layout: the title is the current event's name.
    void qrEditor3BeforePrint();

private:
    void createBands();
    void bindFields();
};

// The document report form most recently created, while it exists; nullptr otherwise.
extern TfmqrEditor3* fmqrEditor3;
