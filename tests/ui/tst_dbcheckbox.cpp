// The bound check box on a real project table: ticked is "True", unticked "False"; a click
// while browsing enters edit first and is refused when the row cannot be edited.

#include "platform/table/DataSource.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbControls.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"
#include "tests/table/tst_table_fixture.h"

#include <QTest>

namespace {

// The same name serves as the check box's caption and as the bound field, so the box shows and
// edits the "Booked" column of the current row.
const QString kBooked = QStringLiteral("Booked");
const QString kEvent = QStringLiteral("Event");

// Members are built in declaration order and destroyed in reverse, so the check box and the source
// go away before the table they point to.
struct Form
{
    TempProject table;
    DataSource source;
    DbCheckBox booked;

    Form()
    {
        booked.setText(kBooked);
        source.setDataSet(table.table.get());
        // The source is attached before the field is named, and the source already has its data
        // set, so the box can take its value from the row at once.
        booked.setDataSource(&source);
        booked.setDataField(kBooked);
        booked.adjustSize();
        booked.show();
    }

    // Stores an event; an empty booked text leaves the field empty.
    void add(const QString& event, const QString& bookedText)
    {
        table->append();
        table->fieldByName(kEvent).setAsString(event);
        table->fieldByName(kBooked).setAsString(bookedText);
        table->post();
    }

    // Reads the table's field, not the box, so it shows what the row holds, which can differ from
    // the box while an edit is pending.
    QString stored() { return table->fieldByName(kBooked).asString(); }

    // Clicks the centre of the box, as a user would.
    void click() { QTest::mouseClick(&booked, Qt::LeftButton, {}, booked.rect().center()); }
};

} // namespace

Q_DECLARE_METATYPE(TableState)

class TestDbCheckBox : public QObject
{
    Q_OBJECT
private slots:
    void shouldShowTheFieldOfTheCurrentRow_data();
    void shouldShowTheFieldOfTheCurrentRow();
    void shouldEnterEditOnAClickAndPostTheNewValue_data();
    void shouldEnterEditOnAClickAndPostTheNewValue();
    void shouldToggleWithTheSpaceKey();
    void shouldBeginANewRowOnAnEmptyTable();
    void shouldDropAnUnpostedClickWhenTheRowIsReloaded();
    void shouldRefuseClicksWhileClosed();
    void shouldRefuseClicksWhenAutomaticEditIsOff();
    void shouldStoreTheChangeWhenTheRowIsLeft();
    void shouldDropTheChangeOnEscape();
};

void TestDbCheckBox::shouldShowTheFieldOfTheCurrentRow_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("checked");
    // The empty row expects an unticked box: a field with no value reads as not ticked.
    QTest::newRow("True") << QStringLiteral("True") << true;
    QTest::newRow("False") << QStringLiteral("False") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestDbCheckBox::shouldShowTheFieldOfTheCurrentRow()
{
    QFETCH(QString, value);
    QFETCH(bool, checked);

    Form f;
    // Row A is stored ticked, so moving from it to B checks that the box takes B's value rather
    // than keeping A's tick.
    f.add(QStringLiteral("A"), QStringLiteral("True"));
    f.add(QStringLiteral("B"), value);
    f.table->first();
    QVERIFY(f.booked.isChecked());
    f.table->next();
    QCOMPARE(f.booked.isChecked(), checked);
    QVERIFY(!f.booked.isModified());
    QVERIFY(f.booked.isEnabled());
}

void TestDbCheckBox::shouldEnterEditOnAClickAndPostTheNewValue_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("tick") << QStringLiteral("False") << QStringLiteral("True");
    QTest::newRow("untick") << QStringLiteral("True") << QStringLiteral("False");
    QTest::newRow("tick an empty field") << QString() << QStringLiteral("True");
}

// A click on a browsing row enters Edit and flips the box, but the field keeps its old value until
// the post. In the empty case, "before" is empty and the click ticks the box, so the post stores
// "True".
void TestDbCheckBox::shouldEnterEditOnAClickAndPostTheNewValue()
{
    QFETCH(QString, before);
    QFETCH(QString, after);

    Form f;
    f.add(QStringLiteral("A"), before);
    f.table->first();
    QCOMPARE(f.table->state(), TableState::Browse);
    f.click();
    QCOMPARE(f.table->state(), TableState::Edit);
    QCOMPARE(f.booked.isChecked(), after == QLatin1String("True"));
    QVERIFY(f.booked.isModified());
    // Handed to the field on the post, not before.
    QCOMPARE(f.stored(), before);
    f.table->post();
    QCOMPARE(f.stored(), after);
    QCOMPARE(f.table->state(), TableState::Browse);
    QVERIFY(!f.booked.isModified());
}

