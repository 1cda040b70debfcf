#pragma once

class QKeyEvent;

namespace EditKeys {

// Whether a key changes the text of an edit control (typing, deleting, cut, paste, undo);
// keys that only move the caret or the focus (arrows, Home, Tab) never do. In a multi-line
// control Return and Enter also change the text.
bool changesText(const QKeyEvent* event, bool multiLine);

} // namespace EditKeys
