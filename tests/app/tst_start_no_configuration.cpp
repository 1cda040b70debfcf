// Nothing is kept between runs: using the program with the toolkit's real file dialogs, opening,
// creating or deleting a project and closing a scheduling window on it, leaves no file in the
// user's configuration folder.

#include "StartFixture.h"

#include "schedule/Schemal.h"
#include "tests/support/TestMain.h"
#include "tests/support/WhenShown.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The files below folder, as paths relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    return out;
}

// The user types name into the file dialog and presses its Open or Save button; an empty name
// cancels the dialog instead.
void answerFileDialog(const QString& name)
{
    whenShown<QFileDialog>([name](QFileDialog* dialog) {
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (name.isEmpty() || !buttons) {
            dialog->reject();
            return;
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        for (QAbstractButton* b : buttons->buttons())
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                QTest::mouseClick(b, Qt::LeftButton);
    });
}

} // namespace

class TestStartNoConfiguration : public QObject
{
    Q_OBJECT
public:
    explicit TestStartNoConfiguration(QString configFolder) : m_configFolder(std::move(configFolder)) {}

private slots:
    void shouldWriteNoConfigurationWhileTheProgramIsUsed_data();
    void shouldWriteNoConfigurationWhileTheProgramIsUsed();

private:
    QString m_configFolder;
};

void TestStartNoConfiguration::shouldWriteNoConfigurationWhileTheProgramIsUsed_data()
{
    QTest::addColumn<QString>("command"); // the main window's menu item
    QTest::addColumn<QString>("typed");   // into the file dialog; empty cancels it
    QTest::newRow("Open project, then Scheduling") << "mnOpenOld" << "Trip.dat";
    QTest::newRow("New project, then Scheduling") << "mnOpenNew" << "Tour";
    QTest::newRow("Open project cancelled") << "mnOpenOld" << QString();
    QTest::newRow("Delete project cancelled") << "mnDelete" << QString();
}

void TestStartNoConfiguration::shouldWriteNoConfigurationWhileTheProgramIsUsed()
{
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QVERIFY(QDir(m_configFolder).removeRecursively()); // what an earlier case may have left
    StartFixture f;
    Dialogs::setInstance(nullptr); // the toolkit's dialogs, not the scripted ones
    QVERIFY(f.makeProjectsFolder());
    dmService->CreateProjectTable(f.projects(), QStringLiteral("Trip.dat"));
    TfmStart* main = f.start();

    answerFileDialog(typed);
    main->findChild<QAction*>(command)->trigger();
    if (!typed.isEmpty()) {
        QVERIFY(!ProjectFile.isEmpty());
        bool shown = false;
        whenShown<TfmSchemal>([&shown](TfmSchemal* w) {
            shown = w->dbSchedule->active();
            w->mnAter->trigger();
        });
        main->mnSchemalaggning->trigger();
        QVERIFY(shown);
    }
    f.window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QStringList written = filesBelow(m_configFolder);
    QVERIFY2(written.isEmpty(), qPrintable(written.join(QStringLiteral(", "))));
}

int main(int argc, char** argv)
{
    // Before the application object exists: the toolkit works out the user's folders from
    // these once, so everything it would keep for the user lands in this temporary home.
    QTemporaryDir home;
    const QString config = QDir(home.path()).filePath(QStringLiteral(".config"));
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    Application app(argc, argv);
    TestStartNoConfiguration tc(config);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_start_no_configuration.moc"
