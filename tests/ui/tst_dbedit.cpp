// The bound edit on a real project table: what it shows, when typing enters edit, how its
// text reaches the field, and what happens to text the field refuses.

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/table/DataSource.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbControls.h"
#include "tests/core/RegionalSettings.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"
#include "tests/table/tst_table_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Names of the two bound fields; Cost holds a currency value.
const QString kEvent = QStringLiteral("Event");
const QString kCost = QStringLiteral("Cost");

// A window with a name box and a cost box bound to a project table, and a plain box to move
// the focus to.
struct Form
{
    TempProject table;
    DataSource source;
    QWidget window;
    // The widgets are children of the window, which deletes them when it is destroyed; they are
    // destroyed before the source and the table they use.
    DbEdit* name = new DbEdit(&window);
    DbEdit* cost = new DbEdit(&window);
    QLineEdit* other = new QLineEdit(&window);

    // Both boxes share one source, so they always show the same row.
    Form()
    {
        // The layout is parented to the window; its order also fixes the widgets' order as name,
        // cost, other.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(name);
        layout->addWidget(cost);
        layout->addWidget(other);
        source.setDataSet(table.table.get());
        name->setDataSource(&source);
        name->setDataField(kEvent);
        cost->setDataSource(&source);
        cost->setDataField(kCost);
    }

    // Appends and stores an event with a name and a cost.
    void add(const QString& event, const QString& costText = QString())
    {
        table->append();
        table->fieldByName(kEvent).setAsString(event);
        // A cost is set only when given, so add with one argument leaves the cost empty.
        if (!costText.isEmpty())
            table->fieldByName(kCost).setAsString(costText);
        table->post();
    }

    QString stored(const QString& field) { return table->fieldByName(field).asString(); }

    // Tests that rely on focus need an active window; this returns false when activation times
    // out, so callers wrap it in QVERIFY.
    bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

Q_DECLARE_METATYPE(TableState)

class TestDbEdit : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Fixes US regional settings so the currency text is predictable, for example 10 shows as
        // "$10.00".
        formatSettings() = RegionalSettings::us();
        // Fixes the clock so values that depend on the date do not change with the day the tests
        // run.
        DateTimeUtil::setFixedClock(DateTimeUtil::encodeDate(2024, 3, 15));
    }
    // Undoes the fixed clock after each test so it does not carry over to other tests.
    void cleanup() { DateTimeUtil::clearFixedClock(); }

    void shouldShowTheCurrentRowAndFollowMoves();
    void shouldDropTypedTextWhenTheRowIsReloaded();
    void shouldHandTypedTextToTheRowItLeaves();
    void shouldEnterEditOnlyForKeysThatChangeText_data();
    void shouldEnterEditOnlyForKeysThatChangeText();
    void shouldApplyTheKeyToTheFieldsText();
    void shouldBeginANewRowWhenTypingOnAnEmptyTable();
    void shouldHandTheTextToTheFieldBeforeAPost();
    void shouldRefuseTextTheFieldCannotTake_data();
    void shouldRefuseTextTheFieldCannotTake();
    void shouldShowCurrencyForDisplayAndForEditing();
    void shouldStopAtTheFieldsSize_data();
    void shouldStopAtTheFieldsSize();
    void shouldBeEmptyAndTakeNoTypingWhileClosed();
    void shouldFollowTheTableWhenItOpensAndCloses();
    void shouldDiscardTypedTextOnEscape();
    void shouldRefuseTypingWhenAutomaticEditIsOff();
    void shouldHandPendingTextOverWhenDetached();
    void shouldEnterEditForAPasteThatBypassesTheKeys();
    void shouldHandTextSetByTheWindowToTheField();
    void shouldDropTextSetWhileBrowsingWhenTheRowEntersEdit();
};

void TestDbEdit::shouldShowTheCurrentRowAndFollowMoves()
{
    Form f;
    f.add(QStringLiteral("Alpha"), QStringLiteral("10"));
    f.add(QStringLiteral("Beta"), QStringLiteral("2.5"));
    f.table->first();
    QCOMPARE(f.name->text(), QStringLiteral("Alpha"));
    // Without focus, the cost shows its display text, with the symbol and two decimals.
    QCOMPARE(f.cost->text(), QStringLiteral("$10.00"));
    QVERIFY(!f.name->isReadOnly());
    // The length limit comes from the field's size; Event allows 50 characters.
    QCOMPARE(f.name->maxLength(), 50);
    f.table->next();
    QCOMPARE(f.name->text(), QStringLiteral("Beta"));
    QCOMPARE(f.cost->text(), QStringLiteral("$2.50"));
    QVERIFY(!f.name->isModified());
}

