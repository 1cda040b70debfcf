// The bound rich-text editor on a real project table: which document it shows, when typing
// and formatting make the row edited, and the RTF it hands to the field.

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/table/DataSource.h"
#include "platform/ui/DbRichEdit.h"
#include "storage/ProjectTable.h"
#include "tests/support/TestMain.h"
#include "tests/table/tst_table_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// RTF of one paragraph whose given word is bold.
QByteArray rtfWithBoldWord(const QString& before, const QString& bold)
{
    // Only the second insertText is given the bold format, so in "Pack the tent" the nine
    // characters of "Pack the " stay plain and "tent" (positions 9 to 12) is bold. An empty bold
    // word leaves no bold text at all.
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(before);
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    c.insertText(bold, f);
    return Rtf::write(doc);
}

// A cursor's charFormat is the format of the character just before it, so the cursor is placed at
// position + 1 to read the character at position. For example, position 9 of "Pack the tent" reads
// the 't' of "tent". Position must therefore be an index of a character inside the text.
bool boldAt(const QTextDocument* doc, int position)
{
    QTextCursor c(const_cast<QTextDocument*>(doc));
    c.setPosition(position + 1);
    // Any weight at or above Bold counts, so heavier weights pass as bold too.
    return c.charFormat().fontWeight() >= QFont::Bold;
}

// Joins a temporary project table to the editor through a DataSource. Members are built in
// declaration order and destroyed in reverse, so the editor goes first and the source and table it
// refers to outlive it.
struct Form
{
    TempProject table;
    DataSource source;
    DbRichEdit editor;

    Form()
    {
        editor.document()->setDefaultFont(QFont(QStringLiteral("Times New Roman"), 10));
        source.setDataSet(table.table.get());
        // With auto-edit on, the first change typed into the editor puts the current row into
        // Edit, or into Insert on an empty table. shouldRefuseChangesWhenTheRowCannotBeEdited
        // turns it off to see changes refused.
        source.setAutoEdit(true);
        // The field is named before the source is attached.
        editor.setDataField(ProjectTable::Document);
        editor.setDataSource(&source);
    }

    // Appends and posts one row at once. An empty document leaves the Document field unset, which
    // the editor shows as an empty text (row Bravo below).
    void add(const QString& name, const QByteArray& document)
    {
        table->append();
        table->fieldByName(ProjectTable::Event).setAsString(name);
        if (!document.isEmpty())
            table->fieldByName(ProjectTable::Document).setAsBytes(document);
        table->post();
    }

    // Reads the current row's field as raw bytes, RTF or not.
    QByteArray stored() { return table->fieldByName(ProjectTable::Document).asBytes(); }

    // from becomes the anchor and to the cursor position, so from == to only moves the caret. The
    // cursor is a copy, so it must be handed back to the editor to take effect.
    void select(int from, int to)
    {
        QTextCursor c(editor.document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        editor.setTextCursor(c);
    }
};

// Parses the bytes into a throwaway document; paragraphs come back separated by "\n".
QString plainOf(const QByteArray& rtf)
{
    QTextDocument doc;
    Rtf::read(rtf, doc);
    return doc.toPlainText();
}

} // namespace

class TestDbRichEdit : public QObject
{
    Q_OBJECT
private slots:
    void shouldShowTheCurrentRowsDocumentAndFollowMoves();
    void shouldKeepTheDocumentAndSelectionWhenTheRowEntersEdit();
    void shouldEnterEditOnTypingAndStoreRtfOnPost();
    void shouldBeginANewRowWhenTypingOnAnEmptyTable();
    void shouldStoreAFormattingChangeMadeInEdit();
    void shouldDropChangesWhenTheRowIsCancelled();
    void shouldRefuseChangesWhenTheRowCannotBeEdited();
    void shouldBeEmptyAndReadOnlyWhileClosed();
    void shouldNotUndoIntoAnotherRowsDocument();
};

