/*
 * Decides whether a key press would alter an edit control's text: a platform editing shortcut,
 * plain Backspace or Delete, Return or Enter in a multi-line control, or a key that types a
 * character, with Ctrl and Ctrl+Shift chords left out.
 */
#include "EditKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace EditKeys {

bool changesText(const QKeyEvent* event, bool multiLine)
{
    // These are matched through the platform's own bindings, so whatever chord pastes or undoes on
    // the running platform counts.
    static const QKeySequence::StandardKey editingKeys[] = {
        QKeySequence::Paste,
        QKeySequence::Cut,
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::Delete,
        QKeySequence::Backspace,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine,
    };
    for (QKeySequence::StandardKey k : editingKeys)
        if (event->matches(k))
            return true;
    // Catches Backspace and Delete with modifiers that no standard binding covers, such as
    // Shift+Delete.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    if (multiLine && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        return true;
    // Text input as the edit controls take it: Ctrl and Ctrl+Shift chords type nothing (AltGr does).
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const QChar c = text.at(0);
    // Format characters count even under Ctrl+Shift, because this check runs before the modifier
    // test.
    if (c.category() == QChar::Other_Format)
        return true;
    if (mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    // A high surrogate is the first half of a character outside the basic plane, such as an emoji.
    return c.isPrint() || c.category() == QChar::Other_PrivateUse || c.isHighSurrogate();
}

} // namespace EditKeys
