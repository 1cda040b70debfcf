/*
 * Measures and lays out report text in hundredths of a millimetre. unitFont turns a point size
 * into a pixel size in those units, and textSize measures plain text with that font.
 * layOutRichText lays a document out on the fixed-resolution layoutDevice and records each line's
 * top, bottom and text in mm. ReportRichText::text then collects the lines that lie inside a
 * vertical slice, so a cut made between two recorded lines matches what is drawn.
 */
#include "platform/report/ReportMetrics.h"

#include "platform/richtext/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace ReportMetrics {

QFont unitFont(const QFont& font)
{
    QFont f = font;
    if (font.pointSizeF() > 0)
        f.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() / 72.0 * 25.4 * unitsPerMm))));
    return f;
}

QSizeF textSize(const QFont& font, const QString& text, double width, bool wrap)
{
    const QFontMetricsF fm(unitFont(font));
    const bool limited = width > 0 && wrap;
    // Without a width limit the box is 1e9 units wide, so lines break only at line breaks in the
    // text.
    const QRectF box(0, 0, limited ? width * unitsPerMm : 1e9, 1e9);
    const int flags = Qt::AlignLeft | Qt::AlignTop | (limited ? Qt::TextWordWrap : 0);
    // An empty string is measured as a space so that it still gets one line's height, while its
    // width is reported as 0.
    const QSizeF size = fm.boundingRect(box, flags, text.isEmpty() ? QStringLiteral(" ") : text).size();
    return QSizeF(text.isEmpty() ? 0 : size.width() / unitsPerMm, size.height() / unitsPerMm);
}

QPaintDevice* layoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // 100 units per mm gives 100000 dots per metre, which is 2540 dpi, so one dot of this
        // device is one unit.
        const int dotsPerMetre = int(std::lround(1000 * unitsPerMm));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

ReportRichText layOutRichText(const QByteArray& bytes, const QFont& baseFont, double width)
{
    ReportRichText out;
    out.document = std::make_shared<QTextDocument>();
    QTextDocument& doc = *out.document;
    // Lays the document out against the layout device's resolution rather than the screen's, so
    // line breaks and heights match the painter's unit scale.
    doc.documentLayout()->setPaintDevice(layoutDevice());
    doc.setDefaultFont(baseFont);
    doc.setDocumentMargin(0);
    if (Rtf::isRtf(bytes))
        Rtf::read(bytes, doc);
    else
        doc.setPlainText(QString::fromLatin1(bytes));
    // The width is given in units, so lines break where they will break when the document is drawn
    // at a 1/unitsPerMm scale.
    doc.setTextWidth(width * unitsPerMm);

    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        if (!lines)
            continue;
        // line.y() is measured from its own block, so the block's top is added to get the line's
        // position in the document.
        const double blockTop = layout->blockBoundingRect(block).top();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const double top = (blockTop + line.y()) / unitsPerMm;
            out.lines.append({top, top + line.height() / unitsPerMm,
                              block.text().mid(line.textStart(), line.textLength()).trimmed()});
        }
    }
    // An empty document has one empty line; it prints as nothing.
    if (doc.isEmpty())
        out.lines.clear();
    else
        out.height = doc.size().height() / unitsPerMm;
    return out;
}

} // namespace ReportMetrics

// The 1e-6 mm tolerance keeps a line whose edges fall exactly on from or to despite rounding; a
// line that straddles either edge is left out.
QString ReportRichText::text(double from, double to) const
{
    QStringList shown;
    for (const Line& line : lines) {
        if (line.top >= from - 1e-6 && line.bottom <= to + 1e-6)
            shown.append(line.text);
    }
    return shown.join(QLatin1Char('\n'));
}
