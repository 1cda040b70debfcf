/*
 * Renders the non-text controls into ReportCommands: a rich-text document laid out to its box
 * width from a bound field's bytes, a picture, lines or a rectangle, and a chart. Each render
 * starts from the control's nominal box, which layout later moves onto the page. ReportChart alone
 * overrides placed, to emit printing once its command has a position on the page.
 */
#include "platform/report/ReportGraphicControls.h"

#include "platform/core/Exception.h"
#include "platform/report/ReportMetrics.h"
#include "platform/table/Table.h"

#include <QImageReader>

QList<ReportCommand> ReportDbRichText::render(const ReportRenderContext& context)
{
    const Field* field = boundField();
    // With no table or a closed one, the document is laid out from empty bytes.
    const QByteArray bytes = field ? field->asBytes() : QByteArray();
    ReportCommand c = command(ReportCommand::Kind::RichText);
    auto text = std::make_shared<ReportRichText>(
        ReportMetrics::layOutRichText(bytes, m_font.value_or(context.font), c.rect.width()));
    if (m_autoStretch)
        c.rect.setHeight(std::max(c.rect.height(), text->height));
    // The command's text covers the document from its top down to the box height; layout re-cuts
    // text and docTop when it splits the document over pages.
    c.text = text->text(0, c.rect.height());
    c.richText = std::move(text);
    return {c};
}

void ReportImage::loadFromFile(const QString& path)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        throw Exception(QStringLiteral("Cannot load the picture '%1': %2").arg(path, reader.errorString()));
    m_picture = std::move(image);
}

QList<ReportCommand> ReportImage::render(const ReportRenderContext&)
{
    if (m_picture.isNull())
        return {};
    ReportCommand c = command(ReportCommand::Kind::Image);
    c.image = m_picture;
    return {c};
}

QList<ReportCommand> ReportShape::render(const ReportRenderContext&)
{
    ReportCommand c = command(ReportCommand::Kind::Line);
    // The pen width is converted from screen pixels to millimetres through ReportMetrics::pixelMm.
    c.penWidth = m_penWidth * ReportMetrics::pixelMm;
    c.color = m_color;
    c.penStyle = m_penStyle;
    const QRectF r = geometry();
    switch (m_shape) {
    case Shape::HorizontalLine:
        c.line = QLineF(r.left(), r.center().y(), r.right(), r.center().y());
        return {c};
    case Shape::VerticalLine:
        c.line = QLineF(r.center().x(), r.top(), r.center().x(), r.bottom());
        return {c};
    case Shape::Rectangle:
        break;
    }
    QList<ReportCommand> sides;
    const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    // A rectangle becomes four line commands, each from corner i to the next, the last wrapping
    // from bottom left back to top left.
    for (int i = 0; i < 4; ++i) {
        c.line = QLineF(corners[i], corners[(i + 1) % 4]);
        sides.append(c);
    }
    return sides;
}

ReportChart::ReportChart(QObject* parent) : ReportControl(parent), m_chart(new Chart(this)) {}

QList<ReportCommand> ReportChart::render(const ReportRenderContext&)
{
    ReportCommand c = command(ReportCommand::Kind::Chart);
    c.chart = m_chart;
    return {c};
}

void ReportChart::placed(const ReportCommand& command, const QSizeF& paperSize)
{
    emit printing(this, QRectF(QPointF(0, 0), paperSize), command.rect);
}
