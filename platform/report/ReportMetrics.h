#pragma once

#include "platform/report/ReportPage.h"

#include <QByteArray>
#include <QFont>
#include <QSizeF>
#include <QString>

class QPaintDevice;

// How text is measured and drawn on a page laid out in millimetres. Text is measured and drawn
// in hundredths of a millimetre with pixel-sized fonts, so its size is the same on every device
// (printer, preview, PDF) whatever that device's resolution.
namespace ReportMetrics {

constexpr double unitsPerMm = 100.0;
// The size of one screen pixel (1/96 inch) in mm: pen widths given in pixels use it.
constexpr double pixelMm = 25.4 / 96.0;

// The font with its point size turned into a pixel size in hundredths of a millimetre.
QFont unitFont(const QFont& font);
// The size (mm) text takes in font: in one line per line break when width <= 0, else wrapped
// at word boundaries within width (mm) when wrap is set.
QSizeF textSize(const QFont& font, const QString& text, double width, bool wrap);

// The device rich text is laid out on: 2540 dots per inch, a hundredth of a millimetre a dot.
QPaintDevice* layoutDevice();
// Lays out a document read from bytes (RTF, or else plain text) in baseFont at width mm.
ReportRichText layOutRichText(const QByteArray& bytes, const QFont& baseFont, double width);

} // namespace ReportMetrics
