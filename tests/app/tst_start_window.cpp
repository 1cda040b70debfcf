// The main window as it opens: components, start-up values, the logo and the placing of the
// logo and the program name when the window's size changes.

#include "StartFixture.h"

#include "tests/support/ComponentProperties.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

using ComponentProperties::member;
// The component a data row is about, read from the open window.
using Component = QObject* (*)(TfmStart*);
// Registers the function-pointer type so QTest::addColumn and QFETCH can hold it in a data row.
Q_DECLARE_METATYPE(Component)

class TestStartWindow : public QObject
{
    Q_OBJECT
private slots:
    void shouldOpenWithTheComponentsAndNames_data();
    void shouldOpenWithTheComponentsAndNames();
    void shouldOpenTheMenuFromTheKeyboard();
    void shouldSetTheStartUpValuesFromTheCurrentFolder();
    void shouldKeepThePictureEmptyWithoutALogo();
    void shouldShowAValidLogoAtItsSize();
    void shouldReportALogoThatIsNoPictureAndStillOpen();
    void shouldIgnoreAFolderNamedLikeTheLogo();
    void shouldPlaceLogoAndNameByTheOuterSize_data();
    void shouldPlaceLogoAndNameByTheOuterSize();
};

// Each row pairs a function picking one component out of the opened window with the property
// values expected on it.
void TestStartWindow::shouldOpenWithTheComponentsAndNames_data()
{
    QTest::addColumn<Component>("component");
    QTest::addColumn<QVariantMap>("properties");
    using P = QVariantMap;
    const QString databases = QStringLiteral("Databases|*.dat");

    // The frame size is the outer size, title bar and borders included, the same as the "start
    // size" row of the placement test.
    QTest::newRow("fmStart") << &ComponentProperties::window<TfmStart>
                             << P{{"windowTitle", "Ferngrove"},
                                  {"frameSize", QSize(1086, 925)},
                                  {"centredOnScreen", true},
                                  {"family", "MS Sans Serif"},
                                  {"pointSize", 8},
                                  {"menuBar", "MainMenu1"},
                                  {"centralWidget", "Panel1"}};
    // The menu bar: Archive, Schedules, and Help acting directly.
    QTest::newRow("MainMenu1") << &member<&TfmStart::MainMenu1>
                               << P{{"entries", QStringList{"mnArkiv", "Schema1", "mnHelp"}}};
    QTest::newRow("mnArkiv") << &member<&TfmStart::mnArkiv>
                             << P{{"text", "Archive"},
                                  {"accessibleName", "Archive"},
                                  {"entries", QStringList{"mnOpenOld", "mnOpenNew", "mnDelete", "mnStang"}}};
    QTest::newRow("mnOpenOld") << &member<&TfmStart::mnOpenOld> << P{{"text", "Open project"}};
    QTest::newRow("mnOpenNew") << &member<&TfmStart::mnOpenNew> << P{{"text", "New project"}};
    QTest::newRow("mnDelete") << &member<&TfmStart::mnDelete> << P{{"text", "Delete project"}};
    QTest::newRow("mnStang") << &member<&TfmStart::mnStang> << P{{"text", "Exit"}};
    QTest::newRow("Schema1") << &member<&TfmStart::Schema1>
                             << P{{"text", "Schedules"}, {"entries", QStringList{"mnSchemalaggning"}}};
    QTest::newRow("mnSchemalaggning") << &member<&TfmStart::mnSchemalaggning> << P{{"text", "Scheduling"}};
    QTest::newRow("mnHelp") << &member<&TfmStart::mnHelp> << P{{"text", "Help"}, {"hasMenu", false}};
    QTest::newRow("Panel1") << &member<&TfmStart::Panel1> << P{};
    QTest::newRow("lbProgram") << &member<&TfmStart::lbProgram>
                               << P{{"text", "Ferngrove"},
                                    {"family", "Century Schoolbook"},
                                    {"pointSize", 14},
                                    {"sizedToText", true}};
    QTest::newRow("Image1") << &member<&TfmStart::Image1> << P{{"accessibleName", "Logo"}};
    // The open dialog starts with no file name, while the save dialog proposes NoName with dat as
    // its default extension; both list only .dat databases.
    QTest::newRow("OpenDialog1") << &member<&TfmStart::OpenDialog1>
                                 << P{{"filter", databases}, {"fileName", QString()}};
    QTest::newRow("SaveDialog1") << &member<&TfmStart::SaveDialog1>
                                 << P{{"filter", databases}, {"defaultExt", "dat"}, {"fileName", "NoName"}};
}

