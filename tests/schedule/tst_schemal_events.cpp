// Scenario tests of the scheduling window's event commands, driven through its real widgets:
// New, Save, Delete, the weekday label, selecting an event as a bar click does, and the
// refusals the table makes.

#include "tst_schemal_fixture.h"

#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

using F = SchemalFixture;

// Builds one expected stored row in the order the table stores its columns: name, start date,
// start time, end date, end time, cost, booked, paid and weekday label. The defaults describe an
// event with no cost, not booked, not paid and no weekday label. Later checks index into this
// order: [0] is the name, [5] the cost and [8] the weekday.
EventText row(const QString& name, const QString& startDate, const QString& startTime, const QString& endDate,
              const QString& endTime, const QString& cost = QString(),
              const QString& booked = QStringLiteral("False"), const QString& paid = QStringLiteral("False"),
              const QString& day = QString())
{
    // Dates and times are compared as text, such as "08:30:00", so a row matches only if the
    // stored formatting matches too.
    return {name, startDate, startTime, endDate, endTime, cost, booked, paid, day};
}

// The ways a store of the current event is asked for.
enum class Road
{
    // Save clicked on a table without events, where Save begins the unnamed event itself.
    Save,
    // Delete answered No stores the current event instead of removing it, so it is a store request
    // too.
    DeleteAnsweredNo,
    New,
    // Selecting another event, as a click on its bar does, first tries to store the one being
    // left.
    BarClick,
    // Exit and WindowFrame both close the window, which must store the current event first.
    Exit,
    WindowFrame,
};

} // namespace

// Registers Road with Qt's meta-type system, so QTest::addColumn<Road> and QFETCH can carry it
// through the data-driven test.
Q_DECLARE_METATYPE(Road)

class TestSchemalEvents : public QObject
{
    Q_OBJECT
private slots:
    void shouldStoreWhatWasEnteredInATypicalRequest();
    void shouldStoreUnspecified0TodayOnNewThenSaveUntouched();
    void shouldRefuseTheSameUntouchedEventTwice();
    void shouldRefuseSaveBeforeNewOnAProjectWithoutEvents();
    void shouldStoreAnEmptiedNameOfTheThirdEventAsUnspecified3();
    // QtTest runs each _data slot before its test, then runs the test once per row added there.
    void shouldShowTheWeekdayOfTheUsersStartDate_data();
    void shouldShowTheWeekdayOfTheUsersStartDate();
    void shouldIgnoreProgrammaticChangesForTheWeekday();
    void shouldLoadThePickersAndEditModeOfASelectedEvent();
    void shouldLoseAPickerChangeAndKeepACostChangeOnSelectingAnotherEvent();
    void shouldChangeNothingOnSelectingAnEventThatIsNotThere();
    void shouldKeepTheNameOfAnEditedEventOnNew();
    void shouldStoreTheNewEventWithoutDatesWhenDeleteIsAnsweredNo();
    void shouldRemoveTheEventAndStoreTheNextOneWhenDeleteIsAnsweredYes();
    void shouldLeaveARefusedEmptyEventAfterDeletingTheLastEvent();
    void shouldStopNamesAtFiftyCharacters();
    void shouldTakeANameDifferingOnlyInCaseAsAnotherEvent();
    void shouldRefuseACostThatIsNotANumber();
    void shouldStoreAnEndBeforeTheStartAsEntered();
    void shouldFocusTheNameBoxWhenAStoreIsRefusedForTheMissingName_data();
    void shouldFocusTheNameBoxWhenAStoreIsRefusedForTheMissingName();
};

