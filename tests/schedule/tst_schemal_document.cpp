// Scenario tests of the scheduling window's document panel, driven through its real widgets:
// opening and closing it, the formatting commands on the user's selection, the font dialog,
// and a document typed, formatted and saved with its event.

#include "tst_schemal_fixture.h"

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/ui/DbRichEdit.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>

namespace {

using F = SchemalFixture;

// RTF of "one two three" with "two" in the given style.
QByteArray threeWords(FontStyles middle)
{
    // The document holds 13 characters: "one " at 0–3, "two" at 4–6 and " three" at 7–12. Tests
    // select [4, 7) to get "two".
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("one "));
    QTextCharFormat f;
    // Weight is set explicitly, to Normal when bold is not asked for.
    f.setFontWeight(middle.testFlag(FontStyle::Bold) ? QFont::Bold : QFont::Normal);
    f.setFontItalic(middle.testFlag(FontStyle::Italic));
    f.setFontUnderline(middle.testFlag(FontStyle::Underline));
    f.setFontStrikeOut(middle.testFlag(FontStyle::StrikeOut));
    c.insertText(QStringLiteral("two"), f);
    // The empty format keeps " three" from inheriting the cursor's format, which is the middle
    // word's after the previous insert.
    c.insertText(QStringLiteral(" three"), QTextCharFormat());
    return Rtf::write(doc);
}

// Stores the document of the first event in start order (the window must not be open).
void storeDocument(const QByteArray& rtf)
{
    Table t;
    t.setDatabaseName(ProjectDir);
    t.setTableName(ProjectFile);
    t.open();
    // first() picks the record that later tests reach with dbSchedule->first().
    t.first();
    // The record has to be in edit before the field is written, and post() stores it.
    t.edit();
    t.fieldByName(ProjectTable::Document).setAsBytes(rtf);
    t.post();
    t.close();
}

// A project with the event "Alpha" whose document is "one two three", "two" in this style.
void makeAlpha(SchemalFixture& f, FontStyles middle = {})
{
    // The project requires event names, so "Alpha" is named before it is stored.
    f.createProject();
    f.addEvent(QStringLiteral("Alpha"), F::day(6, 1), F::day(6, 2));
    storeDocument(threeWords(middle));
}

// Opens the window, activates it and opens the document panel by its button.
TfmSchemal* openPanel(SchemalFixture& f)
{
    // The window has to be active for the focus checks and keyboard input to reach its widgets.
    TfmSchemal* w = f.open();
    w->activateWindow();
    // Returns nullptr when activation does not happen in time; every caller verifies the pointer.
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    // Only opens the panel; the focus stays on the button, which the refusal test relies on.
    F::click(w->btnDocument);
    return w;
}

