#pragma once

#include <QPageLayout>
#include <QSizeF>

enum class PaperSize
{
    A4,     // 210 x 297 mm
    Letter, // 215.9 x 279.4 mm
};

// The paper a report is laid out on, in millimetres.
struct ReportPageSetup
{
    PaperSize paperSize = PaperSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double topMargin = 10;
    double bottomMargin = 10;
    double leftMargin = 10;
    double rightMargin = 10;
    int columns = 1;        // detail bands flow down one column, then the next
    double columnSpace = 0; // between two columns

    // Width and height of the paper as it lies (landscape swaps them).
    QSizeF paperSizeMm() const;
    // Between the left and right margins: the width of title, header, summary and footer bands.
    double bandWidth() const;
    // The width of one column: the width of a detail band.
    double columnWidth() const;
    // The page layout a printer or PDF writer gets: this paper and orientation, no margins, so
    // the painter's origin is the paper's top left corner.
    QPageLayout pageLayout() const;
};
