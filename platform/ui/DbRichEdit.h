#pragma once

#include "platform/ui/FieldDataLink.h"
#include "platform/ui/RichEdit.h"

#include <QByteArray>

class QMimeData;

// A rich-text editor bound to a blob field that holds the document as RTF.
// - Shows the current row's document: RTF is read with the project's RTF reader, other bytes
//   show as plain text, an empty field is an empty document. It reloads when the current row
//   changes, the table opens or closes, or the row enters edit or insert; when the field still
//   holds what is shown and nothing is pending, the document, caret and selection stay as they
//   are, so a command acts on the text the user selected.
// - Typing while the table browses first asks the data source to edit (a new row on an empty
//   table); when that fails the key is refused. Any change of text or formatting while the
//   row is edited counts as a change of the document.
// - Hands a changed document to the field as RTF on "update data".
// - Read-only and empty while not attached or the table is closed.
class DbRichEdit : public RichEdit, public FieldDataLink
{
    Q_OBJECT
public:
    explicit DbRichEdit(QWidget* parent = nullptr);

    bool isModified() const { return m_modified; }
    void updateData() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;

private:
    void reload() override;
    void documentChangedByUser();
    bool m_loading = false;
    // The field's bytes that the document shows, and whether it shows any row's field at all.
    QByteArray m_shownBytes;
    bool m_showsField = false;
};
