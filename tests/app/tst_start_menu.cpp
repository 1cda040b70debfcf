// Scenario tests of the main window's menu: open, create and delete projects, scheduling
// without a project, help and exit, driven through the real menu actions.

#include "StartFixture.h"
#include "platform/ui/HelpWindow.h"
#include "schedule/Schemal.h"

#include "tests/support/TestMain.h"

#include <QAction>
#include <QTimer>
#include <algorithm>

// Each test builds its own StartFixture, so every scenario begins in a fresh AppDir with cleared
// paths and an empty dialog script.
class TestStartMenu : public QObject
{
    Q_OBJECT
private slots:
    void shouldRefuseNoNameAsANewProjectNameExactly_data();
    void shouldRefuseNoNameAsANewProjectNameExactly();
    void shouldKeepTheRowsOfAnExistingProjectOnANewProjectOverIt();
    void shouldNameTheFolderWhenANewProjectCannotBeWrittenInIt_data();
    void shouldNameTheFolderWhenANewProjectCannotBeWrittenInIt();
    void shouldCreateANewProjectNamedWithQuotesAndNonLatinLetters_data();
    void shouldCreateANewProjectNamedWithQuotesAndNonLatinLetters();
    void shouldChangeNothingWhenNewProjectIsCancelled();
    void shouldKeepThePathOfOpenProjectForNextTime();
    void shouldRemoveTheThreeFilesOnDeleteProject_data();
    void shouldRemoveTheThreeFilesOnDeleteProject();
    void shouldDeleteNothingWhenDeleteProjectIsAnsweredNoOrCancelled_data();
    void shouldDeleteNothingWhenDeleteProjectIsAnsweredNoOrCancelled();
    void shouldShowTheMessageOnSchedulingWithoutAProject();
    void shouldAskNothingOnSchedulingWithAProject();
    void shouldShowWhatIsMissingForHelp_data();
    void shouldShowWhatIsMissingForHelp();
    void shouldShowTheOverviewOfTheHelpFileOnHelp();
    void shouldEndTheMessageLoopOnExit();
};

void TestStartMenu::shouldRefuseNoNameAsANewProjectNameExactly_data()
{
    QTest::addColumn<QString>("typed"); // empty: the initial name accepted as shown
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("fileName");
    // The preset name NoName is refused both as shown and when typed with its extension; the check
    // is case-sensitive, so noname and NONAME become projects.
    QTest::newRow("initial name") << "" << true << "NoName.dat";
    QTest::newRow("typed with extension") << "NoName.dat" << true << "NoName.dat";
    QTest::newRow("small letters") << "noname" << false << "noname.dat";
    QTest::newRow("other letter case") << "NONAME.dat" << false << "NONAME.dat";
}

void TestStartMenu::shouldRefuseNoNameAsANewProjectNameExactly()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(QString, fileName);

    StartFixture f;
    QVERIFY(f.makeProjectsFolder());
    TfmStart* w = f.start();
    // An empty row value means the save dialog is accepted with its preset name, NoName.
    typed.isEmpty() ? f.dialogs.answerFileAsShown() : f.dialogs.answerFile(typed);

    w->mnOpenNew->trigger();

    // Exactly one save dialog is shown in both the refused and the accepted case.
    const QList<DialogRequest> save = f.dialogs.callsOf(DialogKind::SaveFile);
    QCOMPARE(save.size(), 1);
    QCOMPARE(save[0].filter, QStringLiteral("Databases|*.dat"));
    QCOMPARE(save[0].initialDir, f.projects());
    // The dialog is preset to NoName with the dat default extension, so a bare name such as noname
    // gains .dat.
    QCOMPARE(save[0].fileName, QStringLiteral("NoName"));
    QCOMPARE(save[0].defaultExt, QStringLiteral("dat"));
    // Drops the four characters of .dat: noname.dat gives noname, the base name of the three
    // files.
    const QString base = fileName.left(fileName.size() - 4);
    if (refused) {
        QCOMPARE(f.dialogs.textsOf(DialogKind::Message), QStringList{QStringLiteral("Invalid project name.")});
        // Index 1 is the message, after the save dialog at index 0.
        QCOMPARE(f.dialogs.calls()[1].caption, QStringLiteral("Ferngrove"));
        QVERIFY(ProjectDir.isEmpty());
        QVERIFY(ProjectFile.isEmpty());
        QVERIFY(!QFile::exists(f.projectPath(fileName)));
    } else {
        // Only the save dialog was shown, so creation succeeded with no message.
        QCOMPARE(f.dialogs.calls().size(), 1);
        QVERIFY(StartFixture::projectFilesExist(f.projects(), base));
        QCOMPARE(ProjectDir, f.projects());
        QCOMPARE(ProjectFile, fileName);
        QCOMPARE(StartFixture::rowCount(ProjectDir, ProjectFile), 0);
    }
    // The dialog keeps the chosen path for the next showing.
    QCOMPARE(w->SaveDialog1->fileName(), f.projectPath(fileName));
}

