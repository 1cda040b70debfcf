#pragma once

#include "platform/report/ReportBand.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPage.h"

#include <QList>

#include <optional>

class Report;
class ReportProgress;

// One layout of a report into pages (the rules: README.md). Used by Report.
class ReportLayout
{
public:
    ReportLayout(Report& report, ReportProgress* progress);
    // The pages, or nothing when a report beforePrint handler said no.
    std::optional<QList<ReportPage>> run();

private:
    // What one control prints in a band; commands are placed from the item's top left corner
    // (x from the band's left edge).
    struct Item
    {
        ReportControl* control = nullptr;
        QList<ReportCommand> commands;
        double top = 0; // mm from the band's top, after stretching controls above pushed it down
        double height = 0;
        bool splittable = false; // rich text, which may be cut between two lines
    };
    // One printing of a band, before it is put on a page.
    struct Content
    {
        ReportBand* band = nullptr;
        double height = 0;
        QList<Item> items;
        bool first = true; // the first part of a band cut over pages
        bool last = true;
    };

    bool detailArea(const ReportBand* band) const { return band->type() == ReportBand::Type::Detail; }
    double bandWidth(const ReportBand* band) const;
    double bodyBottom() const;
    ReportRenderContext context(const ReportBand* band) const;
    static bool fire(ReportBand* band);

    Content render(ReportBand* band) const;
    // Fires the band's beforePrint, then renders and places it; false when it was left out.
    bool print(ReportBand* band);
    void place(Content content);
    // Cuts content at mm from its top: what lies above goes to head, content keeps the rest
    // moved up. Without force a control that is not rich text is never cut: the cut moves
    // above it. False when nothing would go to head.
    static bool split(Content& content, double at, bool force, Content& head);
    void commit(const Content& content, double x, double y);
    void commitCommand(ReportCommand c, double x, double y, ReportControl* control);

    void startPage();
    void finishPage();
    void breakColumnOrPage(const ReportBand* band);

    Report& m_report;
    ReportProgress* m_progress;
    QList<ReportPage> m_pages;
    double m_y = 0;         // where the next band goes, mm from the paper's top
    double m_columnTop = 0; // where the detail area of this page starts
    double m_lowest = 0;    // the lowest bottom of the detail area of this page
    int m_column = 0;
};