// Enters every field of a new event and saves it. The save must raise no dialog, return the table
// to Browse and store exactly one row.
void TestSchemalEvents::shouldStoreWhatWasEnteredInATypicalRequest()
{
    F f;
    f.createProject();
    TfmSchemal* w = f.open();

    F::click(w->btnNew);
    // Delete starts disabled on a freshly opened window and is enabled by New, as by selecting an
    // event.
    QCOMPARE(w->dbSchedule->state(), TableState::Insert);
    QVERIFY(w->btnDelete->isEnabled());
    QTest::keyClicks(w->dbedEvent, QStringLiteral("Flight to Rome"));
    F::pickDate(w->dtpStartDate, QDate(2024, 5, 20));
    F::pickTime(w->dtpStartTime, QTime(8, 30));
    F::pickDate(w->dtpEndDate, QDate(2024, 5, 20));
    F::pickTime(w->dtpEndTime, QTime(11, 15));
    QTest::keyClicks(w->dbedCost, QStringLiteral("450.50"));
    // A real mouse click toggles the bound check box, which Save then stores as "True".
    QTest::mouseClick(w->cbdbBooked, Qt::LeftButton);
    QVERIFY(w->cbdbBooked->isChecked());
    F::click(w->btnSave);

    // An empty dialog log is how these tests show that a command passed with no error and no
    // question.
    QVERIFY(f.dialogs.calls().isEmpty());
    QCOMPARE(w->dbSchedule->state(), TableState::Browse);
    QCOMPARE(w->dbedEvent->text(), QStringLiteral("Flight to Rome"));
    // The cost typed as "450.50" comes back as "450.5", so it is stored as a number, not as the
    // typed text. "Mon" is stored because the start date was picked by hand, which sets the
    // weekday label.
    QCOMPARE(f.stored(), (QList<EventText>{row("Flight to Rome", "2024-05-20", "08:30:00", "2024-05-20",
                                               "11:15:00", "450.5", "True", "False", "Mon")}));
}

// Saves a new event with nothing typed, so every value comes from what the window and the table
// supply by themselves.
void TestSchemalEvents::shouldStoreUnspecified0TodayOnNewThenSaveUntouched()
{
    F f;
    f.createProject();
    TfmSchemal* w = f.open();

    // No date is picked, so the pickers keep the values set when the window was created, and the
    // stored weekday label stays empty.
    F::click(w->btnNew);
    F::click(w->btnSave);

    QVERIFY(f.dialogs.calls().isEmpty());
    // The generated name is written back into the bound name box, not only into the stored row.
    QCOMPARE(w->dbedEvent->text(), QStringLiteral("Unspecified 0"));
    // End time 24.0 keeps only its time of day: 00:00:00, not the default 23:59:59.
    QCOMPARE(f.stored(),
             (QList<EventText>{row("Unspecified 0", "2024-05-15", "00:00:00", "2024-05-15", "00:00:00")}));
}

// Two untouched saves give two events with the same generated name and the same start, so the
// second must be refused as a key violation.
void TestSchemalEvents::shouldRefuseTheSameUntouchedEventTwice()
{
    F f;
    f.createProject();
    TfmSchemal* w = f.open();

    F::click(w->btnNew);
    F::click(w->btnSave);
    F::click(w->btnNew);
    F::click(w->btnSave);

    const QStringList errors = f.dialogs.textsOf(DialogKind::DefaultError);
    // Exactly one error is raised. Only the message's opening words and its final full stop are
    // checked, so the rest of the wording may vary.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("Key violation")), qPrintable(errors[0]));
    QVERIFY(errors[0].endsWith(QLatin1Char('.')));
    // The refused event stays new, with what was entered, for the user to correct.
    QCOMPARE(w->dbSchedule->state(), TableState::Insert);
    QCOMPARE(w->dbedEvent->text(), QStringLiteral("Unspecified 0"));
    QCOMPARE(w->dbSchedule->fieldByName(QStringLiteral("Event")).asString(), QStringLiteral("Unspecified 0"));

    // Corrected, it is stored.
    F::retype(w->dbedEvent, QStringLiteral("Second"));
    F::click(w->btnSave);
    QCOMPARE(f.dialogs.textsOf(DialogKind::DefaultError).size(), 1);
    const QList<EventText> stored = f.stored();
    QCOMPARE(stored.size(), 2);
    // The names are joined so that one comparison checks both their order and their count: the
    // corrected event is stored after the first one.
    QCOMPARE(stored[0][0] + QLatin1Char('|') + stored[1][0], QStringLiteral("Unspecified 0|Second"));
}

