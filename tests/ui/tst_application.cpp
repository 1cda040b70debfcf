// The default error box, the handler guard and help requests of the application object.

#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Raises an error from its event handler, as a faulty window would.
class ThrowingObject : public QObject
{
public:
    // kThrow is User + 1, so it is distinct from the plain QEvent::User events that are counted.
    static constexpr QEvent::Type kThrow = QEvent::Type(QEvent::User + 1);
    // This counts the QEvent::User events delivered. It shows whether processing went on after a
    // handler threw.
    int handled = 0;

protected:
    // Throws EDatabaseError for kThrow, accepts and counts QEvent::User, and leaves every other
    // event to QObject.
    bool event(QEvent* e) override
    {
        if (e->type() == kThrow)
            throw EDatabaseError(QStringLiteral("Field 'Event' must have a value"));
        if (e->type() == QEvent::User) {
            ++handled;
            return true;
        }
        return QObject::event(e);
    }
};

// Exists only to give connectHandler a signal to connect to.
class Emitter : public QObject
{
    Q_OBJECT
signals:
    void fired();
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT
private slots:
    // The title is reset before each test because shouldShowStdExceptionText sets it to "Planner".
    // The help handler is cleared after each test so that no handler capturing a test's local list
    // outlives it.
    void init() { Application::setTitle(QStringLiteral("Ferngrove")); }
    void cleanup() { Application::setHelpHandler({}); }

    void shouldAppendFullStopByTheLastCharacter_data();
    void shouldAppendFullStopByTheLastCharacter();
    void shouldShowSlotErrorInDefaultErrorBoxAndGoOn();
    void shouldShowStdExceptionText();
    void shouldCatchErrorsOfEventHandlersInNotify();
    void shouldSkipRestOfGuardedRoutine();
    void shouldRouteHelpRequestsToTheHandler();
    void shouldAskForTheWindowsContextOnF1_data();
    void shouldAskForTheWindowsContextOnF1();
    void shouldShowHelpErrorsOnF1();
};

// The rows show the rule: a full stop is added only when the last character's code is above '.'
// (U+002E). '/' (U+002F), '?' and letters get one; '!', ',', '-', blank, quote and line feed are
// below it and do not. An empty message stays empty.
void TestApplication::shouldAppendFullStopByTheLastCharacter_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain word") << "Error" << "Error.";
    QTest::newRow("full stop stays") << "Done." << "Done.";
    QTest::newRow("question mark sorts after") << "Why?" << "Why?.";
    QTest::newRow("exclamation sorts before") << "Wow!" << "Wow!";
    QTest::newRow("comma sorts before") << "x," << "x,";
    QTest::newRow("hyphen sorts before") << "a-" << "a-";
    QTest::newRow("blank sorts before") << "a " << "a ";
    QTest::newRow("empty stays empty") << "" << "";
    QTest::newRow("line break stays") << "ends\r\n" << "ends\r\n";
    QTest::newRow("quote sorts before") << "The table 'x.dat'" << "The table 'x.dat'";
    QTest::newRow("non-Latin letter") << QString::fromUtf8("東京") << QString::fromUtf8("東京.");
    QTest::newRow("slash sorts after") << "a/" << "a/.";
}

void TestApplication::shouldAppendFullStopByTheLastCharacter()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // The pure text function and the shown box must agree. The box text is read back from the one
    // request ScriptedDialogs recorded.
    QCOMPARE(Application::errorBoxText(message), shown);

    ScriptedDialogs dialogs;
    Application::showErrorText(message);
    QCOMPARE(dialogs.calls().size(), 1);
    QCOMPARE(dialogs.calls()[0].text, shown);
}

void TestApplication::shouldShowSlotErrorInDefaultErrorBoxAndGoOn()
{
    // GIVEN a handler that fails on its first call only
    ScriptedDialogs dialogs;
    Emitter emitter;
    int calls = 0;
    // The handler throws only on its first call. The second emission proves that the error did not
    // disconnect the handler or stop later signals.
    connectHandler(&emitter, &Emitter::fired, &emitter, [&calls] {
        if (++calls == 1)
            throw Exception(QStringLiteral("The table 'Trip.dat' already exists"));
    });

    // WHEN the signal fires twice
    emit emitter.fired();
    emit emitter.fired();

    // THEN the error was shown once in the default error box and the second call ran
    QCOMPARE(calls, 2);
    QCOMPARE(dialogs.calls().size(), 1);
    const DialogRequest box = dialogs.calls()[0];
    QCOMPARE(box.kind, DialogKind::DefaultError);
    // The shown text has a full stop added. The caption is the title set in init, and the icon is
    // Stop.
    QCOMPARE(box.text, QStringLiteral("The table 'Trip.dat' already exists."));
    QCOMPARE(box.caption, QStringLiteral("Ferngrove"));
    QCOMPARE(box.icon, DialogIcon::Stop);
}

void TestApplication::shouldShowStdExceptionText()
{
    ScriptedDialogs dialogs;
    Application::setTitle(QStringLiteral("Planner"));
    // guard returns false when the routine throws. A std::runtime_error shows its what() text with
    // the same full stop rule.
    QVERIFY(!Application::guard([] { throw std::runtime_error("disk full"); }));
    QCOMPARE(dialogs.textsOf(DialogKind::DefaultError), QStringList{QStringLiteral("disk full.")});
    QCOMPARE(dialogs.calls()[0].caption, QStringLiteral("Planner"));
}

