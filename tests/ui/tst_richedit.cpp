// The rich-text editor's selection attributes: read and written as whole values, at the caret
// for the text typed next, and over every paragraph a selection touches.

#include "platform/ui/RichEdit.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

// An editor holding "one two three": "one" plain, "two" with the given style, "three" plain.
struct Editor
{
    // Each test builds its own Editor, so formats never carry from one test into the next.
    RichEdit edit;

    explicit Editor(FontStyles middle = {})
    {
        // Set before the text goes in, so unformatted characters report this name and size 10,
        // which later tests compare against.
        edit.document()->setDefaultFont(QFont(QStringLiteral("Times New Roman"), 10));
        edit.setPlainText(QStringLiteral("one two three"));
        // Positions 4 to 7 cover "two": "one " takes indices 0 to 3, so 4 is its 't' and 7 the
        // space after it.
        select(4, 7);
        edit.setSelStyle(middle);
    }

    // The anchor goes to from and the position to to, so from equal to to leaves a bare caret;
    // handing the cursor to the editor makes the selection readers and writers act on it.
    void select(int from, int to)
    {
        QTextCursor c(edit.document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        edit.setTextCursor(c);
    }

    // The style set of the character at a position.
    FontStyles styleAt(int position)
    {
        QTextCursor c(edit.document());
        // A cursor's charFormat is that of the character before it, hence the + 1: styleAt(3) puts
        // the cursor at 4 and reads the space at index 3.
        c.setPosition(position + 1);
        return RichEdit::styleOf(c.charFormat());
    }
};

} // namespace

// Lets addColumn and QFETCH carry FontStyles values in the data-driven test.
Q_DECLARE_METATYPE(FontStyles)

class TestRichEdit : public QObject
{
    Q_OBJECT
private slots:
    void shouldReadAStyleMemberOnlyWhenTheWholeSelectionHasIt_data();
    void shouldReadAStyleMemberOnlyWhenTheWholeSelectionHasIt();
    void shouldWriteTheWholeStyleSetToTheSelectionOnly();
    void shouldGiveTheCaretsAttributesToTheTextTypedNext();
    void shouldReadAndWriteNameColourAndSizeAsOneValue();
    void shouldReadTheDocumentsDefaultFontWhereTheTextHasNone();
    void shouldAlignEveryParagraphTheSelectionTouches();
    void shouldTurnBulletsOnAndOffForTheSelectedParagraphs();
    void shouldReplaceNumberingByBullets();
};

void TestRichEdit::shouldReadAStyleMemberOnlyWhenTheWholeSelectionHasIt_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<FontStyles>("expected");
    const FontStyles bu = FontStyle::Bold | FontStyle::Underline;
    QTest::newRow("the styled word") << 4 << 7 << bu;
    // 5 to 6 holds only the 'w' of "two".
    QTest::newRow("part of it") << 5 << 6 << bu;
    // 2 to 7 takes in "e two", whose 'e' and space are plain, so no member is shared by the whole
    // selection.
    QTest::newRow("it and plain text") << 2 << 7 << FontStyles();
    QTest::newRow("plain text only") << 0 << 3 << FontStyles();
    // Without a selection the caret's format counts: that of the character before it.
    QTest::newRow("caret after it") << 7 << 7 << bu;
    // At 4 the character before the caret is the plain space at index 3.
    QTest::newRow("caret before it") << 4 << 4 << FontStyles();
}

void TestRichEdit::shouldReadAStyleMemberOnlyWhenTheWholeSelectionHasIt()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(FontStyles, expected);
    Editor e(FontStyle::Bold | FontStyle::Underline);
    e.select(from, to);
    QCOMPARE(e.edit.selStyle(), expected);
}

