/*
 * Derives paper geometry in millimetres from the setup: the sheet size from Qt's standard page
 * sizes, swapped in landscape, the width between the margins, the width of one column, and a
 * margin-free QPageLayout for printers.
 */
#include "platform/report/ReportPageSetup.h"

#include <QMarginsF>
#include <QPageSize>

#include <algorithm>

namespace {

QPageSize pageSize(PaperSize paper)
{
    // Every value other than Letter maps to A4.
    return QPageSize(paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4);
}

} // namespace

QSizeF ReportPageSetup::paperSizeMm() const
{
    const QSizeF portrait = pageSize(paperSize).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

double ReportPageSetup::bandWidth() const
{
    return std::max(0.0, paperSizeMm().width() - leftMargin - rightMargin);
}

double ReportPageSetup::columnWidth() const
{
    const int n = std::max(1, columns);
    // Example: band width 190, 3 columns and a 5 mm space give (190 - 10) / 3 = 60 mm. A column
    // count below 1 counts as 1, and a negative result is clamped to 0.
    return std::max(0.0, (bandWidth() - (n - 1) * columnSpace) / n);
}

QPageLayout ReportPageSetup::pageLayout() const
{
    return QPageLayout(pageSize(paperSize), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