void TestDbEdit::shouldDropTypedTextWhenTheRowIsReloaded()
{
    // GIVEN a row in edit with a name typed into the box
    Form f;
    f.add(QStringLiteral("Alpha"));
    f.table->first();
    // Typing goes in at the end of the text and puts the row into Edit by itself.
    QTest::keyClicks(f.name, QStringLiteral("xyz"));
    QCOMPARE(f.name->text(), QStringLiteral("Alphaxyz"));
    QVERIFY(f.name->isModified());
    // WHEN the row's edit is dropped
    f.table->cancel();
    // THEN the box shows the stored name again
    QCOMPARE(f.name->text(), QStringLiteral("Alpha"));
    QVERIFY(!f.name->isModified());
    QCOMPARE(f.stored(kEvent), QStringLiteral("Alpha"));
}

void TestDbEdit::shouldHandTypedTextToTheRowItLeaves()
{
    Form f;
    f.add(QStringLiteral("Alpha"));
    f.add(QStringLiteral("Beta"));
    f.table->first();
    // Row Alpha is now in edit with "Alpha2" in the box.
    QTest::keyClicks(f.name, QStringLiteral("2"));
    // A new row: the row being left keeps the typed name, the box shows the new row's.
    f.table->append();
    QCOMPARE(f.table->state(), TableState::Insert);
    QCOMPARE(f.name->text(), QString());
    f.table->cancel();
    // Cancel drops only the new row; the stored names show that Alpha kept the typed "2".
    QCOMPARE(f.table.names(), (QStringList{QStringLiteral("Alpha2"), QStringLiteral("Beta")}));
}

// Each row gives a key, its modifiers, the table state that should follow and the text that should
// be left. Only keys that change the text enter Edit; moves, tab, return, copy and select-all
// leave the row in Browse.
void TestDbEdit::shouldEnterEditOnlyForKeysThatChangeText_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<TableState>("state");
    QTest::addColumn<QString>("text");

    const int none = Qt::NoModifier;
    QTest::newRow("letter") << int(Qt::Key_X) << none << TableState::Edit << QStringLiteral("Alphax");
    QTest::newRow("space") << int(Qt::Key_Space) << none << TableState::Edit << QStringLiteral("Alpha ");
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << TableState::Edit
                               << QStringLiteral("Alph");
    // The test moves the cursor to the start first, so Delete removes the "A" and leaves "lpha".
    QTest::newRow("delete after Home")
        << int(Qt::Key_Delete) << none << TableState::Edit << QStringLiteral("lpha");
    QTest::newRow("left arrow") << int(Qt::Key_Left) << none << TableState::Browse << QStringLiteral("Alpha");
    QTest::newRow("home") << int(Qt::Key_Home) << none << TableState::Browse << QStringLiteral("Alpha");
    QTest::newRow("tab") << int(Qt::Key_Tab) << none << TableState::Browse << QStringLiteral("Alpha");
    QTest::newRow("return") << int(Qt::Key_Return) << none << TableState::Browse << QStringLiteral("Alpha");
    QTest::newRow("copy") << int(Qt::Key_C) << int(Qt::ControlModifier) << TableState::Browse
                          << QStringLiteral("Alpha");
    QTest::newRow("select all") << int(Qt::Key_A) << int(Qt::ControlModifier) << TableState::Browse
                                << QStringLiteral("Alpha");
}

void TestDbEdit::shouldEnterEditOnlyForKeysThatChangeText()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(TableState, state);
    QFETCH(QString, text);

    Form f;
    f.add(QStringLiteral("Alpha"));
    f.table->first();
    // Moves the cursor to the start without selecting; at the end, Delete would have nothing to
    // remove.
    if (key == Qt::Key_Delete)
        f.name->home(false);
    QTest::keyClick(f.name, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.table->state(), state);
    QCOMPARE(f.name->text(), text);
    // The box counts as modified exactly when the key put the row into Edit.
    QCOMPARE(f.name->isModified(), state == TableState::Edit);
}

