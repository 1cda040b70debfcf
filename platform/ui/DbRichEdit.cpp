// DbRichEdit: a rich-text editor that follows the current row and writes its document as RTF.

#include "DbRichEdit.h"

#include "EditKeys.h"

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/table/Table.h"

#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextDocument>

DbRichEdit::DbRichEdit(QWidget* parent) : RichEdit(parent)
{
    setReadOnly(true);
    // Changes of text or formatting that no handler below saw (the context menu's paste or
    // undo, a drop) still make the row edited, or are undone when it cannot be.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { documentChangedByUser(); });
}

void DbRichEdit::updateData()
{
    if (!m_modified)
        return;
    Field* f = field();
    if (!f)
        return;
    const QByteArray rtf = Rtf::write(*document());
    f->setAsBytes(rtf);
    m_shownBytes = rtf;
    m_modified = false;
}

void DbRichEdit::reload()
{
    const Field* f = field();
    setReadOnly(!f);
    const QByteArray bytes = f ? f->asBytes() : QByteArray();
    // Entering edit reloads every bound control; the document the user is working in stays,
    // with its caret and selection, when the field still holds what it shows.
    if (!m_modified && f && m_showsField && bytes == m_shownBytes)
        return;
    const QScopedValueRollback<bool> loading(m_loading, true);
    const QFont font = document()->defaultFont();
    if (bytes.isEmpty())
        document()->clear();
    else if (Rtf::isRtf(bytes))
        Rtf::read(bytes, *document());
    else
        document()->setPlainText(QString::fromLatin1(bytes));
    document()->setDefaultFont(font);
    // Undo must not bring back another row's document.
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    QTextCursor start(document());
    setTextCursor(start);
    m_shownBytes = bytes;
    m_showsField = f != nullptr;
    m_modified = false;
}

void DbRichEdit::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && !editing() && EditKeys::changesText(event, true) && !beginEdit()) {
        event->accept();
        return;
    }
    RichEdit::keyPressEvent(event);
}

void DbRichEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const bool changes = !event->commitString().isEmpty() || event->replacementLength() > 0;
    if (!isReadOnly() && !editing() && changes && !beginEdit()) {
        event->accept();
        return;
    }
    RichEdit::inputMethodEvent(event);
}

void DbRichEdit::insertFromMimeData(const QMimeData* source)
{
    if (!isReadOnly() && !editing() && !beginEdit())
        return;
    RichEdit::insertFromMimeData(source);
}

void DbRichEdit::dropEvent(QDropEvent* event)
{
    if (!isReadOnly() && !editing() && !beginEdit()) {
        event->ignore();
        return;
    }
    RichEdit::dropEvent(event);
}

void DbRichEdit::documentChangedByUser()
{
    if (m_loading)
        return;
    if (!editing() && !beginEdit()) {
        // The row cannot be edited: the change is taken back.
        m_modified = false;
        m_showsField = false;
        reload();
        return;
    }
    m_modified = true;
}
