#include "platform/richtext/RtfDocumentBuilder.h"

#include <QTextDocument>
#include <QTextList>

namespace Rtf {

DocumentBuilder::DocumentBuilder(QTextDocument& doc) : m_cursor(&doc)
{
    m_cursor.beginEditBlock();
}

DocumentBuilder::~DocumentBuilder()
{
    m_cursor.endEditBlock();
}

void DocumentBuilder::addRun(QStringView text, const QTextCharFormat& format)
{
    if (text.isEmpty())
        return;
    m_text.append(text);
    // The reader hands over one shared format per character state, so this is mostly a pointer
    // comparison.
    if (!m_runs.empty() && m_runs.back().format == format)
        m_runs.back().length += text.size();
    else
        m_runs.push_back({text.size(), format});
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
    if (m_runs.size() == 1) {
        m_cursor.insertText(m_text, m_runs.front().format);
    } else {
        qsizetype start = 0;
        for (const Run& run : m_runs) {
            m_cursor.insertText(m_text.sliced(start, run.length), run.format);
            start += run.length;
        }
    }
    m_text.resize(0); // keeps its capacity for the next paragraph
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