// The user clicks into the text and selects [from, to).
void select(TfmSchemal* w, int from, int to)
{
    // The click gives the editor focus, which the formatting commands need; the exact character
    // offsets are then set through a cursor instead of by mouse position.
    QTest::mouseClick(w->dbreEditor->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTextCursor c(w->dbreEditor->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    w->dbreEditor->setTextCursor(c);
}

void clickTool(QToolButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// The style set of the character at a position of a document.
FontStyles styleAt(const QTextDocument* doc, int position)
{
    // QTextCursor needs a non-const document, but this cursor only reads.
    QTextCursor c(const_cast<QTextDocument*>(doc));
    // A cursor reports the format of the character before it, so it is placed one past the
    // position. For example, styleAt(doc, 4) reads the "t" of "two".
    c.setPosition(position + 1);
    // The character format is reduced to a FontStyles set by RichEdit::styleOf.
    return RichEdit::styleOf(c.charFormat());
}

// The buttons of the toolbar from left to right, dividers as "|".
QStringList toolbarOrder(const QToolBar* bar)
{
    // Only actions with a widget count, which includes the unnamed divider widgets.
    QList<QWidget*> items;
    for (QAction* a : bar->actions())
        if (QWidget* w = bar->widgetForAction(a))
            items << w;
    // Sorting by x gives the visual left-to-right order, whatever order the actions were added in.
    std::sort(items.begin(), items.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    QStringList names;
    for (QWidget* w : items)
        names << (w->objectName().isEmpty() ? QStringLiteral("|") : w->objectName());
    return names;
}

// A button of the window's toolbar.
using Button = QToolButton* TfmSchemal::*;

} // namespace

// Lets the data columns and QFETCH carry FontStyles, and Button on the next line.
Q_DECLARE_METATYPE(FontStyles)
Q_DECLARE_METATYPE(Button)

class TestSchemalDocument : public QObject
{
    Q_OBJECT
private slots:
    void shouldOpenOverTheWorkAreaAndGreyExitAndPrint();
    void shouldLeaveAnEditedEventInEditWhenThePanelCloses();
    void shouldLayTheToolbarOutInOrder();
    void shouldShowTheDocumentOfTheCurrentEvent();
    void shouldToggleOneMemberAndWriteTheWholeSetBack_data();
    void shouldToggleOneMemberAndWriteTheWholeSetBack();
    void shouldMakeTheTextTypedNextBoldAtTheCaret();
    void shouldMakeAWordSelectedAfterSaveBoldAtTheFirstClick();
    void shouldTurnBulletsOnAndOff();
    void shouldAlignTheParagraph_data();
    void shouldAlignTheParagraph();
    void shouldCopyNameColourStyleAndSizeBothWaysButNotTheScript();
    void shouldChangeNothingWhenTheFontDialogIsCancelledButLeaveEditMode();
    void shouldRefuseACommandWhenTheFocusIsNotInTheEditor_data();
    void shouldRefuseACommandWhenTheFocusIsNotInTheEditor();
    void shouldBeginANewEventForACommandOnAnEmptyProject();
    void shouldShowTypedAndFormattedTextAfterReopeningTheProject();
    void shouldRunTheCommandsFromTheKeyboardInTheEditor();
};

// Checks that the panel covers the whole work area while shown, and that mnAter and the mnUtskrift
// menu are disabled until it is hidden, while mnHjalp stays enabled.
void TestSchemalDocument::shouldOpenOverTheWorkAreaAndGreyExitAndPrint()
{
    SchemalFixture f;
    makeAlpha(f);
    TfmSchemal* w = f.open();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(!w->pnlEditor->isVisible());
    QVERIFY(w->mnAter->isEnabled());
    QVERIFY(w->mnUtskrift->menuAction()->isEnabled());

    F::click(w->btnDocument);
    QVERIFY(w->pnlEditor->isVisible());
    // The panel sits at pnlMain's origin, so the two widgets share coordinates.
    QCOMPARE(w->pnlEditor->geometry(), w->pnlMain->rect());
    // It lies above everything else on the work area.
    QCOMPARE(w->pnlMain->childAt(w->btnSave->geometry().center()), w->pnlEditor->childAt(
                                                                         w->btnSave->geometry().center()));
    // The chart, too, is covered by a widget inside the panel.
    QVERIFY(w->pnlEditor->isAncestorOf(w->pnlMain->childAt(w->Chart1->geometry().center())));
    QVERIFY(!w->mnAter->isEnabled());
    QVERIFY(!w->mnUtskrift->menuAction()->isEnabled());
    QVERIFY(w->mnHjalp->isEnabled());
    // The focus stays on the button until the user moves it.
    QCOMPARE(QApplication::focusWidget(), w->btnDocument);
    // Covered controls are neither hidden nor disabled.
    QVERIFY(w->btnSave->isVisible() && w->btnSave->isEnabled());

    // Hiding the panel re-enables what opening it disabled, with no dialog shown.
    F::click(w->btnHide);
    QVERIFY(!w->pnlEditor->isVisible());
    QVERIFY(w->mnAter->isEnabled());
    QVERIFY(w->mnUtskrift->menuAction()->isEnabled());
    QVERIFY(w->mnHjalp->isEnabled());
    QVERIFY(f.dialogs.calls().isEmpty());
}

// Typing puts the event in edit mode; hiding the panel neither posts nor drops the change, and
// Save stores it.
void TestSchemalDocument::shouldLeaveAnEditedEventInEditWhenThePanelCloses()
{
    SchemalFixture f;
    makeAlpha(f);
    TfmSchemal* w = openPanel(f);
    QVERIFY(w);
    // The caret goes to 13, after "three".
    select(w, 13, 13);
    QTest::keyClicks(w->dbreEditor, QStringLiteral("!"));
    QCOMPARE(w->dbSchedule->state(), TableState::Edit);
    F::click(w->btnHide);
    QCOMPARE(w->dbSchedule->state(), TableState::Edit);
    QVERIFY(w->dbreEditor->isModified());
    // Save stores the document with the event.
    F::click(w->btnSave);
    QVERIFY(f.dialogs.calls().isEmpty());
    Table& t = *w->dbSchedule;
    QTextDocument stored;
    // The stored field is read back through the same RTF reader.
    Rtf::read(t.fieldByName(ProjectTable::Document).asBytes(), stored);
    QCOMPARE(stored.toPlainText(), QStringLiteral("one two three!"));
}

void TestSchemalDocument::shouldLayTheToolbarOutInOrder()
{
    SchemalFixture f;
    makeAlpha(f);
    TfmSchemal* w = openPanel(f);
    QVERIFY(w);
    // The names are object names; "|" marks a divider.
    QCOMPARE(toolbarOrder(w->ToolBar1).join(QLatin1Char(' ')),
             QStringLiteral("BoldButton ItalicButton UnderLineButton btnFont | LeftAlign CenterAlign RightAlign | "
                            "BulletsButton | btnPdf PrintButton | btnHide"));
    // The toolbar sits at the top of the panel's contents.
    QCOMPARE(w->ToolBar1->geometry().top(), w->pnlEditor->contentsRect().top());
    QCOMPARE(w->ToolBar1->height(), 29);
    // The editor fills the rest of the panel.
    QCOMPARE(w->dbreEditor->geometry().top(), w->ToolBar1->geometry().bottom() + 1);
    QCOMPARE(w->dbreEditor->geometry().bottom(), w->pnlEditor->contentsRect().bottom());
    QCOMPARE(w->dbreEditor->width(), w->pnlEditor->contentsRect().width());
    // Every named button must have an icon and show only it.
    for (QToolButton* b : w->ToolBar1->findChildren<QToolButton*>()) {
        if (b->objectName().isEmpty())
            continue; // the toolbar's own extension button
        QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
        QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
}

// The stored document belongs to Alpha, the first event by start date; Bravo has none.
void TestSchemalDocument::shouldShowTheDocumentOfTheCurrentEvent()
{
    SchemalFixture f;
    f.createProject();
    f.addEvent(QStringLiteral("Alpha"), F::day(6, 1), F::day(6, 2));
    f.addEvent(QStringLiteral("Bravo"), F::day(6, 3), F::day(6, 4));
    storeDocument(threeWords(FontStyle::Bold));
    TfmSchemal* w = openPanel(f);
    QVERIFY(w);
    // Moves to Alpha so that the editor shows its document.
    w->dbSchedule->first();
    QCOMPARE(w->dbreEditor->toPlainText(), QStringLiteral("one two three"));
    // Position 4, the "t" of "two", is bold as stored.
    QCOMPARE(styleAt(w->dbreEditor->document(), 4), FontStyles(FontStyle::Bold));
    QVERIFY(w->SelectEvent(QStringLiteral("Bravo"), F::day(6, 3)));
    // An event without a document shows an empty editor.
    QCOMPARE(w->dbreEditor->toPlainText(), QString());
    QVERIFY(w->SelectEvent(QStringLiteral("Alpha"), F::day(6, 1)));
    QCOMPARE(w->dbreEditor->toPlainText(), QStringLiteral("one two three"));
}

// Columns: the stored style of "two", the buttons clicked in order, and the style expected
// afterwards.
void TestSchemalDocument::shouldToggleOneMemberAndWriteTheWholeSetBack_data()
{
    QTest::addColumn<FontStyles>("before");
    QTest::addColumn<QList<Button>>("clicks");
    QTest::addColumn<FontStyles>("after");
    using B = QList<Button>;
    const FontStyles none;
    // Removing bold must keep underline, so the whole set is written back with one member changed.
    QTest::newRow("bold off {bold, underline}") << (FontStyle::Bold | FontStyle::Underline)
                                               << B{&TfmSchemal::BoldButton} << FontStyles(FontStyle::Underline);
    QTest::newRow("bold on {italic}") << FontStyles(FontStyle::Italic) << B{&TfmSchemal::BoldButton}
                                      << (FontStyle::Bold | FontStyle::Italic);
    QTest::newRow("italic added to bold") << FontStyles(FontStyle::Bold) << B{&TfmSchemal::ItalicButton}
                                          << (FontStyle::Bold | FontStyle::Italic);
    QTest::newRow("underline keeps strike-out") << FontStyles(FontStyle::StrikeOut)
                                                << B{&TfmSchemal::UnderLineButton}
                                                << (FontStyle::StrikeOut | FontStyle::Underline);
    // Two clicks cancel out, leaving the original set.
    QTest::newRow("underline twice restores")
        << (FontStyle::Bold | FontStyle::Italic) << B{&TfmSchemal::UnderLineButton, &TfmSchemal::UnderLineButton}
        << (FontStyle::Bold | FontStyle::Italic);
    QTest::newRow("italic off plain") << none << B{&TfmSchemal::ItalicButton, &TfmSchemal::ItalicButton} << none;
}

// Selects "two", clicks the row's buttons, and checks the word's style, its neighbours, the
// selection, the edit state and the button states.
void TestSchemalDocument::shouldToggleOneMemberAndWriteTheWholeSetBack()
{
    QFETCH(FontStyles, before);
    QFETCH(QList<Button>, clicks);
    QFETCH(FontStyles, after);
    SchemalFixture f;
    makeAlpha(f, before);
    TfmSchemal* w = openPanel(f);
    QVERIFY(w);
    w->dbSchedule->first();
    select(w, 4, 7);
    // Confirms that the stored style reached the editor before any click.
    QCOMPARE(w->dbreEditor->selStyle(), before);
    for (Button button : clicks)
        clickTool(w->*button);
    // The first and last characters of "two".
    QCOMPARE(styleAt(w->dbreEditor->document(), 4), after);
    QCOMPARE(styleAt(w->dbreEditor->document(), 6), after);
    // The words around it are untouched and the selection is still the word.
    QCOMPARE(styleAt(w->dbreEditor->document(), 2), FontStyles());
    QCOMPARE(styleAt(w->dbreEditor->document(), 8), FontStyles());
    QCOMPARE(w->dbreEditor->textCursor().selectedText(), QStringLiteral("two"));
    // A formatting command puts the event into edit mode.
    QCOMPARE(w->dbSchedule->state(), TableState::Edit);
    // Each click flips its two-state button; nothing else sets them.
    QCOMPARE(w->BoldButton->isChecked(), clicks.count(&TfmSchemal::BoldButton) % 2 == 1);
    QCOMPARE(w->ItalicButton->isChecked(), clicks.count(&TfmSchemal::ItalicButton) % 2 == 1);
    QCOMPARE(w->UnderLineButton->isChecked(), clicks.count(&TfmSchemal::UnderLineButton) % 2 == 1);
    QVERIFY(f.dialogs.calls().isEmpty());
}

// With an empty selection at 3, the Bold click applies to the text typed next.
void TestSchemalDocument::shouldMakeTheTextTypedNextBoldAtTheCaret()
{
    SchemalFixture f;
    makeAlpha(f);
    TfmSchemal* w = openPanel(f);
    QVERIFY(w);
    select(w, 3, 3);
    clickTool(w->BoldButton);
    QTest::keyClicks(w->dbreEditor, QStringLiteral("XY"));
    const QTextDocument* doc = w->dbreEditor->document();
    // "XY" lands at 3 and 4, between "one" and the space.
    QCOMPARE(doc->toPlainText(), QStringLiteral("oneXY two three"));
    QCOMPARE(styleAt(doc, 2), FontStyles());
    QCOMPARE(styleAt(doc, 3), FontStyles(FontStyle::Bold));
    QCOMPARE(styleAt(doc, 4), FontStyles(FontStyle::Bold));
    // Position 5 is the space, which keeps its plain format.
    QCOMPARE(styleAt(doc, 5), FontStyles());
}

// After a Save the event is in browse mode, and the first formatting click must both enter edit
// mode and apply bold.
void TestSchemalDocument::shouldMakeAWordSelectedAfterSaveBoldAtTheFirstClick()
{
    SchemalFixture f;
    makeAlpha(f);
    TfmSchemal* w = openPanel(f);
    QVERIFY(w);
    select(w, 13, 13);
    // Appends " four" at 13, so "four" spans 14–17.
    QTest::keyClicks(w->dbreEditor, QStringLiteral(" four"));
    F::click(w->btnSave);
    QVERIFY(f.dialogs.calls().isEmpty());
    QCOMPARE(w->dbSchedule->state(), TableState::Browse);
    select(w, 14, 18);
    QCOMPARE(w->dbreEditor->textCursor().selectedText(), QStringLiteral("four"));
    clickTool(w->BoldButton);
    QCOMPARE(w->dbSchedule->state(), TableState::Edit);
    QCOMPARE(styleAt(w->dbreEditor->document(), 14), FontStyles(FontStyle::Bold));
    QCOMPARE(styleAt(w->dbreEditor->document(), 17), FontStyles(FontStyle::Bold));
    // Position 12 is the last letter of "three".
    QCOMPARE(styleAt(w->dbreEditor->document(), 12), FontStyles());
}

// The first click puts the caret's paragraph into a disc list and the second removes it, without
// changing the text.
void TestSchemalDocument::shouldTurnBulletsOnAndOff()
{
    SchemalFixture f;
    makeAlpha(f);
    TfmSchemal* w = openPanel(f);
    QVERIFY(w);
    select(w, 5, 5);
    clickTool(w->BulletsButton);
    const QTextBlock block = w->dbreEditor->document()->firstBlock();
    QVERIFY(block.textList() != nullptr);
    QCOMPARE(block.textList()->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(w->dbSchedule->state(), TableState::Edit);
    clickTool(w->BulletsButton);
    QVERIFY(w->dbreEditor->document()->firstBlock().textList() == nullptr);
    // The bullet is list formatting, not a character in the text.
    QCOMPARE(w->dbreEditor->toPlainText(), QStringLiteral("one two three"));
}

void TestSchemalDocument::shouldAlignTheParagraph_data()
{
    QTest::addColumn<Button>("button");
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::newRow("right") << &TfmSchemal::RightAlign << Qt::Alignment(Qt::AlignRight);
    QTest::newRow("centre") << &TfmSchemal::CenterAlign << Qt::Alignment(Qt::AlignHCenter);
    QTest::newRow("left") << &TfmSchemal::LeftAlign << Qt::Alignment(Qt::AlignLeft);
}

// Each alignment button sets the caret paragraph's alignment.
void TestSchemalDocument::shouldAlignTheParagraph()
{
    QFETCH(Button, button);
    QFETCH(Qt::Alignment, alignment);
    SchemalFixture f;
    makeAlpha(f);
    TfmSchemal* w = openPanel(f);
    QVERIFY(w);
    select(w, 5, 5);
    // From a paragraph aligned otherwise, so that each button shows its effect.
    w->dbreEditor->setParaAlignment(alignment == Qt::AlignHCenter ? Qt::AlignRight : Qt::AlignHCenter);
    clickTool(w->*button);
    QCOMPARE(w->dbreEditor->paraAlignment(), alignment);
    QCOMPARE(w->dbSchedule->state(), TableState::Edit);
    // The alignment buttons show no state.
    QVERIFY(!(w->*button)->isCheckable());
}

// The font dialog is prefilled with the selection's name, colour, style and size. Its answer is
// applied to the selection, but the script chosen in it is not applied.
void TestSchemalDocument::shouldCopyNameColourStyleAndSizeBothWaysButNotTheScript()
{
    SchemalFixture f;
    makeAlpha(f);
    TfmSchemal* w = openPanel(f);
    QVERIFY(w);
    select(w, 4, 7);
    w->dbSchedule->edit();
    const TextAttributes before{QStringLiteral("Arial"), QColor(0, 0x80, 0), FontStyle::Bold, 14};
    // Gives "two" known attributes, for comparison with what the dialog receives.
    w->dbreEditor->setSelAttributes(before);
    // Queues the dialog's answer, including a script.
    f.dialogs.answerFont({QStringLiteral("Courier New"), QColor(0xFF, 0, 0), FontStyle::Italic | FontStyle::Underline,
                          18, QStringLiteral("Cyrillic")});
    clickTool(w->btnFont);
    const QList<DialogRequest> asked = f.dialogs.callsOf(DialogKind::Font);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].font.name, before.name);
    QCOMPARE(asked[0].font.color, before.color);
    QCOMPARE(asked[0].font.style, before.style);
    QCOMPARE(asked[0].font.size, before.size);
    const TextAttributes after{QStringLiteral("Courier New"), QColor(0xFF, 0, 0),
                               FontStyle::Italic | FontStyle::Underline, 18};
    // Only the selection takes the new attributes; position 2 in "one" stays plain.
    QCOMPARE(w->dbreEditor->selAttributes(), after);
    QCOMPARE(styleAt(w->dbreEditor->document(), 2), FontStyles());
    // The script is not applied: the stored document keeps its fonts in the Western set.
    F::click(w->btnSave);
    // The field holds the stored RTF bytes after Save.
    const QByteArray rtf = w->dbSchedule->fieldByName(ProjectTable::Document).asBytes();
    // The new font must be written with charset 0 and with no entry of charset 204.
    QVERIFY2(rtf.contains("\\fcharset0 Courier New;"), rtf.constData());
    QVERIFY(!rtf.contains("\\fcharset204"));
}

// A cancelled font dialog leaves the attributes and the document byte for byte as before, but the
// event stays in the edit mode the click entered.
void TestSchemalDocument::shouldChangeNothingWhenTheFontDialogIsCancelledButLeaveEditMode()
{
    SchemalFixture f;
    makeAlpha(f, FontStyle::Underline);
    TfmSchemal* w = openPanel(f);
    QVERIFY(w);
    w->dbSchedule->first();
    QCOMPARE(w->dbSchedule->state(), TableState::Browse);
    select(w, 4, 7);
    // Snapshots taken before the click, for comparison afterwards.
    const TextAttributes before = w->dbreEditor->selAttributes();
    const QByteArray rtfBefore = Rtf::write(*w->dbreEditor->document());
    f.dialogs.answerCancel();
    clickTool(w->btnFont);
    QCOMPARE(f.dialogs.callsOf(DialogKind::Font).size(), 1);
    QCOMPARE(w->dbreEditor->selAttributes(), before);
    QCOMPARE(Rtf::write(*w->dbreEditor->document()), rtfBefore);
    // Edit mode is entered before the dialog opens, so cancelling does not undo it.
    QCOMPARE(w->dbSchedule->state(), TableState::Edit);
}

// One row for each formatting command on the toolbar.
void TestSchemalDocument::shouldRefuseACommandWhenTheFocusIsNotInTheEditor_data()
{
    QTest::addColumn<Button>("button");
    QTest::newRow("bold") << &TfmSchemal::BoldButton;
    QTest::newRow("italic") << &TfmSchemal::ItalicButton;
    QTest::newRow("underline") << &TfmSchemal::UnderLineButton;
    QTest::newRow("font") << &TfmSchemal::btnFont;
    QTest::newRow("left") << &TfmSchemal::LeftAlign;
    QTest::newRow("centre") << &TfmSchemal::CenterAlign;
    QTest::newRow("right") << &TfmSchemal::RightAlign;
    QTest::newRow("bullets") << &TfmSchemal::BulletsButton;
}

// With the focus on the panel button instead of the editor, a command shows an error and changes
// nothing in the document. The step that puts the event in edit mode has already run.
void TestSchemalDocument::shouldRefuseACommandWhenTheFocusIsNotInTheEditor()
{
    QFETCH(Button, button);
    SchemalFixture f;
    makeAlpha(f, FontStyle::Bold);
    TfmSchemal* w = openPanel(f);
    QVERIFY(w);
    w->dbSchedule->first();
    QCOMPARE(w->dbSchedule->state(), TableState::Browse);
    // Right after opening the focus is still on "Document show".
    QCOMPARE(QApplication::focusWidget(), w->btnDocument);
    // Snapshot of the document, for checking that it is unchanged.
    const QByteArray rtfBefore = Rtf::write(*w->dbreEditor->document());
    clickTool(w->*button);
    QCOMPARE(f.dialogs.textsOf(DialogKind::DefaultError), QStringList{QStringLiteral("Invalid class typecast.")});
    // Exactly one call: the error, with no font dialog for the font row.
    QCOMPARE(f.dialogs.calls().size(), 1); // no font dialog either
    QCOMPARE(Rtf::write(*w->dbreEditor->document()), rtfBefore);
    // The first step ran: the event is in edit mode and stays so.
    QCOMPARE(w->dbSchedule->state(), TableState::Edit);
}

// In a project without events, a formatting command begins inserting a new event, and the text
// typed next takes the command's style.
void TestSchemalDocument::shouldBeginANewEventForACommandOnAnEmptyProject()
{
    SchemalFixture f;
    f.createProject();
    TfmSchemal* w = openPanel(f);
    QVERIFY(w);
    QVERIFY(w->dbSchedule->isEmpty());
    // The caret sits at 0 in the empty document.
    select(w, 0, 0);
    clickTool(w->ItalicButton);
    QCOMPARE(w->dbSchedule->state(), TableState::Insert);
    QTest::keyClicks(w->dbreEditor, QStringLiteral("Hi"));
    QCOMPARE(styleAt(w->dbreEditor->document(), 0), FontStyles(FontStyle::Italic));
    QVERIFY(f.dialogs.calls().isEmpty());
}

// Types, formats and saves a two-paragraph document, then reopens the project and checks that
// text, bold, alignment and bullet all came back.
void TestSchemalDocument::shouldShowTypedAndFormattedTextAfterReopeningTheProject()
{
    SchemalFixture f;
    f.createProject();
    {
        TfmSchemal* w = openPanel(f);
        QVERIFY(w);
        select(w, 0, 0);
        // "Pack the tent" takes 0–12. Return puts the paragraph break at 13, and "Boots" takes
        // 14–18.
        QTest::keyClicks(w->dbreEditor, QStringLiteral("Pack the tent"));
        QTest::keyClick(w->dbreEditor, Qt::Key_Return);
        QTest::keyClicks(w->dbreEditor, QStringLiteral("Boots"));
        // Selects "tent" [9, 13); the caret stays in the first paragraph, so CenterAlign centres
        // that paragraph.
        select(w, 9, 13);
        clickTool(w->BoldButton);
        clickTool(w->CenterAlign);
        // Selects "Boots", so the bullet goes on the second paragraph only.
        select(w, 14, 19);
        clickTool(w->BulletsButton);
        F::click(w->btnHide);
        // The project requires event names, so the new event is named before it is saved.
        SchemalFixture::retype(w->dbedEvent, QStringLiteral("Camp"));
        F::click(w->btnSave);
        QVERIFY(f.dialogs.calls().isEmpty());
        QCOMPARE(w->dbSchedule->state(), TableState::Browse);
        w->close();
        f.window.reset(); // the project is closed before it is opened again
    }
    TfmSchemal* w = openPanel(f);
    QVERIFY(w);
    w->dbSchedule->first();
    const QTextDocument* doc = w->dbreEditor->document();
    QCOMPARE(doc->toPlainText(), QStringLiteral("Pack the tent\nBoots"));
    // Positions 9 and 12 are the first and last letters of "tent".
    QCOMPARE(styleAt(doc, 9), FontStyles(FontStyle::Bold));
    QCOMPARE(styleAt(doc, 12), FontStyles(FontStyle::Bold));
    // Position 5 is in "the", which stays plain.
    QCOMPARE(styleAt(doc, 5), FontStyles());
    QCOMPARE(doc->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QVERIFY(doc->firstBlock().textList() == nullptr);
    QVERIFY(doc->lastBlock().textList() != nullptr);
    // Position 14 is the "B" of "Boots", which stays plain although bulleted.
    QCOMPARE(styleAt(doc, 14), FontStyles());
}

// Ctrl+B and Ctrl+E in the editor act like the bold and centre buttons, checking BoldButton as
// well, and insert no characters.
void TestSchemalDocument::shouldRunTheCommandsFromTheKeyboardInTheEditor()
{
    SchemalFixture f;
    makeAlpha(f);
    TfmSchemal* w = openPanel(f);
    QVERIFY(w);
    select(w, 4, 7);
    QTest::keyClick(w->dbreEditor, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(w->dbreEditor, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(styleAt(w->dbreEditor->document(), 4), FontStyles(FontStyle::Bold));
    QCOMPARE(w->dbreEditor->paraAlignment(), Qt::AlignHCenter);
    QVERIFY(w->BoldButton->isChecked());
    QCOMPARE(w->dbreEditor->toPlainText(), QStringLiteral("one two three"));
}

FERNGROVE_TEST_MAIN(TestSchemalDocument)
#include "tst_schemal_document.moc"