void TestSchemalEvents::shouldRefuseSaveBeforeNewOnAProjectWithoutEvents()
{
    F f;
    f.createProject();
    TfmSchemal* w = f.open();

    // Save begins an event itself; that empties the name box again, so the name is missing.
    F::click(w->btnSave);
    // The exact message the table gives when a required field is empty. Other tests compare
    // against the same text.
    QCOMPARE(f.dialogs.textsOf(DialogKind::DefaultError),
             QStringList{QStringLiteral("Field 'Event' must have a value.")});
    QCOMPARE(w->dbSchedule->state(), TableState::Insert);
    QVERIFY(w->dbedEvent->text().isEmpty());
    // The refused event never reaches the store, even though the table stays in Insert.
    QVERIFY(f.stored().isEmpty());
}

// Four stored events. The name of the third one, Market, is emptied and saved.
void TestSchemalEvents::shouldStoreAnEmptiedNameOfTheThirdEventAsUnspecified3()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Zoo"), F::day(5, 1) + F::at(9, 0), F::day(5, 1) + F::at(12, 0));
    f.addEvent(QStringLiteral("Alps"), F::day(5, 3) + F::at(7, 0), F::day(5, 4) + F::at(18, 0));
    f.addEvent(QStringLiteral("Market"), F::day(5, 5) + F::at(10, 0), F::day(5, 5) + F::at(11, 30));
    f.addEvent(QStringLiteral("Beach"), F::day(5, 7) + F::at(14, 0), F::day(5, 7) + F::at(17, 0));
    TfmSchemal* w = f.open();

    // Selection matches on the name and the start. Here the start day alone is enough to find
    // Market, whose stored start is at 10:00.
    QVERIFY(w->SelectEvent(QStringLiteral("Market"), F::day(5, 5)));
    // Retyping with an empty string clears the name box, so the save sees a missing name.
    F::retype(w->dbedEvent, QString());
    F::click(w->btnSave);

    QVERIFY(f.dialogs.calls().isEmpty());
    // The emptied name becomes "Unspecified 3", numbered by Market's place in the stored order,
    // while the new event on an empty table got 0. The other rows and their order are untouched.
    QCOMPARE(f.stored(), (QList<EventText>{
                             row("Zoo", "2024-05-01", "09:00:00", "2024-05-01", "12:00:00"),
                             row("Alps", "2024-05-03", "07:00:00", "2024-05-04", "18:00:00"),
                             row("Unspecified 3", "2024-05-05", "10:00:00", "2024-05-05", "11:30:00"),
                             row("Beach", "2024-05-07", "14:00:00", "2024-05-07", "17:00:00"),
                         }));
}

// One row per weekday: a start date and the three-letter label the window is expected to show.
// Wednesday's label is "Wen", not "Wed".
void TestSchemalEvents::shouldShowTheWeekdayOfTheUsersStartDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("day");
    QTest::newRow("Monday") << QDate(2024, 5, 20) << "Mon";
    QTest::newRow("Tuesday") << QDate(2024, 5, 21) << "Tue";
    QTest::newRow("Wednesday is Wen") << QDate(2024, 5, 22) << "Wen";
    QTest::newRow("Thursday") << QDate(2024, 5, 23) << "Thu";
    QTest::newRow("Friday") << QDate(2024, 5, 24) << "Fri";
    QTest::newRow("Saturday") << QDate(2024, 5, 25) << "Sat";
    QTest::newRow("Sunday") << QDate(2024, 5, 26) << "Sun";
}