void TestDbEdit::shouldApplyTheKeyToTheFieldsText()
{
    // The box shows the display text of the cost while it has no focus; entering edit
    // reloads the edit text first, and the key then acts on that.
    Form f;
    f.add(QStringLiteral("Alpha"), QStringLiteral("1234.5"));
    f.table->first();
    QVERIFY(f.showActive());
    f.cost->setFocus();
    QTRY_VERIFY(f.cost->hasFocus());
    // With focus, the box shows the edit text: no symbol and no thousands separator.
    QCOMPARE(f.cost->text(), QStringLiteral("1234.50"));
    f.cost->end(false);
    // Backspace at the end removes the last "0", and the "9" typed next gives "1234.59".
    QTest::keyClick(f.cost, Qt::Key_Backspace);
    QTest::keyClicks(f.cost, QStringLiteral("9"));
    QCOMPARE(f.cost->text(), QStringLiteral("1234.59"));
    f.table->post();
    QCOMPARE(f.stored(kCost), QStringLiteral("1234.59"));
}

// With no rows, the first key begins a new row in Insert instead of editing one.
void TestDbEdit::shouldBeginANewRowWhenTypingOnAnEmptyTable()
{
    Form f;
    QVERIFY(f.table->isEmpty());
    QTest::keyClicks(f.name, QStringLiteral("First"));
    QCOMPARE(f.table->state(), TableState::Insert);
    QCOMPARE(f.name->text(), QStringLiteral("First"));
    f.table->post();
    QCOMPARE(f.table->recordCount(), 1);
    QCOMPARE(f.stored(kEvent), QStringLiteral("First"));
    // The new row gets an End time of "11:59:59 PM" even though only the name was typed.
    QCOMPARE(f.stored(QStringLiteral("End time")), QStringLiteral("11:59:59 PM"));
}

void TestDbEdit::shouldHandTheTextToTheFieldBeforeAPost()
{
    Form f;
    f.add(QStringLiteral("Alpha"), QStringLiteral("1"));
    f.table->first();
    QTest::keyClicks(f.name, QStringLiteral(" trip"));
    // Not written while typing: the field still has its value until the hand-over.
    QCOMPARE(f.stored(kEvent), QStringLiteral("Alpha"));
    // Selecting all first makes the typed "5" replace the old cost of 1.
    f.cost->selectAll();
    QTest::keyClicks(f.cost, QStringLiteral("5"));
    f.table->post();
    QCOMPARE(f.table->state(), TableState::Browse);
    QCOMPARE(f.stored(kEvent), QStringLiteral("Alpha trip"));
    QCOMPARE(f.name->text(), QStringLiteral("Alpha trip"));
    // The currency values in these tests use 10000 units per whole amount: 5 is 50000, 12 is
    // 120000 and 7.25 is 72500.
    QCOMPARE(f.table->fieldByName(kCost).asCurrency(), Currency::fromUnits(50000));
    QCOMPARE(f.cost->text(), QStringLiteral("$5.00"));
}

void TestDbEdit::shouldRefuseTextTheFieldCannotTake_data()
{
    // Each message quotes the refused text as typed.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters") << QStringLiteral("abc")
                             << QStringLiteral("'abc' is not a valid currency value");
    QTest::newRow("two points") << QStringLiteral("1.2.3")
                                << QStringLiteral("'1.2.3' is not a valid currency value");
}

void TestDbEdit::shouldRefuseTextTheFieldCannotTake()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);

    Form f;
    f.add(QStringLiteral("Alpha"), QStringLiteral("12"));
    f.table->first();
    QVERIFY(f.showActive());
    // The focus is moved to the plain box first, so the later checks show the refused post putting
    // the focus back on the cost box.
    f.other->setFocus();
    QTRY_VERIFY(f.other->hasFocus());
    // Edit is entered by the table here, not by typing into the box.
    f.table->edit();
    f.cost->selectAll();
    QTest::keyClicks(f.cost, typed);
    QCOMPARE(f.cost->text(), typed);

    FG_VERIFY_THROWS_MESSAGE(EConvertError, f.table->post(), message);
    // The row stays in edit with its old cost; the box keeps the text, selected, with the focus.
    QCOMPARE(f.table->state(), TableState::Edit);
    QCOMPARE(f.table->fieldByName(kCost).asCurrency(), Currency::fromUnits(120000));
    QCOMPARE(f.cost->text(), typed);
    QVERIFY(f.cost->isModified());
    QTRY_VERIFY(f.cost->hasFocus());
    QCOMPARE(f.cost->selectedText(), typed);

    // Leaving the row is refused the same way, and a corrected text is then stored.
    FG_VERIFY_THROWS_MESSAGE(EConvertError, f.table->first(), message);
    f.cost->selectAll();
    QTest::keyClicks(f.cost, QStringLiteral("7.25"));
    f.table->post();
    QCOMPARE(f.table->fieldByName(kCost).asCurrency(), Currency::fromUnits(72500));
}