void TestApplication::shouldCatchErrorsOfEventHandlersInNotify()
{
    // GIVEN an object whose handler throws
    ScriptedDialogs dialogs;
    ThrowingObject target;

    // WHEN a failing event is sent and one is posted, then a good one follows
    QEvent bad(ThrowingObject::kThrow);
    // sendEvent delivers the first failing event at once. processEvents then delivers the posted
    // failing event and the User event after it. handled == 1 proves the second throw did not cut
    // off the queue.
    QCoreApplication::sendEvent(&target, &bad);
    QCoreApplication::postEvent(&target, new QEvent(ThrowingObject::kThrow));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::processEvents();

    // THEN both errors were shown and the program went on to the next event
    QCOMPARE(dialogs.textsOf(DialogKind::DefaultError),
             QStringList({QStringLiteral("Field 'Event' must have a value."),
                          QStringLiteral("Field 'Event' must have a value.")}));
    QCOMPARE(target.handled, 1);
}

void TestApplication::shouldSkipRestOfGuardedRoutine()
{
    ScriptedDialogs dialogs;
    QStringList steps;
    // The statement after the throw never runs. guard reports the failure by returning false.
    const bool ran = Application::guard([&steps] {
        steps << QStringLiteral("first");
        throw Exception(QStringLiteral("Bitmap image is not valid"));
        steps << QStringLiteral("second");
    });
    QVERIFY(!ran);
    QCOMPARE(steps, QStringList{QStringLiteral("first")});
    QCOMPARE(dialogs.textsOf(DialogKind::DefaultError), QStringList{QStringLiteral("Bitmap image is not valid.")});

    // A routine that completes makes guard return true and adds no box, so the count stays 1.
    QVERIFY(Application::guard([&steps] { steps << QStringLiteral("again"); }));
    QCOMPARE(dialogs.calls().size(), 1);
}

void TestApplication::shouldRouteHelpRequestsToTheHandler()
{
    QList<int> asked;
    // With no handler set, helpContext returns false. With one set, a context of 0 still returns
    // false and does not reach the handler, so asked holds only 100.
    QVERIFY(!Application::helpContext(100)); // nobody serves help yet
    Application::setHelpHandler([&asked](int context) { asked << context; });
    QVERIFY(Application::helpContext(100));
    QVERIFY(!Application::helpContext(0));
    QCOMPARE(asked, QList<int>{100});
}

void TestApplication::shouldAskForTheWindowsContextOnF1_data()
{
    // Across the rows, F1 asks for the first non-zero context among the edit, the window and then
    // the owner. keepOwnHelp stops the owner from being asked.
    QTest::addColumn<int>("ownerContext"); // 0: the window has no owner
    QTest::addColumn<bool>("keepsOwnHelp");
    QTest::addColumn<int>("windowContext");
    QTest::addColumn<int>("editContext");
    QTest::addColumn<QList<int>>("asked");
    QTest::newRow("window's number") << 0 << false << 100 << 0 << QList<int>{100};
    QTest::newRow("control's own number first") << 0 << false << 100 << 7 << QList<int>{7};
    QTest::newRow("no number, no request") << 0 << false << 0 << 0 << QList<int>{};
    QTest::newRow("owner's number") << 100 << false << 0 << 0 << QList<int>{100};
    QTest::newRow("own number before the owner's") << 100 << false << 7 << 0 << QList<int>{7};
    QTest::newRow("own help unset, not the owner's") << 100 << true << 0 << 0 << QList<int>{};
    QTest::newRow("own help set") << 100 << true << 7 << 0 << QList<int>{7};
}

void TestApplication::shouldAskForTheWindowsContextOnF1()
{
    QFETCH(int, ownerContext);
    QFETCH(bool, keepsOwnHelp);
    QFETCH(int, windowContext);
    QFETCH(int, editContext);
    QFETCH(QList<int>, asked);

    QList<int> requests;
    Application::setHelpHandler([&requests](int context) { requests << context; });
    QWidget owner;
    Application::setHelpContext(&owner, ownerContext);
    // An owned window is a dialog whose parent is its owner.
    QDialog window(ownerContext != 0 ? &owner : nullptr);
    auto* edit = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(edit);
    if (keepsOwnHelp)
        Application::keepOwnHelp(&window);
    Application::setHelpContext(&window, windowContext);
    Application::setHelpContext(edit, editContext);
    owner.show();
    window.show();

    // F1 is pressed in the edit. The edit's text must stay empty, so the key insert nothing.
    QTest::keyClick(edit, Qt::Key_F1);
    QCOMPARE(requests, asked);
    QVERIFY(edit->text().isEmpty());
}

void TestApplication::shouldShowHelpErrorsOnF1()
{
    ScriptedDialogs dialogs;
    // The handler's exception is shown in the default error box. Its message already ends in '.',
    // so the text is unchanged.
    Application::setHelpHandler([](int) {
        throw Exception(QStringLiteral("The help file '/x/Help/Ferngrove.chm' was not found."));
    });
    QWidget window;
    Application::setHelpContext(&window, 100);
    window.show();
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(dialogs.textsOf(DialogKind::DefaultError),
             QStringList{QStringLiteral("The help file '/x/Help/Ferngrove.chm' was not found.")});
}

FERNGROVE_TEST_MAIN(TestApplication)
#include "tst_application.moc"