void TestDbRichEdit::shouldShowTheCurrentRowsDocumentAndFollowMoves()
{
    Form f;
    // Rows are added in the order Alpha, Bravo, Charlie, which is the order next() walks below.
    f.add(QStringLiteral("Alpha"), rtfWithBoldWord(QStringLiteral("Pack the "), QStringLiteral("tent")));
    f.add(QStringLiteral("Bravo"), QByteArray());
    // Bytes that are not RTF show as they are.
    f.add(QStringLiteral("Charlie"), QByteArray("plain notes"));
    f.table->first();
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("Pack the tent"));
    // "Pack the " is nine characters long, so position 9 is the first letter of the bold "tent".
    QVERIFY(boldAt(f.editor.document(), 9));
    QVERIFY(!boldAt(f.editor.document(), 0));
    QVERIFY(!f.editor.isReadOnly());
    f.table->next();
    QCOMPARE(f.editor.toPlainText(), QString());
    f.table->next();
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("plain notes"));
    f.table->first();
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("Pack the tent"));
    // Moving between rows only reloads the editor; it never puts the table into edit.
    QCOMPARE(f.table->state(), TableState::Browse);
    QVERIFY(!f.editor.isModified());
}

void TestDbRichEdit::shouldKeepTheDocumentAndSelectionWhenTheRowEntersEdit()
{
    Form f;
    f.add(QStringLiteral("Alpha"), rtfWithBoldWord(QStringLiteral("Pack the "), QStringLiteral("tent")));
    f.table->first();
    // Positions 5 to 8 select "the".
    f.select(5, 8);
    QTextDocument* shown = f.editor.document();
    f.table->edit();
    QCOMPARE(f.table->state(), TableState::Edit);
    QCOMPARE(f.editor.textCursor().selectionStart(), 5);
    QCOMPARE(f.editor.textCursor().selectionEnd(), 8);
    // The same document pointer shows that entering edit does not reload the text, which is why
    // the selection survives.
    QCOMPARE(f.editor.document(), shown);
    QVERIFY(!f.editor.isModified());
}

void TestDbRichEdit::shouldEnterEditOnTypingAndStoreRtfOnPost()
{
    Form f;
    f.add(QStringLiteral("Alpha"), rtfWithBoldWord(QStringLiteral("Pack the "), QStringLiteral("tent")));
    f.table->first();
    // Position 13 is the end of "Pack the tent". Typing "s", Return and "Boots" there gives "Pack
    // the tents" followed by a second paragraph "Boots".
    f.select(13, 13);
    QTest::keyClicks(&f.editor, QStringLiteral("s"));
    QTest::keyClick(&f.editor, Qt::Key_Return);
    QTest::keyClicks(&f.editor, QStringLiteral("Boots"));
    // The first key alone moved the row from Browse to Edit, because auto-edit is on.
    QCOMPARE(f.table->state(), TableState::Edit);
    QVERIFY(f.editor.isModified());
    f.table->post();
    const QByteArray rtf = f.stored();
    QVERIFY(Rtf::isRtf(rtf));
    QCOMPARE(plainOf(rtf), QStringLiteral("Pack the tents\nBoots"));
    // What is stored reads back with its formatting after the table is opened again.
    f.table->close();
    f.table->open();
    f.table->first();
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("Pack the tents\nBoots"));
    QVERIFY(boldAt(f.editor.document(), 9));
    // Position 2 is the 'c' of "Pack", which was never bold.
    QVERIFY(!boldAt(f.editor.document(), 2));
}

void TestDbRichEdit::shouldBeginANewRowWhenTypingOnAnEmptyTable()
{
    Form f;
    QVERIFY(f.table->isEmpty());
    QTest::keyClicks(&f.editor, QStringLiteral("Notes"));
    // With no row to edit, the first keystroke begins a new row.
    QCOMPARE(f.table->state(), TableState::Insert);
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("Notes"));
    // The test gives the new row a name before posting it.
    f.table->fieldByName(ProjectTable::Event).setAsString(QStringLiteral("New"));
    f.table->post();
    QCOMPARE(plainOf(f.stored()), QStringLiteral("Notes"));
}