void TestSchemalEvents::shouldShowTheWeekdayOfTheUsersStartDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, day);
    F f;
    f.createProject();
    TfmSchemal* w = f.open();

    // pickDate acts like the user, so the label changes. A date set from code does not change it,
    // as the next test shows.
    F::pickDate(w->dtpStartDate, date);
    QCOMPARE(w->edStartDay->text(), day);

    // The end date has nothing to do with the label.
    F::pickDate(w->dtpEndDate, date.addDays(1));
    QCOMPARE(w->edStartDay->text(), day);

    // Saved with the event.
    F::click(w->btnNew);
    QTest::keyClicks(w->dbedEvent, QStringLiteral("Walk"));
    F::click(w->btnSave);
    QVERIFY(f.dialogs.calls().isEmpty());
    // QList::value returns an empty value for a missing index, so an absent row fails this
    // comparison instead of crashing the test.
    QCOMPARE(f.stored().value(0).value(8), day);
}

// The weekday label follows only dates the user enters. Setting the date from code, whether when
// the window is created, when an event is loaded or by a direct call, leaves it empty.
void TestSchemalEvents::shouldIgnoreProgrammaticChangesForTheWeekday()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Opera"), F::day(5, 19) + F::at(19, 0), F::day(5, 19) + F::at(22, 0));
    TfmSchemal* w = f.open();

    // Creation set the date without a label; so does loading an event without one.
    QVERIFY(w->edStartDay->text().isEmpty());
    QVERIFY(w->SelectEvent(QStringLiteral("Opera"), F::day(5, 19)));
    QCOMPARE(w->dtpStartDate->date(), F::day(5, 19));
    QVERIFY(w->edStartDay->text().isEmpty());
    // A direct setValue is a change from code, so the label stays empty.
    w->dtpStartDate->setValue(F::day(5, 22));
    QVERIFY(w->edStartDay->text().isEmpty());

    // Typed by the user: one step up in the first part of the date (the month: 22 June 2024
    // is a Saturday).
    QTest::keyClick(w->dtpStartDate->editor(), Qt::Key_Up);
    // The Up key moved the month by one and kept the day of the month, which confirms which part
    // of the date the key acted on.
    QCOMPARE(w->dtpStartDate->date(), F::day(6, 22));
    QCOMPARE(w->edStartDay->text(), QStringLiteral("Sat"));
}

// Selecting an event fills the unbound pickers from its stored values and puts the table into
// Edit.
void TestSchemalEvents::shouldLoadThePickersAndEditModeOfASelectedEvent()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Ferry"), F::day(5, 2) + F::at(6, 45), F::day(5, 3) + F::at(9, 5),
               QStringLiteral("80"), true, false);
    TfmSchemal* w = f.open();
    // On a freshly opened window no event is selected, so Delete is disabled.
    QVERIFY(!w->btnDelete->isEnabled());

    QVERIFY(w->SelectEvent(QStringLiteral("Ferry"), F::day(5, 2) + F::at(6, 45)));
    // The table is in Edit but not modified: selection alone changes nothing that needs storing.
    QCOMPARE(w->dbSchedule->state(), TableState::Edit);
    QVERIFY(!w->dbSchedule->modified());
    QVERIFY(w->btnDelete->isEnabled());
    QCOMPARE(w->dtpStartDate->date(), F::day(5, 2));
    QCOMPARE(w->dtpStartTime->value(), F::at(6, 45));
    QCOMPARE(w->dtpEndDate->value(), F::day(5, 3));
    QCOMPARE(w->dtpEndTime->value(), F::at(9, 5));
    QCOMPARE(w->dbedEvent->text(), QStringLiteral("Ferry"));
    // The check box is ticked because the event was added as booked.
    QVERIFY(w->cbdbBooked->isChecked());
    QVERIFY(f.dialogs.calls().isEmpty());
}

