#pragma once

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextListFormat>

#include <vector>

class QTextDocument;
class QTextList;

namespace Rtf {

// Paragraph properties as the reader collects them between \pard and \par.
struct ParagraphStyle
{
    Qt::Alignment alignment = Qt::AlignLeft;
    // A list paragraph: its style (ListStyleUndefined for none), nesting level from 0 and an id
    // that tells one list from the next (consecutive paragraphs with the same id share a list).
    QTextListFormat::Style listStyle = QTextListFormat::ListStyleUndefined;
    int listLevel = 0;
    int listId = 0;
};

// Writes the paragraphs the reader finds into a document, from its start, as one edit block
// that ends when the builder does (the document is laid out once, then).
class DocumentBuilder
{
public:
    explicit DocumentBuilder(QTextDocument& doc);
    ~DocumentBuilder();
    DocumentBuilder(const DocumentBuilder&) = delete;
    DocumentBuilder& operator=(const DocumentBuilder&) = delete;

    // Text of the paragraph being read, in one character format. Runs in equal formats make one.
    void addRun(QStringView text, const QTextCharFormat& format);
    bool paragraphIsEmpty() const { return m_runs.empty(); }
    bool hasParagraphs() const { return m_paragraphs > 0; }
    // Ends the paragraph being read with the given style.
    void endParagraph(const ParagraphStyle& style, const QTextCharFormat& markFormat);

private:
    // A run is the next `length` characters of m_text.
    struct Run
    {
        qsizetype length;
        QTextCharFormat format;
    };
    QTextCursor m_cursor;
    QString m_text;
    std::vector<Run> m_runs;
    int m_paragraphs = 0;
    QTextList* m_list = nullptr;
    int m_listId = 0;
    int m_listLevel = 0;
};

} // namespace Rtf
