#include "platform/richtext/RtfDocumentBuilder.h"

#include <QTextDocument>
#include <QTextList>

namespace Rtf {

DocumentBuilder::DocumentBuilder(QTextDocument& doc) : m_cursor(&doc) {}

void DocumentBuilder::addRun(const QString& text, const QTextCharFormat& format)
{
    if (text.isEmpty())
        return;
    if (!m_runs.isEmpty() && m_runs.last().format == format)
        m_runs.last().text += text;
    else
        m_runs.append({text, format});
}

void DocumentBuilder::endParagraph(const ParagraphStyle& style, const QTextCharFormat& markFormat)
{
    QTextBlockFormat block;
    block.setAlignment(style.alignment);
    // The document starts with one empty block: the first paragraph takes it over.
    if (m_paragraphs == 0) {
        m_cursor.setBlockFormat(block);
        m_cursor.setBlockCharFormat(markFormat);
    } else {
        m_cursor.insertBlock(block, markFormat);
    }
    ++m_paragraphs;
    for (const Run& run : std::as_const(m_runs))
        m_cursor.insertText(run.text, run.format);
    m_runs.clear();

    if (style.listStyle == QTextListFormat::ListStyleUndefined) {
        m_list = nullptr;
        return;
    }
    if (m_list != nullptr && m_listId == style.listId && m_listLevel == style.listLevel &&
        m_list->format().style() == style.listStyle) {
        m_list->add(m_cursor.block());
        return;
    }
    QTextListFormat list;
    list.setStyle(style.listStyle);
    list.setIndent(style.listLevel + 1);
    m_list = m_cursor.createList(list);
    m_listId = style.listId;
    m_listLevel = style.listLevel;
}

} // namespace Rtf
