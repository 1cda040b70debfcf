// RichEdit: the selection's character and paragraph attributes as whole values.

#include "RichEdit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

// Only disc, circle and square lists count as bullets. Numbered or lettered lists report
// ParaNumbering::None.
bool isBullet(const QTextList* list)
{
    if (list == nullptr)
        return false;
    const QTextListFormat::Style s = list->format().style();
    return s == QTextListFormat::ListDisc || s == QTextListFormat::ListCircle || s == QTextListFormat::ListSquare;
}

// Sets all four attributes explicitly, so merging a style with a flag off removes that attribute.
// For example, Bold off sets the weight to Normal.
QTextCharFormat styleFormat(FontStyles style)
{
    QTextCharFormat f;
    f.setFontWeight(style.testFlag(FontStyle::Bold) ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style.testFlag(FontStyle::Italic));
    f.setFontUnderline(style.testFlag(FontStyle::Underline));
    f.setFontStrikeOut(style.testFlag(FontStyle::StrikeOut));
    return f;
}

// Calls fn for every block that the range [start, end] touches.
template <typename Fn>
void forEachBlock(const QTextDocument* doc, int start, int end, Fn fn)
{
    // Starts at the block holding start. A block that begins exactly at end is still included,
    // because the test is <= end.
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() <= end; b = b.next())
        fn(b);
}

} // namespace

RichEdit::RichEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
}

FontStyles RichEdit::styleOf(const QTextCharFormat& f)
{
    FontStyles s;
    // Any weight of Bold or heavier counts as bold.
    s.setFlag(FontStyle::Bold, f.fontWeight() >= QFont::Bold);
    s.setFlag(FontStyle::Italic, f.fontItalic());
    s.setFlag(FontStyle::Underline, f.fontUnderline());
    s.setFlag(FontStyle::StrikeOut, f.fontStrikeOut());
    return s;
}

TextAttributes RichEdit::selAttributes() const
{
    const QTextCursor cursor = textCursor();
    // Without a selection this is the format at the caret, which comes from the character before
    // it.
    QTextCharFormat first = cursor.charFormat();
    FontStyles style = styleOf(first);
    if (cursor.hasSelection()) {
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        QTextCursor atFirst(document());
        // Moving to start + 1 makes charFormat read the first selected character instead of the
        // one before the selection.
        atFirst.setPosition(start + 1); // the format of the character before the position
        first = atFirst.charFormat();
        style = styleOf(first);
        // The style is intersected over every fragment the selection overlaps. A flag survives
        // only if all selected text has it, so a half-bold selection reports not bold.
        forEachBlock(document(), start, end, [&](const QTextBlock& b) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                // Fragments that only touch the selection's edges are left out of the
                // intersection.
                if (frag.position() < end && frag.position() + frag.length() > start)
                    style &= styleOf(frag.charFormat());
            }
        });
    }
    const QFont base = document()->defaultFont();
    TextAttributes a;
    const QStringList families = first.fontFamilies().toStringList();
    // No family set in the format means the document's default family.
    a.name = families.isEmpty() || families.constFirst().isEmpty() ? base.family() : families.constFirst();
    // No foreground brush, or NoBrush, reports black.
    a.color = first.hasProperty(QTextFormat::ForegroundBrush) && first.foreground().style() != Qt::NoBrush
                  ? first.foreground().color()
                  : QColor(Qt::black);
    a.style = style;
    // A point size of 0 means unset and falls back to the document default. qRound then turns 10.5
    // into 11.
    const double points = first.fontPointSize() > 0 ? first.fontPointSize() : base.pointSizeF();
    a.size = qRound(points);
    return a;
}

void RichEdit::setSelAttributes(const TextAttributes& attributes)
{
    QTextCharFormat f = styleFormat(attributes.style);
    f.setFontFamilies({attributes.name});
    f.setForeground(attributes.color);
    // A size of 0 or less leaves each character's size as it is.
    if (attributes.size > 0)
        f.setFontPointSize(attributes.size);
    mergeSelection(f);
}

void RichEdit::setSelStyle(FontStyles style)
{
    mergeSelection(styleFormat(style));
}

void RichEdit::mergeSelection(const QTextCharFormat& format)
{
    // With a selection the format goes onto it; without one it becomes the caret's format,
    // which the next typed text takes.
    mergeCurrentCharFormat(format);
}

Qt::Alignment RichEdit::paraAlignment() const
{
    // Only the paragraph holding the selection start decides.
    const QTextBlock b = document()->findBlock(textCursor().selectionStart());
    const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (a & Qt::AlignRight)
        return Qt::AlignRight;
    // Anything that is neither centred nor right-aligned, justify included, reports left.
    return Qt::AlignLeft;
}

void RichEdit::setParaAlignment(Qt::Alignment alignment)
{
    QTextBlockFormat f;
    f.setAlignment(alignment & Qt::AlignHorizontal_Mask);
    QTextCursor cursor = textCursor();
    cursor.mergeBlockFormat(f);
    setTextCursor(cursor);
}

ParaNumbering RichEdit::paraNumbering() const
{
    const QTextBlock b = document()->findBlock(textCursor().selectionStart());
    return isBullet(b.textList()) ? ParaNumbering::Bullet : ParaNumbering::None;
}

void RichEdit::setParaNumbering(ParaNumbering numbering)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // One edit block, so a single undo reverts both leaving the lists and making the new list.
    cursor.beginEditBlock();
    // Every touched paragraph leaves the list it is in, so that bullets replace numbering and
    // "none" leaves no paragraph half in a list.
    forEachBlock(document(), start, end, [](const QTextBlock& b) {
        if (QTextList* list = b.textList()) {
            // remove() takes the block out of the list but leaves its indent, which is reset just
            // below.
            list->remove(b);
            QTextCursor c(b);
            QTextBlockFormat f = b.blockFormat();
            f.setIndent(0);
            c.setBlockFormat(f);
        }
    });
    if (numbering == ParaNumbering::Bullet) {
        QTextListFormat list;
        list.setStyle(QTextListFormat::ListDisc);
        list.setIndent(1);
        // createList covers the paragraphs of the cursor's selection, putting all of them in one
        // new list.
        cursor.createList(list);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
}