void TestStartMenu::shouldKeepTheRowsOfAnExistingProjectOnANewProjectOverIt()
{
    // GIVEN a project Trip with one event, and another project current
    StartFixture f;
    QVERIFY(f.makeProjectsFolder());
    QVERIFY(dmService->CreateProjectTable(f.projects(), QStringLiteral("Trip.dat")));
    StartFixture::addEvent(f.projects(), QStringLiteral("Trip.dat"), QStringLiteral("Flight"));
    // Another project is made current, so the test can show that the refused creation still makes
    // Trip current.
    ProjectDir = QStringLiteral("/elsewhere");
    ProjectFile = QStringLiteral("Other.dat");
    TfmStart* w = f.start();

    // WHEN a new project of that name is asked for
    f.dialogs.answerFile(QStringLiteral("Trip"));
    w->mnOpenNew->trigger();

    // THEN the engine's refusal is shown, the old rows survive and Trip is current
    QCOMPARE(f.dialogs.textsOf(DialogKind::DefaultError),
             QStringList{QStringLiteral("The table 'Trip.dat' already exists.")});
    // The error uses the stop icon; afterwards Trip.dat still holds its one row and becomes the
    // current project.
    QCOMPARE(f.dialogs.callsOf(DialogKind::DefaultError)[0].icon, DialogIcon::Stop);
    QCOMPARE(StartFixture::rowCount(f.projects(), QStringLiteral("Trip.dat")), 1);
    QCOMPARE(ProjectDir, f.projects());
    QCOMPARE(ProjectFile, QStringLiteral("Trip.dat"));
}

void TestStartMenu::shouldNameTheFolderWhenANewProjectCannotBeWrittenInIt_data()
{
    // Run as root, a read-only folder is still writable; a path under a regular file or a
    // missing folder cannot be written by anyone.
    QTest::addColumn<QString>("typed"); // relative to AppDir
    // This test never makes the Projects folder, so Projects/Trip is missing with no extra setup.
    QTest::newRow("missing Projects folder") << "Projects/Trip";
    QTest::newRow("missing folder") << "nowhere/deeper/Trip";
    QTest::newRow("folder is a file") << "file.txt/sub/Trip";
}

void TestStartMenu::shouldNameTheFolderWhenANewProjectCannotBeWrittenInIt()
{
    QFETCH(QString, typed);
    StartFixture f;
    // file.txt is written before the window starts, so the third row's path runs through a regular
    // file.
    QVERIFY(StartFixture::writeFile(f.appDir() + QStringLiteral("/file.txt")));
    TfmStart* w = f.start();
    // An absolute path, for example AppDir/nowhere/deeper/Trip.dat, so the save dialog's initial
    // folder plays no part.
    const QString chosen = f.appDir() + QLatin1Char('/') + typed + QStringLiteral(".dat");

    f.dialogs.answerFile(chosen);
    w->mnOpenNew->trigger();

    const QStringList errors = f.dialogs.textsOf(DialogKind::DefaultError);
    QCOMPARE(errors.size(), 1);
    // The message names the folder that could not take the table.
    QVERIFY2(errors[0].contains(QFileInfo(chosen).absolutePath()) && errors[0].endsWith(QLatin1Char('.')),
             qPrintable(errors[0]));
    // Even after the failure, the chosen folder and file become the current project.
    QCOMPARE(ProjectDir, QFileInfo(chosen).absolutePath());
    QCOMPARE(ProjectFile, QStringLiteral("Trip.dat"));
    QVERIFY(!QFile::exists(chosen));

    // The program goes on: a project in AppDir itself is created next.
    f.dialogs.answerFile(f.appDir() + QStringLiteral("/Next"));
    w->mnOpenNew->trigger();
    // The error count stays at 1: the second creation, in a folder that exists, shows no error.
    QCOMPARE(f.dialogs.textsOf(DialogKind::DefaultError).size(), 1);
    QVERIFY(StartFixture::projectFilesExist(f.appDir(), QStringLiteral("Next")));
}

