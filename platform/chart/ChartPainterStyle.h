#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class ChartAxis;

// The look of a chart as ChartPainter draws it, shared by the files that draw its parts.
// Sizes are in screen pixels.
namespace ChartPainterStyle {

constexpr double borderWidth = 2;  // the frame around the chart
constexpr double depthPercent = 2; // the 3-D depth, as a part of the smaller side of the chart
constexpr double tickLength = 4;
constexpr double labelGap = 2;
constexpr double maxLeftLabelPart = 0.4; // left labels never take more of the width than this
inline const QColor wallShadow(0xd8, 0xd8, 0xd8);
inline const QColor gridColor(0xc8, 0xc8, 0xc8);
inline const QColor axisColor(0x40, 0x40, 0x40);
// From this many grid rows on, the rows' line is drawn once and copied (on pixel devices).
constexpr int manyGridRows = 32;
// Of labels that fill the same box on the same device row, this many are drawn: their glyphs
// differ, but rows that close also overlap the boxes of a dozen rows around, and two per box
// already give the column the ink that every label would.
constexpr int labelsPerBox = 2;
// Bars are composited in an image when there are more of them than this and than device rows.
constexpr int manyBars = 1000;
// Row labels are kept as a picture between paints when more rows than this are in view.
constexpr int manyLabels = 100;

// The axis's label font in pixels: point sizes are taken at 96 pixels per inch on every device.
QFont pixelFont(const ChartAxis& axis);
// A value label's text: a number, or a date in the axis's format (empty outside the calendar).
QString valueText(const ChartAxis& axis, double value);

} // namespace ChartPainterStyle
