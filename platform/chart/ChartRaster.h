#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QRgb>

class QPainter;

// Shortcuts for the densest views of a chart on a pixel device: many small drawings that share
// device pixels are put together in an image and drawn in one call. They apply only where
// wholePixels() holds; printers and PDF get every line and rectangle as it is.
namespace ChartRaster {

// True when the painter draws on a raster device through a whole-pixel translation, so that an
// image drawn at a local position lands exactly on the device pixels meant.
bool wholePixels(const QPainter& p);

// The device pixel row a horizontal one-pixel line at local height y falls on.
int deviceRow(const QPainter& p, double y);

// Draws the horizontal line from x1 to x2 at local height y with the painter's pen, within the
// local clip rectangle, once on each of the device rows given (ascending). The line is drawn by
// the painter's own engine once and copied to the other rows, so each row gets the pixels the
// line itself would give there. Requires wholePixels(p).
void drawLineOnRows(QPainter& p, double x1, double x2, double y, const QList<int>& rows, const QRectF& clip);

// Bars composited in an image the size of an area of device pixels and drawn in one call:
// each bar is its fill and then its outline, one pixel wide, blended over what lies below in
// the order added, as the painter would do with whole-pixel rectangles.
class BarLayer
{
public:
    explicit BarLayer(const QRect& deviceArea);

    // A rectangle in device pixels with its fill and outline colours (not premultiplied).
    void add(const QRectF& deviceRect, QRgb fill, QRgb outline);
    // Draws the layer at its device position. Requires wholePixels(p).
    void paint(QPainter& p) const;

private:
    void blend(int x1, int y1, int x2, int y2, QRgb premultiplied);

    QRect m_area;
    QImage m_image;
};

} // namespace ChartRaster
