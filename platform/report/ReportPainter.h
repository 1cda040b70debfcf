#pragma once

#include "platform/report/ReportPage.h"

#include <QList>

class QPagedPaintDevice;
class QPainter;
class ReportProgress;

namespace ReportPainter {

// Paints a page; the painter's units are millimetres from the paper's top left corner.
void paintPage(QPainter& painter, const ReportPage& page);
// Paints the pages into a printer or PDF writer whose page is the paper and whose origin is
// the paper's corner, one device page a page (a blank one when there are none). Throws
// Exception when the device cannot be painted on.
void paintPages(QPagedPaintDevice& device, const QList<ReportPage>& pages, ReportProgress* progress);

} // namespace ReportPainter