void TestRichEdit::shouldWriteTheWholeStyleSetToTheSelectionOnly()
{
    Editor e(FontStyle::Bold | FontStyle::Underline);
    e.select(4, 7);
    e.edit.setSelStyle(FontStyle::Italic | FontStyle::StrikeOut);
    // Members left out of the set are taken off; the neighbours keep theirs.
    QCOMPARE(e.styleAt(4), FontStyle::Italic | FontStyle::StrikeOut);
    QCOMPARE(e.styleAt(6), FontStyle::Italic | FontStyle::StrikeOut);
    // 3 and 7 are the spaces on each side of "two", whose first and last letters are read at 4 and
    // 6.
    QCOMPARE(e.styleAt(3), FontStyles());
    QCOMPARE(e.styleAt(7), FontStyles());
    // Writing a style changes formats only, never the characters.
    QCOMPARE(e.edit.toPlainText(), QStringLiteral("one two three"));
}

void TestRichEdit::shouldGiveTheCaretsAttributesToTheTextTypedNext()
{
    Editor e;
    // A caret at 3 sits right after "one", with nothing selected.
    e.select(3, 3);
    e.edit.setFocus();
    // Starting from the caret's current attributes keeps name and size and changes only style and
    // colour.
    TextAttributes a = e.edit.selAttributes();
    a.style = FontStyle::Bold;
    a.color = QColor(0x80, 0, 0);
    e.edit.setSelAttributes(a);
    // Nothing is written to the text yet.
    QCOMPARE(e.styleAt(2), FontStyles());
    QCOMPARE(e.styleAt(3), FontStyles());
    // The keys go in at the caret, so "XY" lands at indices 3 and 4 and pushes the old space to 5.
    QTest::keyClicks(&e.edit, QStringLiteral("XY"));
    QCOMPARE(e.edit.toPlainText(), QStringLiteral("oneXY two three"));
    QCOMPARE(e.styleAt(3), FontStyles(FontStyle::Bold));
    QCOMPARE(e.styleAt(4), FontStyles(FontStyle::Bold));
    // The space the new text was typed before keeps its plain format.
    QCOMPARE(e.styleAt(5), FontStyles());
    e.select(3, 5);
    // Selecting the typed "XY" shows the colour went in together with the style.
    QCOMPARE(e.edit.selAttributes().color, QColor(0x80, 0, 0));
}

void TestRichEdit::shouldReadAndWriteNameColourAndSizeAsOneValue()
{
    Editor e;
    e.select(4, 7);
    const TextAttributes written{QStringLiteral("Arial"), QColor(0, 0x80, 0), FontStyle::Underline, 14};
    e.edit.setSelAttributes(written);
    QCOMPARE(e.edit.selAttributes(), written);
    // The first character of a selection gives the name, colour and size.
    e.select(4, 13);
    // 4 to 13 covers "two three": its 't' gives Arial at 14, while "three" lacks Underline, so the
    // style set comes out empty.
    const TextAttributes mixed = e.edit.selAttributes();
    QCOMPARE(mixed.name, QStringLiteral("Arial"));
    QCOMPARE(mixed.size, 14);
    QCOMPARE(mixed.style, FontStyles());
    // "one" was never written to, so it still reports the document default.
    e.select(0, 3);
    QCOMPARE(e.edit.selAttributes().name, QStringLiteral("Times New Roman"));
}

void TestRichEdit::shouldReadTheDocumentsDefaultFontWhereTheTextHasNone()
{
    RichEdit edit;
    edit.document()->setDefaultFont(QFont(QStringLiteral("Times New Roman"), 10));
    // A fresh editor with no text reads the caret's attributes from the document default font: its
    // name and size, black, and no style.
    const TextAttributes a = edit.selAttributes();
    QCOMPARE(a.name, QStringLiteral("Times New Roman"));
    QCOMPARE(a.size, 10);
    QCOMPARE(a.color, QColor(Qt::black));
    QCOMPARE(a.style, FontStyles());
}

