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

// The device pixel row a horizontal one-pixel line at local height y falls on, for the painter
// or for its device transform.
int deviceRow(const QPainter& p, double y);
int deviceRow(const QTransform& device, double y);

class Layer;

// The horizontal line from x1 to x2 at local height y with the painter's pen, within the local
// clip rectangle, once on each of the device rows given (ascending, at least one), as a layer to
// draw through p. The line is drawn by the painter's own engine once and copied to the other
// rows, so each row gets the pixels the line itself would give there. The layer covers at least
// the device area within. Requires wholePixels(p).
Layer lineOnRows(const QPainter& p, double x1, double x2, double y, const QList<int>& rows,
                 const QRectF& clip, const QRect& within = QRect());

// An image over an area of device pixels, transparent at first, drawn at its device position in
// one call. What is drawn into it and then drawn through a painter lands where drawing through
// that painter would have put it.
class Layer
{
public:
    Layer() = default;
    explicit Layer(const QRect& deviceArea);
    // Over deviceArea, transparent, in the image of recycled when that has the same size: a
    // picture drawn anew every frame then takes no fresh memory.
    Layer(const QRect& deviceArea, Layer&& recycled);
    // The layer over the device pixels that the local rectangle touches in p, in recycled's
    // image when that fits.
    Layer(const QPainter& p, const QRectF& localArea, Layer&& recycled);

    bool isNull() const { return m_image.isNull(); }
    QRect area() const { return m_area; }
    // Opens into on the image with p's local coordinates and render hints.
    void begin(QPainter& into, const QPainter& p);
    // Copies the device row from onto each of the device rows given (all within the area).
    void copyRow(int from, const QList<int>& rows);
    // Blends a premultiplied image over the layer with its top left at a device pixel, as a
    // painter without clipping draws it there, cut at the layer's edges.
    void blendImage(QPoint devicePos, const QImage& image);
    // Draws the layer at its device position. Requires wholePixels(p).
    void paint(QPainter& p) const;

protected:
    QRect m_area;
    QImage m_image;
};

// Bars composited in a layer: each bar is its fill and then its outline, one pixel wide, blended
// over what lies below in the order added, as the painter would do with whole-pixel rectangles.
// Only the parts of the image bars were drawn on are drawn through the painter and cleared for
// reuse, band of rows by band of rows: a whole plan's bars run down the plot as a diagonal.
class BarLayer : public Layer
{
public:
    BarLayer() = default;
    explicit BarLayer(const QRect& deviceArea);
    // Over deviceArea, transparent, in the image of recycled when that has the same size.
    BarLayer(const QRect& deviceArea, BarLayer&& recycled);

    // A rectangle in device pixels with its fill and outline colours (not premultiplied).
    void add(const QRectF& deviceRect, QRgb fill, QRgb outline);
    // Draws the parts drawn on at their device position. Requires wholePixels(p).
    void paint(QPainter& p) const;

private:
    static constexpr int kBandRows = 16;
    struct Span
    {
        int left = 0, right = -1; // in image columns, inclusive; empty while right < left
    };
    void touch(int x1, int y1, int x2, int y2);
    QList<Span> m_bands; // per kBandRows image rows, the columns drawn on
};

} // namespace ChartRaster
