// A project that another program has open for writing (the project-file tool importing into it,
// or a second Ferngrove): the scheduling window says it cannot open it and opens without a table,
// and "Delete project" leaves all three of its files.

#include "StartFixture.h"

#include "schedule/Schemal.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

QList<QByteArray> projectBytes(const StartFixture& f)
{
    QList<QByteArray> out;
    for (const char* ext : {".dat", ".idx", ".blb"}) {
        QFile file(f.projectPath(QStringLiteral("Trip") + QLatin1String(ext)));
        out.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return out;
}

// Trip.dat created in the projects folder and opened for writing by "another program": the
// locks belong to each open file, so a table opened here keeps this program's windows out
// exactly as another process would.
std::unique_ptr<Table> projectOpenElsewhere(const StartFixture& f)
{
    dmService->CreateProjectTable(f.projects(), QStringLiteral("Trip.dat"));
    auto other = std::make_unique<Table>();
    other->setDatabaseName(f.projects());
    other->setTableName(QStringLiteral("Trip.dat"));
    other->open();
    return other;
}

void addEvent(Table& t, const QString& name)
{
    t.append();
    t.fieldByName(QStringLiteral("Event")).setAsString(name);
    t.post();
}

} // namespace

class TestProjectInUse : public QObject
{
    Q_OBJECT
private slots:
    void shouldOpenSchedulingWithoutTheTable();
    void shouldKeepTheFilesOnDeleteProject();
};

void TestProjectInUse::shouldOpenSchedulingWithoutTheTable()
{
    StartFixture f;
    QVERIFY(f.makeProjectsFolder());
    const std::unique_ptr<Table> other = projectOpenElsewhere(f);
    addEvent(*other, QStringLiteral("Ferry"));
    const QList<QByteArray> before = projectBytes(f);

    ProjectDir = f.projects();
    ProjectFile = QStringLiteral("Trip.dat");
    TfmStart* main = f.start();
    bool shown = false, tableOpen = true;
    QStringList messagesWhileShown;
    QTimer::singleShot(0, main, [&] {
        TfmSchemal* w = fmSchemal;
        if (!w)
            return;
        shown = w->isVisible();
        tableOpen = w->dbSchedule->active();
        messagesWhileShown = f.dialogs.textsOf(DialogKind::Message);
        w->mnAter->trigger(); // the window still works: it closes as usual
        if (w->isVisible())
            w->done(QDialog::Rejected);
    });
    main->mnSchemalaggning->trigger();

    QVERIFY(shown);
    QVERIFY(!tableOpen);
    QCOMPARE(messagesWhileShown, QStringList{QStringLiteral("Error in database.\r\n(Wrong file?)")});
    QCOMPARE(f.dialogs.calls().size(), 1); // closing asked nothing more
    QVERIFY(!fmSchemal);
    QCOMPARE(projectBytes(f), before);
    QCOMPARE(other->recordCount(), 1); // the other program goes on
    addEvent(*other, QStringLiteral("Hotel"));
    other->close();
    QCOMPARE(StartFixture::rowCount(f.projects(), QStringLiteral("Trip.dat")), 2);
}

void TestProjectInUse::shouldKeepTheFilesOnDeleteProject()
{
    StartFixture f;
    QVERIFY(f.makeProjectsFolder());
    const std::unique_ptr<Table> other = projectOpenElsewhere(f);
    TfmStart* main = f.start();

    f.dialogs.answerFile(QStringLiteral("Trip.dat"));
    f.dialogs.answerConfirm(true);
    main->mnDelete->trigger();
    QVERIFY(StartFixture::projectFilesExist(f.projects(), QStringLiteral("Trip")));
    QCOMPARE(f.dialogs.calls().size(), 2); // no message follows, as for a missing file
    addEvent(*other, QStringLiteral("Ferry"));
    other->close();
    QCOMPARE(StartFixture::rowCount(f.projects(), QStringLiteral("Trip.dat")), 1);

    // Once the other program has closed it, the project goes.
    f.dialogs.answerFile(QStringLiteral("Trip.dat"));
    f.dialogs.answerConfirm(true);
    main->mnDelete->trigger();
    QVERIFY(QDir(f.projects()).entryList(QDir::Files).isEmpty());
}

FERNGROVE_TEST_MAIN(TestProjectInUse)
#include "tst_project_in_use.moc"