void TestStartMenu::shouldCreateANewProjectNamedWithQuotesAndNonLatinLetters_data()
{
    QTest::addColumn<QString>("base");
    // Quotes, an apostrophe and non-ASCII letters must pass unchanged into the file names.
    QTest::newRow("quotes and a ring") << QStringLiteral("Resa till Åre \"2027\"");
    QTest::newRow("Japanese") << QStringLiteral("東京");
    QTest::newRow("apostrophe") << QStringLiteral("Kim's trip");
}

void TestStartMenu::shouldCreateANewProjectNamedWithQuotesAndNonLatinLetters()
{
    QFETCH(QString, base);
    StartFixture f;
    QVERIFY(f.makeProjectsFolder());
    TfmStart* w = f.start();
    f.dialogs.answerFile(base + QStringLiteral(".dat"));
    w->mnOpenNew->trigger();

    // Only the save dialog was shown: none of these names brings an error.
    QCOMPARE(f.dialogs.calls().size(), 1);
    QVERIFY(StartFixture::projectFilesExist(f.projects(), base));
    QCOMPARE(ProjectFile, base + QStringLiteral(".dat"));
    QCOMPARE(StartFixture::rowCount(ProjectDir, ProjectFile), 0);
}

void TestStartMenu::shouldChangeNothingWhenNewProjectIsCancelled()
{
    StartFixture f;
    QVERIFY(f.makeProjectsFolder());
    ProjectDir = QStringLiteral("/kept");
    ProjectFile = QStringLiteral("Kept.dat");
    TfmStart* w = f.start();
    f.dialogs.answerCancel();
    w->mnOpenNew->trigger();
    QCOMPARE(ProjectDir, QStringLiteral("/kept"));
    QCOMPARE(ProjectFile, QStringLiteral("Kept.dat"));
    QCOMPARE(QDir(f.projects()).entryList(QDir::Files), QStringList());
    // The dialog keeps its preset NoName, because a cancelled choice does not set its file name.
    QCOMPARE(w->SaveDialog1->fileName(), QStringLiteral("NoName"));
}

void TestStartMenu::shouldKeepThePathOfOpenProjectForNextTime()
{
    StartFixture f;
    QVERIFY(f.makeProjectsFolder());
    TfmStart* w = f.start();

    // A name of a file that does not exist is taken without looking at it.
    f.dialogs.answerFile(QStringLiteral("my.trip.dat"));
    w->mnOpenOld->trigger();
    // The folder comes from the dialog's initial folder, Projects, because only a bare name was
    // given.
    QCOMPARE(ProjectDir, f.projects());
    QCOMPARE(ProjectFile, QStringLiteral("my.trip.dat"));

    f.dialogs.answerCancel();
    w->mnOpenOld->trigger();
    // Cancelling the second Open keeps the earlier project current.
    QCOMPARE(ProjectFile, QStringLiteral("my.trip.dat"));

    const QList<DialogRequest> open = f.dialogs.callsOf(DialogKind::OpenFile);
    QCOMPARE(open.size(), 2);
    QCOMPARE(open[0].filter, QStringLiteral("Databases|*.dat"));
    QCOMPARE(open[0].initialDir, f.projects());
    // The first Open starts with an empty name; the second starts with the full path chosen
    // before.
    QCOMPARE(open[0].fileName, QString());
    QCOMPARE(open[1].fileName, f.projectPath(QStringLiteral("my.trip.dat")));
}

void TestStartMenu::shouldRemoveTheThreeFilesOnDeleteProject_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("present"); // the project's own files before deleting
    QTest::addColumn<QStringList>("left");
    const QStringList all{".dat", ".idx", ".blb"};
    // Only the picked base's .dat, .idx and .blb go: a.b's files are deleted, while a.dat, a.idx
    // and a.b.txt, which share a prefix, stay.
    QTest::newRow("dotted name") << "a.b.dat" << "a.b" << all << QStringList{"a.dat", "a.idx", "a.b.txt"};
    // A name picked without extension still takes Trip.dat, Trip.idx and Trip.blb; Trip.txt and
    // Trip2.dat stay.
    QTest::newRow("picked without extension") << "Trip" << "Trip" << all << QStringList{"Trip.txt", "Trip2.dat"};
    // A missing .idx is passed over and the other two files still go.
    QTest::newRow("index file missing") << "Solo.dat" << "Solo" << QStringList{".dat", ".blb"} << QStringList{};
}