// Each row opens a fresh window, so no row sees another's changes.
void TestStartWindow::shouldOpenWithTheComponentsAndNames()
{
    QFETCH(Component, component);
    QFETCH(QVariantMap, properties);
    StartFixture f;
    TfmStart* w = f.start();

    ComponentProperties::verifyComponent(w, component(w), properties);
    // Opening the window without problems must not ask for any dialog through the fixture's
    // recorded dialogs.
    QCOMPARE(f.dialogs.calls().size(), 0);
}

void TestStartWindow::shouldOpenTheMenuFromTheKeyboard()
{
    StartFixture f;
    TfmStart* w = f.start();
    // The key press reaches the menu bar only once the window is active, hence the wait before it.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(!w->mnArkiv->isVisible());
    // F10 alone activates the menu bar and opens its first menu, Archive.
    QTest::keyClick(w, Qt::Key_F10);
    QVERIFY(w->mnArkiv->isVisible());
    QCOMPARE(w->MainMenu1->activeAction(), w->mnArkiv->menuAction());
    // Closes the popup the key opened, so the test ends with no menu open.
    w->mnArkiv->hide();
}

void TestStartWindow::shouldSetTheStartUpValuesFromTheCurrentFolder()
{
    // The current folder, not the program's own folder, is AppDir; a missing Projects folder
    // is not reported and still given to the dialogs.
    StartFixture f;
    TfmStart* w = f.start();
    QCOMPARE(AppDir, f.appDir());
    QVERIFY(AppDir != QCoreApplication::applicationDirPath());
    QCOMPARE(ProjectsDir, f.projects());
    QVERIFY(!QFileInfo::exists(ProjectsDir));
    QCOMPARE(w->OpenDialog1->initialDir(), f.projects());
    QCOMPARE(w->SaveDialog1->initialDir(), f.projects());
    // The help file is built from AppDir, so it moves with the current folder.
    QCOMPARE(w->HelpRouter1->helpFile(), f.appDir() + QStringLiteral("/Help/Ferngrove.chm"));
    QCOMPARE(w->HelpRouter1->helpType(), HelpType::HtmlHelp);
    // The rest of the help component stays as designed.
    QCOMPARE(w->HelpRouter1->cshelpFile(), QStringLiteral("CSHelp.txt"));
    // validateId is left off as designed.
    QVERIFY(!w->HelpRouter1->validateId());
    QCOMPARE(CountryCode, GetCountryCode());
    QCOMPARE(CountryCode.size(), 2);
    // 100 is set by the last start-up step, so it also shows that start-up ran to its end.
    QCOMPARE(Application::helpContextOf(w), 100);
    // No project is open at start; ProjectDir and ProjectFile are set only once a project is
    // opened or created.
    QVERIFY(ProjectDir.isEmpty());
    QVERIFY(ProjectFile.isEmpty());
    QCOMPARE(f.dialogs.calls().size(), 0);
}

void TestStartWindow::shouldKeepThePictureEmptyWithoutALogo()
{
    StartFixture f;
    QVERIFY(f.makeProjectsFolder());
    TfmStart* w = f.start();
    QVERIFY(w->Image1->pixmap().isNull());
    // Without Logo.bmp in the Projects folder the picture keeps its design size.
    QCOMPARE(w->Image1->size(), QSize(310, 305)); // the design size
    QCOMPARE(f.dialogs.calls().size(), 0);
}

void TestStartWindow::shouldShowAValidLogoAtItsSize()
{
    StartFixture f;
    QVERIFY(f.makeProjectsFolder());
    QVERIFY(StartFixture::writeBitmap(f.projectPath(QStringLiteral("Logo.bmp")), QSize(200, 120)));
    TfmStart* w = f.start();
    // A valid bitmap sets both the pixmap and the picture component to the bitmap's own size.
    QCOMPARE(w->Image1->pixmap().size(), QSize(200, 120));
    QCOMPARE(w->Image1->size(), QSize(200, 120));
    QCOMPARE(Application::helpContextOf(w), 100);
    QCOMPARE(f.dialogs.calls().size(), 0);
}

