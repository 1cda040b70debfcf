#pragma once

#include "platform/chart/Chart.h"
#include "platform/report/ReportControl.h"

#include <QImage>
#include <QString>

// A rich-text document from a blob field of the current row (RTF, read with platform/richtext;
// other bytes print as plain text), in its box's width. With autoStretch (the default) the box
// grows to the document's height; the layout continues a document that is longer than the
// rest of the page on the next page(s), cut between two lines.
class ReportDbRichText : public ReportControl, public ReportFieldBinding
{
    Q_OBJECT
public:
    using ReportControl::ReportControl;
    // The font of text the document does not format itself; else its band's, or the report's.
    std::optional<QFont> font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    bool autoStretch() const { return m_autoStretch; }
    void setAutoStretch(bool on) { m_autoStretch = on; }

    bool stretches() const override { return m_autoStretch; }
    QList<ReportCommand> render(const ReportRenderContext& context) override;

private:
    std::optional<QFont> m_font;
    bool m_autoStretch = true;
};

// A picture stretched into its box; prints nothing while it has none.
class ReportImage : public ReportControl
{
    Q_OBJECT
public:
    using ReportControl::ReportControl;
    QImage picture() const { return m_picture; }
    void setPicture(const QImage& picture) { m_picture = picture; }
    // Loads a picture file (BMP, PNG, JPEG, ...). Throws Exception naming the file when it
    // cannot be read as a picture; the picture in the box stays as it was.
    void loadFromFile(const QString& path);
    QList<ReportCommand> render(const ReportRenderContext& context) override;

private:
    QImage m_picture;
};

// A line (through the middle of its box) or a rectangle (its box's edges).
class ReportShape : public ReportControl
{
    Q_OBJECT
public:
    enum class Shape
    {
        HorizontalLine,
        VerticalLine,
        Rectangle,
    };
    using ReportControl::ReportControl;
    Shape shape() const { return m_shape; }
    void setShape(Shape shape) { m_shape = shape; }
    // Pen width in screen pixels (1/96 inch).
    double penWidth() const { return m_penWidth; }
    void setPenWidth(double pixels) { m_penWidth = pixels; }
    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }
    Qt::PenStyle penStyle() const { return m_penStyle; }
    void setPenStyle(Qt::PenStyle style) { m_penStyle = style; }
    QList<ReportCommand> render(const ReportRenderContext& context) override;

private:
    Shape m_shape = Shape::HorizontalLine;
    double m_penWidth = 1;
    QColor m_color = Qt::black;
    Qt::PenStyle m_penStyle = Qt::SolidLine;
};

// Holds a chart (platform/chart) and paints it in its box. Just before the chart goes on a page
// it emits printing(), where a handler fills the chart's series.
class ReportChart : public ReportControl
{
    Q_OBJECT
public:
    explicit ReportChart(QObject* parent);
    Chart& chart() { return *m_chart; }
    QList<ReportCommand> render(const ReportRenderContext& context) override;
    void placed(const ReportCommand& command, const QSizeF& paperSize) override;

signals:
    // paperRect: the whole paper, chartRect: the chart's box on it, in mm from the paper's top left.
    void printing(ReportChart* sender, const QRectF& paperRect, const QRectF& chartRect);

private:
    Chart* m_chart;
};