void TestStartMenu::shouldRemoveTheThreeFilesOnDeleteProject()
{
    QFETCH(QString, picked);
    QFETCH(QString, base);
    QFETCH(QStringList, present);
    QFETCH(QStringList, left);

    StartFixture f;
    QVERIFY(f.makeProjectsFolder());
    for (const QString& ext : present)
        QVERIFY(StartFixture::writeFile(f.projectPath(base + ext)));
    for (const QString& name : left)
        QVERIFY(StartFixture::writeFile(f.projectPath(name)));
    ProjectDir = f.projects();
    ProjectFile = base + QStringLiteral(".dat");
    TfmStart* w = f.start();

    f.dialogs.answerFile(picked);
    f.dialogs.answerConfirm(true);
    w->mnDelete->trigger();

    QCOMPARE(f.dialogs.textsOf(DialogKind::Confirmation), QStringList{QStringLiteral("Delete project?")});
    QCOMPARE(f.dialogs.callsOf(DialogKind::Confirmation)[0].caption, QStringLiteral("Confirm"));
    // Two calls: the file choice and the confirmation.
    QCOMPARE(f.dialogs.calls().size(), 2); // no message follows, also for missing files
    QStringList remaining = QDir(f.projects()).entryList(QDir::Files);
    remaining.sort();
    left.sort();
    QCOMPARE(remaining, left);
    // Deleting the current project leaves it current.
    QCOMPARE(ProjectFile, base + QStringLiteral(".dat"));
    // After a delete, the open dialog's file name is empty again.
    QCOMPARE(w->OpenDialog1->fileName(), QString());
}

void TestStartMenu::shouldDeleteNothingWhenDeleteProjectIsAnsweredNoOrCancelled_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("answered No") << false;
    QTest::newRow("dialog cancelled") << true;
}

void TestStartMenu::shouldDeleteNothingWhenDeleteProjectIsAnsweredNoOrCancelled()
{
    QFETCH(bool, cancel);
    StartFixture f;
    QVERIFY(f.makeProjectsFolder());
    for (const char* ext : {".dat", ".idx", ".blb"})
        QVERIFY(StartFixture::writeFile(f.projectPath(QStringLiteral("Trip") + QLatin1String(ext))));
    TfmStart* w = f.start();

    // An earlier Open leaves its path in the shared dialog.
    f.dialogs.answerFile(QStringLiteral("Trip.dat"));
    w->mnOpenOld->trigger();
    QCOMPARE(w->OpenDialog1->fileName(), f.projectPath(QStringLiteral("Trip.dat")));

    if (cancel) {
        f.dialogs.answerCancel();
    } else {
        // Accepts the path the earlier Open left in the dialog, then answers No to the
        // confirmation.
        f.dialogs.answerFileAsShown();
        f.dialogs.answerConfirm(false);
    }
    w->mnDelete->trigger();

    // Cancelling the file choice skips the confirmation; either way all three files stay.
    QCOMPARE(f.dialogs.callsOf(DialogKind::Confirmation).size(), cancel ? 0 : 1);
    QCOMPARE(QDir(f.projects()).entryList(QDir::Files).size(), 3);
    // The delete command empties the shared dialog's name even when nothing is deleted.
    QCOMPARE(w->OpenDialog1->fileName(), QString());

    // The next Open starts with an empty name.
    f.dialogs.answerCancel();
    w->mnOpenOld->trigger();
    QCOMPARE(f.dialogs.callsOf(DialogKind::OpenFile).last().fileName, QString());
}

void TestStartMenu::shouldShowTheMessageOnSchedulingWithoutAProject()
{
    StartFixture f;
    TfmStart* w = f.start();
    // No project path is set, so scheduling only shows the message.
    w->mnSchemalaggning->trigger();
    QCOMPARE(f.dialogs.textsOf(DialogKind::Message),
             QStringList{QStringLiteral("You have to open a project or start a new.")});
    QCOMPARE(f.dialogs.calls().size(), 1);
    const QWidgetList tops = QApplication::topLevelWidgets();
    // No window but the main one is visible, so the scheduling window was never shown.
    QVERIFY(std::none_of(tops.begin(), tops.end(),
                         [w](QWidget* t) { return t->isVisible() && t != w; }));
}