// Contrasts the two kinds of input: pickers are copied into the event only by Save, while bound
// boxes write straight into the record.
void TestSchemalEvents::shouldLoseAPickerChangeAndKeepACostChangeOnSelectingAnotherEvent()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Hotel"), F::day(5, 1) + F::at(15, 0), F::day(5, 4) + F::at(11, 0));
    f.addEvent(QStringLiteral("Train"), F::day(5, 4) + F::at(12, 0), F::day(5, 4) + F::at(16, 0));
    TfmSchemal* w = f.open();

    // A picker is not bound: its change goes only with Save.
    QVERIFY(w->SelectEvent(QStringLiteral("Hotel"), F::day(5, 1)));
    F::pickTime(w->dtpStartTime, QTime(16, 0));
    QVERIFY(w->SelectEvent(QStringLiteral("Train"), F::day(5, 4)));
    // The picker now shows Train's start, and Hotel's 16:00 was dropped without being stored.
    QCOMPARE(w->dtpStartTime->value(), F::at(12, 0));

    // The cost box is bound: leaving the event stores its change.
    QVERIFY(w->SelectEvent(QStringLiteral("Hotel"), F::day(5, 1)));
    // Hotel returns with its original 15:00, which proves the picker change was never written.
    QCOMPARE(w->dtpStartTime->value(), F::at(15, 0));
    // Hotel had no cost, so the typed "320" is the whole value.
    QTest::keyClicks(w->dbedCost, QStringLiteral("320"));
    QVERIFY(w->SelectEvent(QStringLiteral("Train"), F::day(5, 4)));
    QCOMPARE(w->dbedEvent->text(), QStringLiteral("Train"));

    QVERIFY(f.dialogs.calls().isEmpty());
    // Hotel keeps its 15:00 start but gains the cost, because leaving the event stored the bound
    // field.
    QCOMPARE(f.stored(), (QList<EventText>{
                             row("Hotel", "2024-05-01", "15:00:00", "2024-05-04", "11:00:00", "320"),
                             row("Train", "2024-05-04", "12:00:00", "2024-05-04", "16:00:00"),
                         }));
}

void TestSchemalEvents::shouldChangeNothingOnSelectingAnEventThatIsNotThere()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Hotel"), F::day(5, 1) + F::at(15, 0), F::day(5, 4) + F::at(11, 0));
    TfmSchemal* w = f.open();

    // The right name on the wrong start day finds nothing, and SelectEvent returns false.
    QVERIFY(!w->SelectEvent(QStringLiteral("Hotel"), F::day(5, 2)));
    // Matching is case-sensitive: the lowercase name finds nothing.
    QVERIFY(!w->SelectEvent(QStringLiteral("hotel"), F::day(5, 1)));
    // Neither failed call changes anything: the table stays in Browse and Delete stays disabled.
    QCOMPARE(w->dbSchedule->state(), TableState::Browse);
    QVERIFY(!w->btnDelete->isEnabled());
    // The pickers still hold the date set when the window was created, because nothing was loaded
    // into them.
    QCOMPARE(w->dtpStartDate->value(), F::today());
    // The bound name box still shows "Hotel" because it is the table's current record after
    // opening, even though it was never selected.
    QCOMPARE(w->dbedEvent->text(), QStringLiteral("Hotel"));
}

void TestSchemalEvents::shouldKeepTheNameOfAnEditedEventOnNew()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Hotel"), F::day(5, 1) + F::at(15, 0), F::day(5, 4) + F::at(11, 0));
    TfmSchemal* w = f.open();

    QVERIFY(w->SelectEvent(QStringLiteral("Hotel"), F::day(5, 1)));
    // New, called while Hotel is in Edit with no changes, leaves Hotel stored as it was and clears
    // the bound name box for the new event.
    F::click(w->btnNew);
    QCOMPARE(w->dbSchedule->state(), TableState::Insert);
    QVERIFY(w->dbedEvent->text().isEmpty());
    QTest::keyClicks(w->dbedEvent, QStringLiteral("Taxi"));
    F::click(w->btnSave);

    QVERIFY(f.dialogs.calls().isEmpty());
    const QList<EventText> stored = f.stored();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[0][0], QStringLiteral("Hotel"));
    // The pickers still held Hotel's values: New does not touch them.
    QCOMPARE(stored[1], row("Taxi", "2024-05-01", "15:00:00", "2024-05-04", "11:00:00"));
}

