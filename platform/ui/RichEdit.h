#pragma once

#include "platform/ui/TextAttributes.h"

#include <QTextEdit>

enum class ParaNumbering
{
    None,
    Bullet,
};

// A rich-text editor whose selection has character attributes (font name, colour, style set,
// size) and paragraph attributes (alignment, numbering), each read and written as a whole.
// With no text selected the character attributes are those at the caret: writing them gives
// the text typed next. Paragraph attributes act on every paragraph the selection touches.
class RichEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichEdit(QWidget* parent = nullptr);

    // The style set of one character format.
    static FontStyles styleOf(const QTextCharFormat& format);

    // A style member counts when every character of the selection has it; the name, colour
    // and size are those of the selection's first character.
    TextAttributes selAttributes() const;
    void setSelAttributes(const TextAttributes& attributes);
    FontStyles selStyle() const { return selAttributes().style; }
    // Writes the whole set: members not in style are taken off the selection.
    void setSelStyle(FontStyles style);

    // The first selected paragraph's alignment (left, centre or right).
    Qt::Alignment paraAlignment() const;
    void setParaAlignment(Qt::Alignment alignment);
    // Bullet when the first selected paragraph is a bullet item.
    ParaNumbering paraNumbering() const;
    void setParaNumbering(ParaNumbering numbering);

private:
    void mergeSelection(const QTextCharFormat& format);
};