void TestStartMenu::shouldAskNothingOnSchedulingWithAProject()
{
    StartFixture f;
    QVERIFY(f.makeProjectsFolder());
    QVERIFY(dmService->CreateProjectTable(f.projects(), QStringLiteral("Trip.dat")));
    ProjectDir = f.projects();
    ProjectFile = QStringLiteral("Trip.dat");
    TfmStart* w = f.start();
    // The scheduling window is shown modally: close it from inside its showing.
    bool shown = false;
    QTimer::singleShot(0, w, [&shown] {
        shown = fmSchemal && fmSchemal->isVisible();
        // Rejecting the dialog ends its modal loop, so trigger returns to the test.
        if (fmSchemal)
            fmSchemal->done(QDialog::Rejected);
    });
    w->mnSchemalaggning->trigger();
    QVERIFY(shown);
    // With the table present, no dialog of any kind is shown.
    QCOMPARE(f.dialogs.calls().size(), 0);
}

void TestStartMenu::shouldShowWhatIsMissingForHelp_data()
{
    QTest::addColumn<bool>("helpFileThere");
    QTest::addColumn<bool>("byF1");
    QTest::addColumn<QString>("message");
    // %1 is filled with the expected help file path when the messages are compared.
    QTest::newRow("no help file, menu") << false << false
                                        << "Help topic 100 cannot be shown: the help file '%1' was not found.";
    QTest::newRow("no help file, F1") << false << true
                                      << "Help topic 100 cannot be shown: the help file '%1' was not found.";
    // A help file that exists but holds only the single byte x cannot be read as compiled help.
    QTest::newRow("not compiled help, menu")
        << true << false << "Help topic 100 cannot be shown: the help file '%1' cannot be read as compiled HTML help.";
}

void TestStartMenu::shouldShowWhatIsMissingForHelp()
{
    QFETCH(bool, helpFileThere);
    QFETCH(bool, byF1);
    QFETCH(QString, message);

    StartFixture f;
    const QString chm = f.appDir() + QStringLiteral("/Help/Ferngrove.chm");
    if (helpFileThere) {
        QVERIFY(QDir(f.appDir()).mkdir(QStringLiteral("Help")));
        QVERIFY(StartFixture::writeFile(chm));
    }
    TfmStart* w = f.start();
    // F1 on the main window leads to the same message as the menu command.
    if (byF1)
        QTest::keyClick(w, Qt::Key_F1);
    else
        w->mnHelp->trigger();

    QCOMPARE(f.dialogs.textsOf(DialogKind::DefaultError), QStringList{message.arg(chm)});
    // In neither case is anything handed to the shell.
    QVERIFY(f.shell.calls().isEmpty());
}

void TestStartMenu::shouldShowTheOverviewOfTheHelpFileOnHelp()
{
    StartFixture f;
    QVERIFY(QDir(f.appDir()).mkdir(QStringLiteral("Help")));
    const QString chm = f.appDir() + QStringLiteral("/Help/Ferngrove.chm");
    // A real help file is copied in so the viewer can open its overview page.
    QVERIFY(QFile::copy(QStringLiteral(FERNGROVE_HELP_FILE), chm));
    HelpWindowViewer viewer;
    // Installed for this command only and removed again before the checks, which read the window
    // the viewer kept.
    setHelpViewer(&viewer);
    TfmStart* w = f.start();
    // The main window takes its help file from AppDir/Help, as HTML help.
    QCOMPARE(w->HelpRouter1->helpFile(), chm);
    QCOMPARE(w->HelpRouter1->helpType(), HelpType::HtmlHelp);

    w->mnHelp->trigger();
    setHelpViewer(nullptr);
    QCOMPARE(f.dialogs.calls().size(), 0);
    QVERIFY(viewer.window() && viewer.window()->isVisible());
    QCOMPARE(viewer.window()->browser()->file()->fileName(), chm);
    QCOMPARE(viewer.window()->browser()->source(), QUrl(QStringLiteral("help:/overview.html")));
}

void TestStartMenu::shouldEndTheMessageLoopOnExit()
{
    StartFixture f;
    TfmStart* w = f.start();
    bool timedOut = false;
    // Queued so it runs inside the exec below; the exit command must end that loop with code 0.
    QTimer::singleShot(0, w, [w] { w->mnStang->trigger(); });
    QTimer guardTimer;
    guardTimer.setSingleShot(true);
    // If the exit command never ends the loop, the guard ends it with code 1 after 20 seconds, so
    // a failure cannot hang the run.
    connect(&guardTimer, &QTimer::timeout, this, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guardTimer.start(20000);
    const int code = QCoreApplication::exec();
    QVERIFY(!timedOut);
    QCOMPARE(code, 0);
}

FERNGROVE_TEST_MAIN(TestStartMenu)
#include "tst_start_menu.moc"