// New, then Delete answered No: the new event is stored rather than thrown away.
void TestSchemalEvents::shouldStoreTheNewEventWithoutDatesWhenDeleteIsAnsweredNo()
{
    F f;
    f.createProject();
    TfmSchemal* w = f.open();

    F::click(w->btnNew);
    QTest::keyClicks(w->dbedEvent, QStringLiteral("Guide"));
    f.dialogs.answerConfirm(false);
    F::click(w->btnDelete);

    const QList<DialogRequest> asked = f.dialogs.callsOf(DialogKind::Confirmation);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, QStringLiteral("Do you want to delete this event?"));
    // The confirmation is the only dialog, so the store raised no error.
    QCOMPARE(f.dialogs.calls().size(), 1);
    QCOMPARE(w->dbSchedule->state(), TableState::Browse);
    // Only Save writes the pickers: the event keeps the field defaults.
    QCOMPARE(f.stored(), (QList<EventText>{row("Guide", "", "00:00:00", "", "23:59:59")}));
}

// Answering Yes removes the selected event, and the table moves to the next one, Train.
void TestSchemalEvents::shouldRemoveTheEventAndStoreTheNextOneWhenDeleteIsAnsweredYes()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Hotel"), F::day(5, 1) + F::at(15, 0), F::day(5, 4) + F::at(11, 0));
    f.addEvent(QStringLiteral("Train"), F::day(5, 4) + F::at(12, 0), F::day(5, 4) + F::at(16, 0));
    TfmSchemal* w = f.open();

    QVERIFY(w->SelectEvent(QStringLiteral("Hotel"), F::day(5, 1)));
    f.dialogs.answerConfirm(true);
    F::click(w->btnDelete);

    // Only the confirmation is shown: moving on to Train needs no store and raises no error.
    QCOMPARE(f.dialogs.calls().size(), 1);
    QCOMPARE(w->dbSchedule->state(), TableState::Browse);
    // One record remains, and the bound name box now shows it.
    QCOMPARE(w->dbSchedule->recordCount(), 1);
    QCOMPARE(w->dbedEvent->text(), QStringLiteral("Train"));
    QCOMPARE(f.stored(),
             (QList<EventText>{row("Train", "2024-05-04", "12:00:00", "2024-05-04", "16:00:00")}));
}

void TestSchemalEvents::shouldLeaveARefusedEmptyEventAfterDeletingTheLastEvent()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Hotel"), F::day(5, 1) + F::at(15, 0), F::day(5, 4) + F::at(11, 0));
    TfmSchemal* w = f.open();

    QVERIFY(w->SelectEvent(QStringLiteral("Hotel"), F::day(5, 1)));
    f.dialogs.answerConfirm(true);
    F::click(w->btnDelete);

    // The deletion stands; the empty event begun after it cannot be stored.
    QCOMPARE(f.dialogs.textsOf(DialogKind::DefaultError),
             QStringList{QStringLiteral("Field 'Event' must have a value.")});
    QCOMPARE(w->dbSchedule->state(), TableState::Insert);
    // The refused new event is not counted as a record.
    QCOMPARE(w->dbSchedule->recordCount(), 0);
    QVERIFY(w->dbedEvent->text().isEmpty());

    // Nobody changed the empty event: it disappears when the table leaves it, so closing
    // neither complains nor stores it.
    w->mnAter->trigger();
    QVERIFY(!w->isVisible());
    // Two dialogs so far, the confirmation and the error, so closing added none.
    QCOMPARE(f.dialogs.calls().size(), 2);
    QVERIFY(f.stored().isEmpty());
}

