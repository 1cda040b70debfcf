#pragma once

#include "platform/chart/ChartRaster.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QPainter>
#include <QStaticText>
#include <QTransform>

class Chart;
class ChartAxis;

// Draws a Chart into any QPainter and rectangle, and maps between values and positions in that
// rectangle's units. pixelSize is the size of one screen pixel in those units (1 on a widget,
// about 0.2646 on a page laid out in millimetres), so bar heights, lines and fonts scale with it.
// The painter keeps the measured row labels between paints, until the series or the font changes.
// Where rows lie closer than a device pixel, what would land on the same pixels is drawn once.
// On a pixel device the dense row labels and bars are kept as pictures between paints and drawn
// anew only when something they show or where they go has changed; printers and PDF always get
// every rectangle and text.
class ChartPainter
{
public:
    // Not const: asking the chart for label positions calls its next-label hook.
    explicit ChartPainter(Chart& chart);

    // Fixes where the chart goes and lays out the plot area for the chart's present state.
    void setGeometry(const QRectF& rect, double pixelSize = 1.0);
    QRectF rect() const { return m_rect; }
    double pixelSize() const { return m_pixelSize; }
    // The area inside the axes where bars are drawn (after setGeometry()).
    QRectF plotRect() const { return m_plot; }

    // setGeometry(rect, pixelSize), then draws background, walls, grid, bars and axis labels.
    void paint(QPainter& painter, const QRectF& rect, double pixelSize = 1.0);

    // Value <-> position through the bottom (x) and left (y) axes of the last layout.
    QPointF toPixel(double x, double y) const;
    double xValue(double px) const;
    double yValue(double py) const;
    // The bar under a position, or -1: of the bars hit, the one whose row line is nearest.
    int pointAt(QPointF pos) const;

    // Bars drawn by the last paint() (only bars that reach into the visible ranges are drawn).
    int barsDrawn() const { return m_barsDrawn; }

    // Colours a bar gets: its own colour with the series' transparency as alpha.
    static QColor barColor(quint32 colorRef, int transparencyPercent);

private:
    // Row labels of a text axis as last measured: per point its width and its laid-out text.
    struct RowLabels
    {
        bool measured = false;
        quint64 revision = 0; // the series' revision they were measured for
        QFont font;
        QList<double> widths;
        QList<QStaticText> texts;       // laid out when first drawn
        QList<bool> plain;              // without breaks or tabs, so drawn from the laid-out text
        QHash<QString, double> widthOf; // by text, so that refilling the series measures nothing new
        // Each text as drawn once into a small image, to be stamped on a kept picture of the
        // labels wherever it lands with the same part of a pixel across.
        struct Stamp
        {
            double fractionX = -1;
            QImage image; // cropped to the drawn pixels
            QPoint offset; // of the image from the whole pixel left of the text and its row
        };
        QList<Stamp> stamps;
        QHash<QString, qsizetype> stampOf; // index in stamps by text
        QList<qsizetype> stampAt;          // per point, its text's index in stamps, or -1
        void clearStamps();
        double ascent = 0; // of the font, for the row a text's baseline falls on
        QPainter::RenderHints stampHints;
    };

    // What a kept picture was drawn for; it is drawn again only while this stays the same.
    struct RowLabelsKey
    {
        quint64 revision = 0;
        QFont font;
        double lo = 0, hi = 0; // the left axis's range
        bool inverted = false;
        QRectF plotPx;
        double height = 0; // of the whole chart
        QTransform device;
        QPainter::RenderHints hints;
        bool operator==(const RowLabelsKey&) const = default;
    };
    struct BarsKey
    {
        quint64 revision = 0;
        int transparency = 0;
        int barHalfHeight = 0;
        double xLo = 0, xHi = 0, yLo = 0, yHi = 0;
        bool xInverted = false, yInverted = false;
        QRectF plotPx;
        QRect deviceArea;
        bool operator==(const BarsKey&) const = default;
    };
    struct RowLinesKey
    {
        QList<int> deviceRows; // that get a line
        double firstY = 0;     // where the first line lies within its row, when that matters
        QList<double> columns; // where the bottom axis's lines drawn in the picture lie
        QRectF plotPx;
        QTransform device;
        QPainter::RenderHints hints;
        bool operator==(const RowLinesKey&) const = default;
    };
    template<typename Key, typename Layer>
    struct Kept
    {
        Key key;
        Layer layer;
        int count = 0; // of things drawn into it

        // Draws the kept layer through p, after drawing it anew with draw(old layer) when it was
        // drawn for something else than now; draw may take the old layer's memory.
        template<typename Draw>
        void paint(QPainter& p, const Key& now, Draw draw)
        {
            if (layer.isNull() || !(key == now)) {
                layer = draw(std::move(layer));
                key = now;
            }
            layer.paint(p);
        }
    };

    void layout();
    const QList<double>& labelWidths(const QFont& font);
    QList<int> rowsInView() const; // points whose row lies within the left axis's range
    void paintWalls(QPainter& p) const;
    void paintGrid(QPainter& p);
    // Draws the bottom axis's lines at columns into a kept picture of the row lines.
    void paintRowLines(QPainter& p, const QList<double>& columns);
    bool keepsRowLines(const QPainter& p) const; // the row lines as a kept picture
    void paintBars(QPainter& p);
    int drawBars(QPainter& p, int first, int last, ChartRaster::BarLayer* layer) const;
    void paintBottomLabels(QPainter& p);
    void paintLeftLabels(QPainter& p);
    void drawValueLabels(QPainter& p, const QFont& font) const;
    // With stampOn: p draws on that kept picture through a whole-pixel translation, and the plain
    // labels are put there as images of their texts kept between paints.
    void drawTextLabels(QPainter& p, const QFont& font, ChartRaster::Layer* stampOn = nullptr);
    void drawTick(QPainter& p, double yc) const;
    void drawRowLabel(QPainter& p, int i, double yc, double right, double height,
                      ChartRaster::Layer* stampOn);
    void stampRowLabel(QPainter& p, int i, QPointF topLeft, ChartRaster::Layer& on);
    const QStaticText& laidOutLabel(int i); // laid out on first use
    // Value -> local pixel along one axis, taken from the axis and the plot once.
    struct AxisMap
    {
        double lo = 0, range = 1;
        double start = 0, length = 0; // the pixel lo maps to, and the way to hi (negative: backwards)
        double operator()(double value) const { return start + (value - lo) / range * length; }
    };
    AxisMap xMap() const;
    AxisMap yMap() const;
    QRectF barRect(int i) const; // in local pixels
    QRectF barRect(int i, const AxisMap& x, const AxisMap& y) const;
    double mapX(double value) const { return xMap()(value); }
    double mapY(double value) const { return yMap()(value); }

    Chart& m_chart;
    QRectF m_rect;
    QRectF m_plot;   // in the caller's units
    QRectF m_plotPx; // in pixels from the rectangle's top left
    double m_pixelSize = 1.0;
    double m_depth = 0.0;
    int m_barsDrawn = 0;
    QList<int> m_rows; // rowsInView() at the last layout, for row labels
    RowLabels m_labels;
    // Widths of the bottom axis's label texts in valueFont, measured once each.
    QFont m_valueFont;
    QHash<QString, double> m_valueWidths;
    Kept<RowLabelsKey, ChartRaster::Layer> m_keptLabels;
    Kept<RowLinesKey, ChartRaster::Layer> m_keptRowLines;
    Kept<BarsKey, ChartRaster::BarLayer> m_keptBars;
};