void TestDbRichEdit::shouldStoreAFormattingChangeMadeInEdit()
{
    Form f;
    // An empty bold word stores just "Pack the " with no bold text.
    f.add(QStringLiteral("Alpha"), rtfWithBoldWord(QStringLiteral("Pack the "), QString()));
    f.table->first();
    f.table->edit();
    // Positions 0 to 4 select "Pack".
    f.select(0, 4);
    f.editor.setSelStyle(FontStyle::Italic);
    QVERIFY(f.editor.isModified());
    f.table->post();
    QTextDocument doc;
    Rtf::read(f.stored(), doc);
    QTextCursor c(&doc);
    // Position 1 reads character 0 ('P'), inside the italic range. Position 6 reads character 5,
    // the 't' of "the", outside it.
    c.setPosition(1);
    QVERIFY(c.charFormat().fontItalic());
    c.setPosition(6);
    QVERIFY(!c.charFormat().fontItalic());
}

void TestDbRichEdit::shouldDropChangesWhenTheRowIsCancelled()
{
    Form f;
    f.add(QStringLiteral("Alpha"), rtfWithBoldWord(QStringLiteral("Pack the "), QStringLiteral("tent")));
    // The stored bytes are taken before any typing, so the row can be checked byte for byte after
    // the cancel.
    const QByteArray before = f.stored();
    f.table->first();
    // After a row is loaded the caret is at the start, so the typed words come before the old
    // text.
    QTest::keyClicks(&f.editor, QStringLiteral("Do not "));
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("Do not Pack the tent"));
    // Cancel reloads the stored document and also clears the modified flag.
    f.table->cancel();
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("Pack the tent"));
    QVERIFY(!f.editor.isModified());
    QCOMPARE(f.stored(), before);
}

void TestDbRichEdit::shouldRefuseChangesWhenTheRowCannotBeEdited()
{
    Form f;
    f.add(QStringLiteral("Alpha"), rtfWithBoldWord(QStringLiteral("Pack the "), QStringLiteral("tent")));
    f.table->first();
    // Auto-edit is switched off after the row is loaded, so the row stays in Browse and every
    // change below is refused.
    f.source.setAutoEdit(false);
    QTest::keyClicks(&f.editor, QStringLiteral("x"));
    // Delete at the caret would remove the 'P'.
    QTest::keyClick(&f.editor, Qt::Key_Delete);
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("Pack the tent"));
    // A paste that bypasses the keys is refused too.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    f.editor.paste();
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("Pack the tent"));
    // A change made by a route no handler sees is taken back.
    QTextCursor c(f.editor.document());
    // Writing through a separate cursor on the document reaches the text without any key or paste
    // handler, and the editor still reverts it.
    c.insertText(QStringLiteral("sneaked "));
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("Pack the tent"));
    QCOMPARE(f.table->state(), TableState::Browse);
    QVERIFY(!f.editor.isModified());
}

void TestDbRichEdit::shouldBeEmptyAndReadOnlyWhileClosed()
{
    Form f;
    f.add(QStringLiteral("Alpha"), rtfWithBoldWord(QStringLiteral("Pack the "), QStringLiteral("tent")));
    f.table->first();
    f.table->close();
    QCOMPARE(f.editor.toPlainText(), QString());
    // With the table closed there is no row to edit, so the editor is emptied and made read-only.
    QVERIFY(f.editor.isReadOnly());
    f.table->open();
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("Pack the tent"));
    QVERIFY(!f.editor.isReadOnly());
    // Detaching the data source has the same effect as closing the table.
    f.editor.setDataSource(nullptr);
    QCOMPARE(f.editor.toPlainText(), QString());
    QVERIFY(f.editor.isReadOnly());
}

void TestDbRichEdit::shouldNotUndoIntoAnotherRowsDocument()
{
    Form f;
    f.add(QStringLiteral("Alpha"), rtfWithBoldWord(QStringLiteral("first"), QString()));
    f.add(QStringLiteral("Bravo"), rtfWithBoldWord(QStringLiteral("second"), QString()));
    f.table->first();
    // Loading the second row must not be an undoable step, or Ctrl+Z would bring back the first
    // row's text.
    f.table->next();
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("second"));
    QVERIFY(!f.editor.document()->isUndoAvailable());
    QTest::keyClick(&f.editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("second"));
}

FERNGROVE_TEST_MAIN(TestDbRichEdit)
#include "tst_dbrichedit.moc"
