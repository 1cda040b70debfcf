/*
 * Turns controls into drawing commands: the base builds a command carrying the control's object
 * name and nominal box, and ReportText fills in text, font and flags, then resizes and moves the
 * box from its measured text. ReportFieldBinding resolves the field a data-aware control prints.
 */
#include "platform/report/ReportControl.h"

#include "platform/report/ReportMetrics.h"
#include "platform/table/Table.h"

ReportControl::ReportControl(QObject* parent) : QObject(parent) {}

void ReportControl::setGeometry(double left, double top, double width, double height)
{
    m_geometry = QRectF(left, top, width, height);
}

void ReportControl::placed(const ReportCommand&, const QSizeF&) {}

ReportCommand ReportControl::command(ReportCommand::Kind kind) const
{
    ReportCommand c;
    c.kind = kind;
    c.name = objectName();
    c.rect = m_geometry;
    return c;
}

QList<ReportCommand> ReportText::render(const ReportRenderContext& context)
{
    ReportCommand c = command(ReportCommand::Kind::Text);
    c.text = printedText(context);
    c.font = m_font.value_or(context.font);
    c.color = m_fontColor;
    // Wrapping applies only to a fixed-width box; an autosized box is measured with width 0, so
    // its lines come only from line breaks in the text.
    const bool wrap = m_wordWrap && !m_autoSize;
    c.flags = int(m_alignment) | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0);

    const QRectF box = geometry();
    const QSizeF size = ReportMetrics::textSize(c.font, c.text, m_autoSize ? 0 : box.width(), wrap);
    if (m_autoSize) {
        c.rect.setWidth(size.width());
        if (m_alignment & Qt::AlignRight)
            c.rect.moveRight(box.right());
        else if (m_alignment & Qt::AlignHCenter)
            c.rect.moveCenter(QPointF(box.center().x(), c.rect.center().y()));
    }
    if (stretches())
        c.rect.setHeight(std::max(box.height(), size.height()));
    // Band alignment runs after the autosize placement and overrides its horizontal position; e.g.
    // a right-aligned 30 mm box on a 190 mm band ends with its left edge at 160 mm.
    if (m_alignToBand) {
        if (m_alignment & Qt::AlignRight)
            c.rect.moveRight(context.bandWidth);
        else if (m_alignment & Qt::AlignHCenter)
            c.rect.moveLeft((context.bandWidth - c.rect.width()) / 2);
        else
            c.rect.moveLeft(0);
    }
    return {c};
}

const Field* ReportFieldBinding::boundField() const
{
    if (!m_dataSet || !m_dataSet->active())
        return nullptr;
    return &m_dataSet->fieldByName(m_dataField);
}