// The bound name box cuts typed input at fifty characters. The extra keys are dropped as they are
// typed, not when the event is saved.
void TestSchemalEvents::shouldStopNamesAtFiftyCharacters()
{
    F f;
    f.createProject();
    TfmSchemal* w = f.open();

    F::click(w->btnNew);
    const QString typed = QStringLiteral("A very long name of an event that goes on and on beyond fifty");
    // Guards the test itself: the typed text must be longer than the limit for the cut to show.
    QVERIFY(typed.size() > 50);
    QTest::keyClicks(w->dbedEvent, typed);
    QCOMPARE(w->dbedEvent->text(), typed.left(50));
    F::click(w->btnSave);

    QVERIFY(f.dialogs.calls().isEmpty());
    QCOMPARE(f.stored().value(0).value(0), typed.left(50));
}

void TestSchemalEvents::shouldTakeANameDifferingOnlyInCaseAsAnotherEvent()
{
    F f;
    f.createProject();
    // F::today() is passed as both start and end, so the stored start is today at 00:00, the same
    // as a new event's untouched pickers.
    f.addEvent(QStringLiteral("Dinner"), F::today(), F::today());
    TfmSchemal* w = f.open();

    // Same date and time as the stored one (today, 00:00): only the letter case differs.
    F::click(w->btnNew);
    QTest::keyClicks(w->dbedEvent, QStringLiteral("dinner"));
    F::click(w->btnSave);

    QVERIFY(f.dialogs.calls().isEmpty());
    QStringList names;
    for (const EventText& e : f.stored())
        names << e[0];
    // The names are sorted because this test does not check the stored order.
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("Dinner"), QStringLiteral("dinner")}));
}

// A cost that cannot be read as a number is refused with an error, and nothing is stored.
void TestSchemalEvents::shouldRefuseACostThatIsNotANumber()
{
    F f;
    f.createProject();
    f.addEvent(QStringLiteral("Hotel"), F::day(5, 1) + F::at(15, 0), F::day(5, 4) + F::at(11, 0),
               QStringLiteral("210"));
    TfmSchemal* w = f.open();

    QVERIFY(w->SelectEvent(QStringLiteral("Hotel"), F::day(5, 1)));
    // Retyping replaces the old "210" in the bound cost box with "abc".
    F::retype(w->dbedCost, QStringLiteral("abc"));
    F::click(w->btnSave);

    const QStringList errors = f.dialogs.textsOf(DialogKind::DefaultError);
    QCOMPARE(errors.size(), 1);
    // Only the start of the message is checked, and the failing text is printed when it does not
    // match.
    QVERIFY2(errors[0].startsWith(QStringLiteral("'abc' is not a valid")), qPrintable(errors[0]));
    // The field keeps its value, the box the typed text, the event its edit mode.
    QCOMPARE(w->dbSchedule->state(), TableState::Edit);
    QCOMPARE(w->dbSchedule->fieldByName(QStringLiteral("Cost")).asString(), QStringLiteral("210"));
    QCOMPARE(w->dbedCost->text(), QStringLiteral("abc"));
    // The stored row keeps the old cost at index 5.
    QCOMPARE(f.stored().value(0).value(5), QStringLiteral("210"));
}