void TestStartWindow::shouldReportALogoThatIsNoPictureAndStillOpen()
{
    StartFixture f;
    QVERIFY(f.makeProjectsFolder());
    const QString logo = f.projectPath(QStringLiteral("Logo.bmp"));
    QVERIFY(StartFixture::writeFile(logo, QByteArrayLiteral("this is no picture")));
    TfmStart* w = f.start();

    // A file that cannot be read as a picture gives exactly one error, naming the file and
    // captioned with the program name, and the window still opens.
    const QList<DialogRequest> errors = f.dialogs.callsOf(DialogKind::DefaultError);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].text.contains(logo), qPrintable(errors[0].text));
    QCOMPARE(errors[0].caption, QStringLiteral("Ferngrove"));
    QVERIFY(w->isVisible());
    QVERIFY(w->Image1->pixmap().isNull());
    QCOMPARE(Application::helpContextOf(w), 0); // the step after the logo was skipped
    QCOMPARE(ProjectsDir, f.projects());          // the steps before it ran
}

void TestStartWindow::shouldIgnoreAFolderNamedLikeTheLogo()
{
    StartFixture f;
    QVERIFY(f.makeProjectsFolder());
    // A folder named Logo.bmp is not read as a logo: no error, no picture, and start-up still
    // reaches its last step.
    QVERIFY(QDir(f.projects()).mkdir(QStringLiteral("Logo.bmp")));
    TfmStart* w = f.start();
    QVERIFY(w->Image1->pixmap().isNull());
    QCOMPARE(f.dialogs.calls().size(), 0);
    QCOMPARE(Application::helpContextOf(w), 100);
}

void TestStartWindow::shouldPlaceLogoAndNameByTheOuterSize_data()
{
    // Each row gives the window's outer size, the bitmap size written as the logo, and the
    // expected top-left of the picture.
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QSize>("logo"); // empty: no logo, the design size counts
    QTest::addColumn<QPoint>("imagePos");
    // The picture's x is (outer width - logo width) / 2 truncated toward zero: (1086 - 311) / 2 =
    // 387.5 gives 387.
    QTest::newRow("start size") << QSize(1086, 925) << QSize(311, 305) << QPoint(387, 206);
    QTest::newRow("smaller") << QSize(801, 600) << QSize(311, 305) << QPoint(245, 98);
    // Positions are not clamped: (150 - 311) / 2 = -80.5 truncates toward zero to -80, not -81.
    QTest::newRow("narrower than the logo") << QSize(150, 400) << QSize(311, 305) << QPoint(-80, 31);
    QTest::newRow("lower than the logo") << QSize(400, 199) << QSize(311, 305) << QPoint(44, -35);
    // With no logo the design width 310 counts: (1000 - 310) / 2 = 345.
    QTest::newRow("no logo") << QSize(1000, 700) << QSize() << QPoint(345, 131);
}

void TestStartWindow::shouldPlaceLogoAndNameByTheOuterSize()
{
    QFETCH(QSize, outer);
    QFETCH(QSize, logo);
    QFETCH(QPoint, imagePos);

    StartFixture f;
    QVERIFY(f.makeProjectsFolder());
    if (logo.isValid())
        QVERIFY(StartFixture::writeBitmap(f.projectPath(QStringLiteral("Logo.bmp")), logo));
    TfmStart* w = f.start();
    // Lowers the minimum so the window can shrink to the narrow and low rows.
    w->setMinimumSize(1, 1);
    // resize sets the inner size, so the frame's extra width and height are subtracted to reach
    // the wanted outer size.
    const QSize frame = w->frameGeometry().size() - w->geometry().size();
    w->resize(outer - frame);
    // Lets the resize event reach the window's placing code before positions are read.
    QCoreApplication::processEvents();
    QCOMPARE(w->frameGeometry().size(), outer);

    QCOMPARE(w->Image1->pos(), imagePos);
    // The name label sits directly below the picture.
    QCOMPARE(w->lbProgram->y(), imagePos.y() + w->Image1->height());
    // The label is as wide as its text; truncation toward zero as for the picture.
    const int labelLeft = (outer.width() - w->lbProgram->width()) / 2;
    QCOMPARE(w->lbProgram->x(), labelLeft);
    // The picture's position is read in Panel1's coordinates, since Panel1 is its parent.
    QCOMPARE(w->Image1->parentWidget(), w->Panel1);
}

FERNGROVE_TEST_MAIN(TestStartWindow)
#include "tst_start_window.moc"