void TestDbEdit::shouldShowCurrencyForDisplayAndForEditing()
{
    Form f;
    f.add(QStringLiteral("Alpha"), QStringLiteral("1234.5"));
    f.table->first();
    QVERIFY(f.showActive());
    f.other->setFocus();
    QTRY_VERIFY(f.other->hasFocus());
    QCOMPARE(f.cost->text(), QStringLiteral("$1,234.50"));
    // Shift+Tab from the plain box moves the focus back to the cost box, which comes before it.
    QTest::keyClick(f.other, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(f.cost->hasFocus());
    QCOMPARE(f.cost->text(), QStringLiteral("1234.50"));
    // A tab into the box selects all of the edit text.
    QCOMPARE(f.cost->selectedText(), QStringLiteral("1234.50"));
    // Gaining the focus switches the text shown but does not enter Edit.
    QVERIFY(f.table->state() == TableState::Browse);
    f.other->setFocus();
    QTRY_VERIFY(f.other->hasFocus());
    QCOMPARE(f.cost->text(), QStringLiteral("$1,234.50"));

    // Swedish settings place the symbol after the amount.
    formatSettings() = RegionalSettings::sweden();
    // Moving to the first row makes the box read its text again under the new settings: a no-break
    // space for grouping, a comma for the decimals, and the symbol after the amount.
    f.table->first();
    QCOMPARE(f.cost->text(), QStringLiteral("1\u00A0234,50 kr"));
}

void TestDbEdit::shouldStopAtTheFieldsSize_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("size");
    QTest::newRow("Event") << kEvent << 50;
    // Day allows only 10 characters, so the paste is cut to 10 of the 60 characters.
    QTest::newRow("Day") << QStringLiteral("Day") << 10;
}

void TestDbEdit::shouldStopAtTheFieldsSize()
{
    QFETCH(QString, field);
    QFETCH(int, size);

    Form f;
    f.add(QStringLiteral("Alpha"));
    f.table->first();
    // Switching the field also changes the length limit to the new field's size.
    f.name->setDataField(field);
    QCOMPARE(f.name->maxLength(), size);
    const QString sixty = QString(60, QLatin1Char('x'));
    QGuiApplication::clipboard()->setText(sixty);
    f.name->selectAll();
    // A Ctrl+V paste changes the text, so it enters Edit and is cut to the limit.
    QTest::keyClick(f.name, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.table->state(), TableState::Edit);
    QCOMPARE(f.name->text(), sixty.left(size));
    // Typing past the limit changes nothing.
    QTest::keyClicks(f.name, QStringLiteral("yy"));
    QCOMPARE(f.name->text(), sixty.left(size));
    f.table->post();
    QCOMPARE(f.stored(field), sixty.left(size));
}

void TestDbEdit::shouldBeEmptyAndTakeNoTypingWhileClosed()
{
    ScriptedDialogs dialogs;
    Form f;
    f.add(QStringLiteral("Alpha"));
    f.table->close();
    QCOMPARE(f.name->text(), QString());
    // While the table is closed the box is read-only and has no field.
    QVERIFY(f.name->isReadOnly());
    QCOMPARE(f.name->field(), nullptr);
    QTest::keyClicks(f.name, QStringLiteral("abc"));
    QTest::keyClick(f.name, Qt::Key_Backspace);
    QCOMPARE(f.name->text(), QString());
    QVERIFY(!f.name->isModified());
    QCOMPARE(f.table->state(), TableState::Inactive);
    // The refused typing changes nothing and raises no dialog.
    QVERIFY(dialogs.calls().isEmpty());

    // A box without a source is the same.
    DbEdit loose;
    // A box with a field name but no source has nothing to edit, so it is also read-only.
    loose.setDataField(kEvent);
    QVERIFY(loose.isReadOnly());
    QTest::keyClicks(&loose, QStringLiteral("abc"));
    QCOMPARE(loose.text(), QString());
}

void TestDbEdit::shouldFollowTheTableWhenItOpensAndCloses()
{
    Form f;
    f.add(QStringLiteral("Alpha"), QStringLiteral("3"));
    f.table->close();
    // Closing empties the boxes; opening again reloads them from the current row, with the cost in
    // display form.
    QCOMPARE(f.cost->text(), QString());
    f.table->open();
    QCOMPARE(f.name->text(), QStringLiteral("Alpha"));
    QCOMPARE(f.cost->text(), QStringLiteral("$3.00"));
    QVERIFY(!f.name->isReadOnly());
}