void TestDbCheckBox::shouldToggleWithTheSpaceKey()
{
    Form f;
    f.add(QStringLiteral("A"), QStringLiteral("False"));
    f.table->first();
    QTest::keyClick(&f.booked, Qt::Key_Space);
    QCOMPARE(f.table->state(), TableState::Edit);
    QVERIFY(f.booked.isChecked());
    f.table->post();
    QCOMPARE(f.stored(), QStringLiteral("True"));
}

void TestDbCheckBox::shouldBeginANewRowOnAnEmptyTable()
{
    Form f;
    // With no rows, the click begins a new row in Insert, which is then ticked.
    f.click();
    QCOMPARE(f.table->state(), TableState::Insert);
    QVERIFY(f.booked.isChecked());
    // The event name is filled in because a post with an empty Event is refused, as the edit tests
    // show.
    f.table->fieldByName(kEvent).setAsString(QStringLiteral("New"));
    f.table->post();
    QCOMPARE(f.table->recordCount(), 1);
    QCOMPARE(f.stored(), QStringLiteral("True"));
}

void TestDbCheckBox::shouldDropAnUnpostedClickWhenTheRowIsReloaded()
{
    Form f;
    f.add(QStringLiteral("A"), QStringLiteral("False"));
    f.table->first();
    f.click();
    QVERIFY(f.booked.isChecked());
    // Cancel reloads the row, so the box goes back to the stored "False" and drops its modified
    // flag.
    f.table->cancel();
    QVERIFY(!f.booked.isChecked());
    QVERIFY(!f.booked.isModified());
    QCOMPARE(f.stored(), QStringLiteral("False"));
}

void TestDbCheckBox::shouldRefuseClicksWhileClosed()
{
    // Records any dialogs raised during the test, so the last check can show that the refused
    // click raised none.
    ScriptedDialogs dialogs;
    Form f;
    f.add(QStringLiteral("A"), QStringLiteral("True"));
    f.table->close();
    QVERIFY(!f.booked.isChecked());
    // While the table is closed, the box shows unticked yet stays enabled; the click is refused
    // without changing it.
    QVERIFY(f.booked.isEnabled());
    f.click();
    QVERIFY(!f.booked.isChecked());
    QVERIFY(!f.booked.isModified());
    QVERIFY(dialogs.calls().isEmpty());
    f.table->open();
    // Reopening shows the stored "True" again.
    QVERIFY(f.booked.isChecked());
}

void TestDbCheckBox::shouldRefuseClicksWhenAutomaticEditIsOff()
{
    Form f;
    f.add(QStringLiteral("A"), QStringLiteral("False"));
    f.table->first();
    // With automatic edit off, a browsing row cannot be entered by a click, so the box keeps its
    // value and the table stays in Browse.
    f.source.setAutoEdit(false);
    f.click();
    QVERIFY(!f.booked.isChecked());
    QCOMPARE(f.table->state(), TableState::Browse);
}

void TestDbCheckBox::shouldStoreTheChangeWhenTheRowIsLeft()
{
    // A click is a change: leaving the row stores it rather than dropping the edit.
    Form f;
    f.add(QStringLiteral("A"), QStringLiteral("False"));
    f.add(QStringLiteral("B"), QStringLiteral("False"));
    f.table->first();
    f.click();
    f.table->next();
    // Row B is unticked; going back to A shows the tick that was stored when A was left.
    QVERIFY(!f.booked.isChecked());
    f.table->first();
    QCOMPARE(f.table.current(), QStringLiteral("A"));
    QCOMPARE(f.stored(), QStringLiteral("True"));
    QVERIFY(f.booked.isChecked());
}

void TestDbCheckBox::shouldDropTheChangeOnEscape()
{
    Form f;
    f.add(QStringLiteral("A"), QStringLiteral("False"));
    f.table->first();
    f.click();
    // Escape only restores the box: the row stays in Edit, with nothing changed.
    QTest::keyClick(&f.booked, Qt::Key_Escape);
    QVERIFY(!f.booked.isChecked());
    QCOMPARE(f.table->state(), TableState::Edit);
    QVERIFY(!f.table->modified());
}

FERNGROVE_TEST_MAIN(TestDbCheckBox)
#include "tst_dbcheckbox.moc"