void TestRichEdit::shouldAlignEveryParagraphTheSelectionTouches()
{
    RichEdit edit;
    edit.setPlainText(QStringLiteral("first\nsecond\nthird"));
    QTextCursor c(edit.document());
    // "first" holds 0 to 4 and its newline 5, so 3 to 8 ends inside "second" and leaves "third"
    // out.
    c.setPosition(3);
    c.setPosition(8, QTextCursor::KeepAnchor); // from "first" into "second"
    edit.setTextCursor(c);
    QCOMPARE(edit.paraAlignment(), Qt::AlignLeft);
    edit.setParaAlignment(Qt::AlignRight);
    QCOMPARE(edit.paraAlignment(), Qt::AlignRight);
    const QTextDocument* doc = edit.document();
    // The mask drops any vertical flags so only the horizontal alignment is compared.
    QCOMPARE(doc->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(doc->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // The third paragraph lies outside the selection and must not be right-aligned.
    QVERIFY(!(doc->findBlockByNumber(2).blockFormat().alignment() & Qt::AlignRight));
    edit.setParaAlignment(Qt::AlignHCenter);
    QCOMPARE(edit.paraAlignment(), Qt::AlignHCenter);
}

void TestRichEdit::shouldTurnBulletsOnAndOffForTheSelectedParagraphs()
{
    RichEdit edit;
    edit.setPlainText(QStringLiteral("first\nsecond\nthird"));
    QTextCursor c(edit.document());
    // 7 is inside "second" (6 to 11) and 15 inside "third" (13 to 17), so "first" is left out.
    c.setPosition(7);
    c.setPosition(15, QTextCursor::KeepAnchor); // "second" and "third"
    edit.setTextCursor(c);
    QCOMPARE(edit.paraNumbering(), ParaNumbering::None);
    edit.setParaNumbering(ParaNumbering::Bullet);
    QCOMPARE(edit.paraNumbering(), ParaNumbering::Bullet);
    const QTextDocument* doc = edit.document();
    QVERIFY(doc->findBlockByNumber(0).textList() == nullptr);
    QVERIFY(doc->findBlockByNumber(1).textList() != nullptr);
    // Both selected paragraphs share one list rather than getting one each.
    QCOMPARE(doc->findBlockByNumber(1).textList(), doc->findBlockByNumber(2).textList());
    QCOMPARE(doc->findBlockByNumber(1).textList()->format().style(), QTextListFormat::ListDisc);
    edit.setParaNumbering(ParaNumbering::None);
    QCOMPARE(edit.paraNumbering(), ParaNumbering::None);
    // Turning bullets off takes every paragraph out of its list and back to indent 0, with the
    // text unchanged.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(doc->findBlockByNumber(i).textList() == nullptr);
        QCOMPARE(doc->findBlockByNumber(i).blockFormat().indent(), 0);
    }
    QCOMPARE(edit.toPlainText(), QStringLiteral("first\nsecond\nthird"));
}

void TestRichEdit::shouldReplaceNumberingByBullets()
{
    RichEdit edit;
    edit.setPlainText(QStringLiteral("first\nsecond"));
    // The decimal list is made through a plain cursor, not through the editor's numbering command.
    QTextCursor all(edit.document());
    all.select(QTextCursor::Document);
    QTextListFormat numbered;
    numbered.setStyle(QTextListFormat::ListDecimal);
    all.createList(numbered);
    edit.setTextCursor(all);
    // A numbered paragraph has no bullet, so the command gives it one.
    QCOMPARE(edit.paraNumbering(), ParaNumbering::None);
    edit.setParaNumbering(ParaNumbering::Bullet);
    // Each paragraph ends up in a list of disc style, so the decimal style is gone.
    for (int i = 0; i < 2; ++i) {
        const QTextList* list = edit.document()->findBlockByNumber(i).textList();
        QVERIFY(list != nullptr);
        QCOMPARE(list->format().style(), QTextListFormat::ListDisc);
    }
}

FERNGROVE_TEST_MAIN(TestRichEdit)
#include "tst_richedit.moc"
