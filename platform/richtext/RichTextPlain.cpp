/*
 * Flattens a QTextDocument into plain text, one line per block joined with newlines, with list
 * items prefixed by a bullet or by their number.
 */
#include "platform/richtext/RichTextPlain.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace RichText {

QString plainText(const QTextDocument& doc)
{
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString line;
        if (const QTextList* list = b.textList()) {
            switch (list->format().style()) {
            case QTextListFormat::ListDisc:
            case QTextListFormat::ListCircle:
            case QTextListFormat::ListSquare: line = QStringLiteral("\u2022 "); break;
            // itemNumber counts from zero, so the first item prints "1. "; every list style other
            // than disc, circle or square gets an arabic number.
            default: line = QString::number(list->itemNumber(b) + 1) + QStringLiteral(". "); break;
            }
        }
        line += b.text();
        // Line separators inside a block are turned into newlines, so soft breaks come out as line
        // breaks too.
        line.replace(QChar::LineSeparator, u'\n');
        lines.append(line);
    }
    return lines.join(u'\n');
}

} // namespace RichText