void TestDbEdit::shouldDiscardTypedTextOnEscape()
{
    Form f;
    f.add(QStringLiteral("Alpha"));
    f.table->first();
    QTest::keyClicks(f.name, QStringLiteral("zz"));
    // Escape puts the stored name back into the box and clears the modified flag.
    QTest::keyClick(f.name, Qt::Key_Escape);
    QCOMPARE(f.name->text(), QStringLiteral("Alpha"));
    QVERIFY(!f.name->isModified());
    // The row stays in edit with nothing changed; leaving it drops the edit.
    QCOMPARE(f.table->state(), TableState::Edit);
    QVERIFY(!f.table->modified());
    // Leaving the edit with nothing changed stores nothing, so the name stays "Alpha".
    f.table->checkBrowseMode();
    QCOMPARE(f.stored(kEvent), QStringLiteral("Alpha"));
}

void TestDbEdit::shouldRefuseTypingWhenAutomaticEditIsOff()
{
    Form f;
    f.add(QStringLiteral("Alpha"));
    f.table->first();
    // With automatic edit off, typing in Browse is ignored instead of entering Edit.
    f.source.setAutoEdit(false);
    QTest::keyClicks(f.name, QStringLiteral("x"));
    QCOMPARE(f.name->text(), QStringLiteral("Alpha"));
    QCOMPARE(f.table->state(), TableState::Browse);
    // In edit the box takes typing again.
    f.table->edit();
    QTest::keyClicks(f.name, QStringLiteral("x"));
    QCOMPARE(f.name->text(), QStringLiteral("Alphax"));
}

void TestDbEdit::shouldHandPendingTextOverWhenDetached()
{
    Form f;
    f.add(QStringLiteral("Alpha"));
    f.table->first();
    // Alpha has no cost, so the typed "8" is the whole text and the row enters Edit.
    QTest::keyClicks(f.cost, QStringLiteral("8"));
    // Detaching empties the box and makes it read-only, but the pending "8" has already been
    // handed to the field, so the table is modified.
    f.cost->setDataSource(nullptr);
    QCOMPARE(f.cost->text(), QString());
    QVERIFY(f.cost->isReadOnly());
    QVERIFY(f.table->modified());
    f.table->post();
    QCOMPARE(f.stored(kCost), QStringLiteral("8"));
    // Attached again, it shows the row.
    f.cost->setDataSource(&f.source);
    QCOMPARE(f.cost->text(), QStringLiteral("$8.00"));
}

void TestDbEdit::shouldEnterEditForAPasteThatBypassesTheKeys()
{
    // A paste from the context menu calls paste() directly.
    Form f;
    f.add(QStringLiteral("Alpha"));
    f.table->first();
    QGuiApplication::clipboard()->setText(QStringLiteral("!"));
    // Moves the cursor to the end so the pasted "!" is added after the name.
    f.name->end(false);
    f.name->paste();
    QCOMPARE(f.table->state(), TableState::Edit);
    QCOMPARE(f.name->text(), QStringLiteral("Alpha!"));
    QVERIFY(f.name->isModified());
    f.table->post();
    QCOMPARE(f.stored(kEvent), QStringLiteral("Alpha!"));
}

void TestDbEdit::shouldHandTextSetByTheWindowToTheField()
{
    // A row in edit whose name the window replaces: the post stores the new name.
    Form f;
    f.add(QStringLiteral("Alpha"));
    f.add(QStringLiteral("Beta"));
    f.table->first();
    f.table->next();
    f.table->edit();
    // Text set by the window while the row is in edit counts as a change and is stored by the
    // post.
    f.name->setText(QStringLiteral("Unspecified 2"));
    QVERIFY(f.name->isModified());
    f.table->post();
    QCOMPARE(f.table.names(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Unspecified 2")}));
}

void TestDbEdit::shouldDropTextSetWhileBrowsingWhenTheRowEntersEdit()
{
    // On a table without rows, text set by the window is emptied again by the new row the
    // edit begins, so the post is refused for the empty name.
    Form f;
    // Setting the text in Browse does not enter edit; the table stays in Browse.
    f.name->setText(QStringLiteral("Unspecified 0"));
    QCOMPARE(f.table->state(), TableState::Browse);
    f.table->edit();
    QCOMPARE(f.table->state(), TableState::Insert);
    QCOMPARE(f.name->text(), QString());
    FG_VERIFY_THROWS_MESSAGE(EDatabaseError, f.table->post(),
                             QStringLiteral("Field 'Event' must have a value"));
    // The refused post leaves the new row in Insert.
    QCOMPARE(f.table->state(), TableState::Insert);
}

FERNGROVE_TEST_MAIN(TestDbEdit)
#include "tst_dbedit.moc"