// No check is made that the end comes after the start: the reversed times are saved without a
// dialog.
void TestSchemalEvents::shouldStoreAnEndBeforeTheStartAsEntered()
{
    F f;
    f.createProject();
    TfmSchemal* w = f.open();

    F::click(w->btnNew);
    QTest::keyClicks(w->dbedEvent, QStringLiteral("Backwards"));
    F::pickDate(w->dtpStartDate, QDate(2024, 5, 20));
    F::pickTime(w->dtpStartTime, QTime(18, 0));
    F::pickDate(w->dtpEndDate, QDate(2024, 5, 18));
    F::pickTime(w->dtpEndTime, QTime(7, 0));
    F::click(w->btnSave);

    QVERIFY(f.dialogs.calls().isEmpty());
    QCOMPARE(f.stored(), (QList<EventText>{row("Backwards", "2024-05-20", "18:00:00", "2024-05-18",
                                               "07:00:00", QString(), "False", "False", "Mon")}));
}

void TestSchemalEvents::shouldFocusTheNameBoxWhenAStoreIsRefusedForTheMissingName_data()
{
    // The Road column works only because of the Q_DECLARE_METATYPE above.
    QTest::addColumn<Road>("road");
    // Save names an event without a name, so only the one that Save begins itself, on a table
    // without events, reaches the table unnamed. On every other road a clicked event has had
    // its name emptied and a cost typed, which leaves the focus in the cost box.
    QTest::newRow("Save, no events") << Road::Save;
    QTest::newRow("Delete answered No") << Road::DeleteAnsweredNo;
    QTest::newRow("New") << Road::New;
    QTest::newRow("another bar") << Road::BarClick;
    QTest::newRow("Exit") << Road::Exit;
    QTest::newRow("window frame") << Road::WindowFrame;
}

void TestSchemalEvents::shouldFocusTheNameBoxWhenAStoreIsRefusedForTheMissingName()
{
    QFETCH(Road, road);
    F f;
    f.createProject();
    // Only the Save road needs a table without events. Every other road starts from a stored event
    // that the user has changed.
    if (road != Road::Save) {
        f.addEvent(QStringLiteral("Museum"), F::day(5, 17) + F::at(10, 0), F::day(5, 17) + F::at(12, 0));
        f.addEvent(QStringLiteral("Beach"), F::day(5, 18) + F::at(10, 0), F::day(5, 18) + F::at(18, 0));
    }
    TfmSchemal* w = f.open();
    // The window must really be active, because the final check reads QApplication::focusWidget,
    // which stays null while no window has focus.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    if (road != Road::Save) {
        // F::clickBar selects the first bar's event as a mouse click would, and returns false if
        // there is no such bar.
        QVERIFY(F::clickBar(w, 0));
        F::retype(w->dbedEvent, QString());
        // Typing the cost both marks the record modified and moves the focus away from the name
        // box, so the final focus check can only pass if the refusal moves it back.
        F::retype(w->dbedCost, QStringLiteral("12"));
    }
    // Precondition: the focus is not yet in the name box.
    QVERIFY(QApplication::focusWidget() != w->dbedEvent);

    // Each branch asks for a store of the unnamed event in a different way.
    switch (road) {
    case Road::Save:
        F::click(w->btnSave);
        break;
    case Road::DeleteAnsweredNo:
        f.dialogs.answerConfirm(false);
        F::click(w->btnDelete);
        break;
    case Road::New:
        F::click(w->btnNew);
        break;
    case Road::BarClick:
        QVERIFY(F::clickBar(w, 1));
        break;
    case Road::Exit:
        w->mnAter->trigger();
        break;
    case Road::WindowFrame:
        // close() goes through the same close handling that the window frame's close button
        // triggers.
        w->close();
        break;
    }

    // Every road ends the same way: exactly one missing-name error, the window still open, the
    // table still editing, and the focus in the name box.
    QCOMPARE(f.dialogs.textsOf(DialogKind::DefaultError),
             QStringList{QStringLiteral("Field 'Event' must have a value.")});
    QVERIFY(w->isVisible());
    QVERIFY(w->dbSchedule->state() != TableState::Browse);
    QCOMPARE(QApplication::focusWidget(), w->dbedEvent);
}

FERNGROVE_TEST_MAIN(TestSchemalEvents)
#include "tst_schemal_events.moc"
