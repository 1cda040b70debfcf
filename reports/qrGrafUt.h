#pragma once

#include <QObject>

class Chart;
class GanttSeries;
class Report;
class ReportBand;
class ReportChart;
class ReportImage;
class ReportLabel;
class ReportShape;
class ReportSysData;

// The plan graph report: the events the print-planning dialog selected as a Gantt chart on one
// landscape page, under a title band with the project, the range and the colour key. Never
// shown itself; the dialog previews or exports qrGrafUt.
class TfmqrGrafUt : public QObject
{
    Q_OBJECT
public:
    explicit TfmqrGrafUt(QObject* owner = nullptr);
    ~TfmqrGrafUt() override;

    Report* qrGrafUt;
    ReportBand* QRBand1; // title
    ReportImage* Logga;
    ReportLabel* QRLabel3; // the colour key: planned, booked, paid
    ReportLabel* QRLabel4;
    ReportLabel* QRLabel5;
    ReportLabel* QRLabel6; // the note about the empty time left out
    ReportLabel* qrlFrom;
    ReportLabel* QRLabel1;
    ReportLabel* qrlUrval;
    ReportShape* QRShape1;
    ReportLabel* qrlTom;
    ReportLabel* QRLabel2;
    ReportSysData* QRSysData1;
    ReportChart* QRChart1; // on the page itself, not in a band
    Chart* QRDBChart1;     // QRChart1's chart
    GanttSeries* Series1;  // its only series: one bar per selected event

    // Letter for the country "US", A4 otherwise; the logo from the projects folder when there
    // is one.
    void FormCreate();
    // Before every layout: the dialog's dates and the project name.
    void qrGrafUtBeforePrint();
    // Just before the chart goes on the page: the bars of the table's rows as they are now.
    void QRChart1Print();

private:
    void createTitleBand();
    void createChart();
};

// The graph report form while it exists; nullptr otherwise.
extern TfmqrGrafUt* fmqrGrafUt;
