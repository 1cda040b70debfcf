/*
 * Builds the data and the list report that the report tests run against. addEvent and addEvents
 * fill a project table row by row, rtfLines makes RTF documents for the document field, and
 * ListReport wires five bands and their controls to that table. The controls carry the object
 * names the tests look up in prepared pages. near and commandsOf help check the laid-out pages:
 * commandsOf gathers a named control's commands across all pages, each paired with its page
 * number.
 */
#pragma once

// A project table with events and a list-style report over it, as the plan reports build theirs:
// A4 portrait, margins 10/10/25/10, title 30.4, column header 6.6, detail 10.6 (name word-wrapped,
// document below it), summary 10.6 with the sum of Cost, page footer 10.6 with the page number.

#include "platform/core/Currency.h"
#include "platform/report/Report.h"
#include "platform/report/ReportGraphicControls.h"
#include "platform/report/ReportPreview.h"
#include "tests/report/CapturingPreviewer.h"
#include "platform/report/ReportTextControls.h"
#include "storage/ProjectTable.h"
#include "tests/table/tst_table_fixture.h"

#include <functional>

// Appends and posts one row. Document is set only for a non-empty value, so by default that field
// stays as the new row starts it.
inline void addEvent(Table& t, const QString& name, DateTime date, DateTime time, qint64 costUnits,
                     bool booked = false, bool paid = false, const QByteArray& document = {})
{
    t.append();
    t.fieldByName(ProjectTable::Event).setAsString(name);
    t.fieldByName(ProjectTable::StartDate).setAsDateTime(date);
    t.fieldByName(ProjectTable::StartTime).setAsDateTime(time);
    t.fieldByName(ProjectTable::Cost).setAsCurrency(Currency::fromUnits(costUnits));
    t.fieldByName(ProjectTable::Booked).setAsBoolean(booked);
    t.fieldByName(ProjectTable::Paid).setAsBoolean(paid);
    if (!document.isEmpty())
        t.fieldByName(ProjectTable::Document).setAsBytes(document);
    t.post();
}

// An RTF document of count paragraphs "<prefix> 1" ... "<prefix> count".
inline QByteArray rtfLines(int count, const QString& prefix)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 1; i <= count; ++i)
        rtf += prefix.toLatin1() + ' ' + QByteArray::number(i) + (i < count ? "\\par " : "");
    return rtf + "}";
}

// Names E01, E02, ... on consecutive days, costs 1.00, 2.00, ...
inline void addEvents(Table& t, int count)
{
    // The name is zero-padded to two digits, so 9 gives E09 and 10 gives E10. A cost of i * 10000
    // units makes event 3 cost 30000 units, which is 3.00.
    for (int i = 1; i <= count; ++i)
        addEvent(t, QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0')), day(2024, 5, 1) + i, at(9),
                 i * 10000);
}

struct ListReport
{
    // Declared first, so it exists before the band and control initialisers below, which pass its
    // address, or a band, as the parent.
    Report report;
    ReportBand* title = new ReportBand(ReportBand::Type::Title, &report);
    ReportBand* header = new ReportBand(ReportBand::Type::ColumnHeader, &report);
    ReportBand* detail = new ReportBand(ReportBand::Type::Detail, &report);
    ReportBand* summary = new ReportBand(ReportBand::Type::Summary, &report);
    ReportBand* footer = new ReportBand(ReportBand::Type::PageFooter, &report);
    ReportLabel* heading = new ReportLabel(title);
    ReportLabel* eventLabel = new ReportLabel(header);
    ReportDbText* name = new ReportDbText(detail);
    ReportDbText* booked = new ReportDbText(detail);
    ReportDbText* cost = new ReportDbText(detail);
    ReportDbRichText* document = new ReportDbRichText(detail);
    ReportExpr* sum = new ReportExpr(summary);
    ReportExpr* pageNumber = new ReportExpr(footer);

    explicit ListReport(Table* table)
    {
        report.setDataSet(table);
        // An empty table still lays out a page, with title, header, summary and footer but no
        // detail.
        report.setPrintIfEmpty(true);
        ReportPageSetup& page = report.page();
        page.leftMargin = 25;
        title->setObjectName(QStringLiteral("TitleBand"));
        title->setHeight(30.4);
        title->frame().bottom = true;
        header->setObjectName(QStringLiteral("QRBand1"));
        header->setHeight(6.6);
        detail->setObjectName(QStringLiteral("QRBand2"));
        detail->setHeight(10.6);
        summary->setObjectName(QStringLiteral("QRBand3"));
        summary->setHeight(10.6);
        summary->frame().top = true;
        summary->frame().style = Qt::DotLine;
        footer->setObjectName(QStringLiteral("QRBand4"));
        footer->setHeight(10.6);

        heading->setObjectName(QStringLiteral("QRLabel2"));
        heading->setCaption(QStringLiteral("Ferngrove"));
        heading->setFont(QFont(QStringLiteral("Arial"), 14, QFont::Bold));
        heading->setGeometry(0, 2.6, 30, 6);
        heading->setAlignment(Qt::AlignHCenter);
        heading->setAlignToBand(true);
        eventLabel->setObjectName(QStringLiteral("QRLabel4"));
        eventLabel->setCaption(QStringLiteral("Event"));
        eventLabel->setGeometry(70.6, 0.4, 20, 4.4);
        header->setFont(QFont(QStringLiteral("Arial"), 8, QFont::Normal, true));

        // Pages are searched by these object names, for example byName("qrdbHandelse") for the
        // event names.
        bind(name, QStringLiteral("qrdbHandelse"), ProjectTable::Event, 70.6, 0.4, 63.7, 4.4);
        name->setAutoSize(false);
        name->setAutoStretch(true);
        bind(booked, QStringLiteral("qrdbBooked"), ProjectTable::Booked, 134.1, 0.4, 11.0, 4.4);
        bind(cost, QStringLiteral("QRDBCost"), ProjectTable::Cost, 157.0, 0.4, 17.2, 4.4);
        document->setObjectName(QStringLiteral("QRDBRichText1"));
        document->setDataSet(table);
        document->setDataField(ProjectTable::Document);
        document->setGeometry(3.3, 5.5, 171.8, 2.2);

        sum->setObjectName(QStringLiteral("QRExpr1"));
        sum->setExpression(QStringLiteral("sum(Cost)"));
        sum->setGeometry(151.7, 3.5, 20, 4.4);
        pageNumber->setObjectName(QStringLiteral("QRSysData2"));
        pageNumber->setExpression(QStringLiteral("PAGENUMBER"));
        pageNumber->setGeometry(158.8, 3.5, 10, 4.4);
    }

    // Reads the data set from the report, so it must run after setDataSet, as it does in the
    // constructor.
    void bind(ReportDbText* control, const QString& objectName, const QString& field, double left, double top,
              double width, double height)
    {
        control->setObjectName(objectName);
        control->setDataSet(report.dataSet());
        control->setDataField(field);
        control->setGeometry(left, top, width, height);
    }
};

inline bool near(double a, double b, double tolerance = 0.01)
{
    // An inclusive absolute tolerance: near(10.0, 10.005) holds, near(10.0, 10.02) does not.
    return qAbs(a - b) <= tolerance;
}

// The commands of a control on every page, with the page number.
inline QList<std::pair<int, ReportCommand>> commandsOf(const QList<ReportPage>& pages, const QString& name)
{
    // Pairs come page by page and, within a page, in the order byName gives.
    QList<std::pair<int, ReportCommand>> out;
    for (const ReportPage& p : pages) {
        for (const ReportCommand& c : p.byName(name))
            out.append({p.number, c});
    }
    return out;
}
