// The help window over the help file of this build: context 100 opens the overview with its
// picture and style sheet, links and Back/Forward work, a modal window owns it, and a request
// that cannot be served is a message through Dialogs while the program goes on.

#include "platform/os/HelpRouter.h"
#include "platform/ui/Application.h"
#include "platform/ui/HelpWindow.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QDialog>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>

namespace {

// The path comes from a macro set by the build.
const QString kHelpFile = QStringLiteral(FERNGROVE_HELP_FILE);

// Where the link to href lies in the browser's viewport; a null point when there is none.
QPoint linkPosition(QTextBrowser* browser, const QString& href)
{
    // Walks every fragment of every block and uses the first whose anchor equals href.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(browser->document());
            // The middle of the fragment keeps the click inside the link text.
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            browser->ensureCursorVisible();
            // cursorRect is in viewport coordinates, which is where the click is sent.
            return browser->cursorRect(cursor).center();
        }
    }
    return {};
}

} // namespace

class TestHelpWindow : public QObject
{
    Q_OBJECT

private:
    // Created fresh in init, so each test starts with no help window.
    std::unique_ptr<HelpWindowViewer> m_viewer;
    HelpRouter m_router;

    // Null until a help request has opened a window, which
    // shouldShowAMessageAndGoOnWhenHelpCannotBeShown relies on.
    HelpWindow* window() const { return m_viewer->window(); }
    QString source() const { return window()->browser()->source().toString(); }

private slots:
    void init()
    {
        m_viewer = std::make_unique<HelpWindowViewer>();
        setHelpViewer(m_viewer.get());
        m_router.setHelpFile(kHelpFile);
        m_router.setHelpType(HelpType::HtmlHelp);
        // The handler passes each context number to the router, which shows it through the viewer
        // registered above.
        Application::setHelpHandler([this](int context) { m_router.showHelp(context); });
    }

    void cleanup()
    {
        // The handler and the viewer registration are cleared before the viewer is destroyed, so
        // nothing is left pointing at the freed viewer.
        Application::setHelpHandler({});
        setHelpViewer(nullptr);
        m_viewer.reset();
    }

    void shouldOpenTheOverviewForContext100()
    {
        // Context 100 is the overview topic.
        QVERIFY(Application::helpContext(100));
        QVERIFY(window());
        QVERIFY(window()->isVisible());
        QCOMPARE(source(), QStringLiteral("help:/overview.html"));
        QCOMPARE(window()->windowTitle(), QStringLiteral("Ferngrove Help"));
        QVERIFY(window()->browser()->toPlainText().contains(QStringLiteral("What you can do")));
        // A first topic has no history in either direction.
        QVERIFY(!window()->backAction()->isEnabled());
        QVERIFY(!window()->forwardAction()->isEnabled());
    }

    // The picture comes out of the help file and the style sheet colours the heading.
    void shouldShowThePictureAndTheStyleOfTheTopic()
    {
        QVERIFY(Application::helpContext(100));
        QTextDocument* document = window()->browser()->document();
        // The picture is looked up by the same relative URL the topic uses. It may come back as a
        // QImage or as raw bytes, so both are handled.
        const QVariant logo = document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/logo.png")));
        QImage picture = qvariant_cast<QImage>(logo);
        if (picture.isNull())
            picture.loadFromData(logo.toByteArray());
        QCOMPARE(picture.size(), QSize(64, 64));
        QTextBlock heading = document->begin();
        // Skips blocks until the first level-one heading.
        while (heading.isValid() && heading.blockFormat().headingLevel() != 1)
            heading = heading.next();
        QVERIFY(heading.isValid());
        QCOMPARE(heading.text(), QStringLiteral("Ferngrove"));
        // This colour comes from the topic's style sheet, not from the default text colour.
        QCOMPARE(heading.begin().fragment().charFormat().foreground().color(), QColor(0x2f, 0x6b, 0x2a));
    }

    void shouldFollowALinkAndGoBackAndForward_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("title");
        QTest::newRow("main window") << "main-window.html" << "The main window";
        QTest::newRow("scheduling") << "scheduling.html" << "Scheduling";
        QTest::newRow("printing") << "printing.html" << "Printing and PDF";
        QTest::newRow("project-file tool") << "ferngrove-table.html" << "The project-file tool";
    }

    void shouldFollowALinkAndGoBackAndForward()
    {
        QFETCH(QString, href);
        QFETCH(QString, title);
        QVERIFY(Application::helpContext(100));
        // The window must be exposed before its coordinates are valid for the mouse click.
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTextBrowser* browser = window()->browser();
        const QPoint at = linkPosition(browser, href);
        QVERIFY2(!at.isNull(), qPrintable(href));

        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
        // Links are resolved under the help: scheme, so the source becomes "help:/" followed by
        // the href.
        QCOMPARE(source(), QStringLiteral("help:/") + href);
        QCOMPARE(window()->windowTitle(), title);
        QVERIFY(window()->backAction()->isEnabled());

        window()->backAction()->trigger();
        QCOMPARE(source(), QStringLiteral("help:/overview.html"));
        QCOMPARE(window()->windowTitle(), QStringLiteral("Ferngrove Help"));
        QVERIFY(window()->forwardAction()->isEnabled());
        window()->forwardAction()->trigger();
        QCOMPARE(source(), QStringLiteral("help:/") + href);
        // Contents always returns to the overview, whatever the history.
        window()->contentsAction()->trigger();
        QCOMPARE(source(), QStringLiteral("help:/overview.html"));
    }

    void shouldSayWhenALinkedTopicIsNotInTheFile()
    {
        QVERIFY(Application::helpContext(100));
        // A topic missing from the file still loads a page, titled "Topic not found" and naming
        // the path it looked for.
        window()->browser()->setSource(QUrl(QStringLiteral("missing.html")));
        QCOMPARE(window()->windowTitle(), QStringLiteral("Topic not found"));
        QVERIFY(window()->browser()->toPlainText().contains(QStringLiteral("has no topic '/missing.html'")));
    }

    // One window serves every request; while a modal window waits, it owns the help window,
    // so help can be read and its links followed there.
    void shouldKeepOneWindowUsableOverAModalWindow()
    {
        QVERIFY(Application::helpContext(100));
        HelpWindow* first = window();
        // Moving away from the overview first shows that the second request below loads its topic
        // into the same window.
        first->browser()->setSource(QUrl(QStringLiteral("gantt.html")));
        QVERIFY(first->parentWidget() == nullptr);

        QDialog modal;
        modal.setModal(true);
        modal.show();
        QVERIFY(QApplication::activeModalWidget() == &modal);
        QVERIFY(Application::helpContext(100));
        QCOMPARE(window(), first);
        // The help window is moved under the modal dialog but stays a top-level window of its own.
        QCOMPARE(first->parentWidget(), &modal);
        QVERIFY(first->isWindow());
        QVERIFY(first->isVisible());
        QCOMPARE(source(), QStringLiteral("help:/overview.html"));
        modal.hide();
    }

    void shouldShowAMessageAndGoOnWhenHelpCannotBeShown_data()
    {
        // An empty file name is replaced by a path in a fresh temporary folder, where no file
        // exists.
        QTest::addColumn<QString>("file"); // empty: a missing file in a temporary folder
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << "" << 100 << "Help topic 100 cannot be shown: the help file '%1' was not found.";
        QTest::newRow("unknown number") << kHelpFile << 250
                                        << "Help topic 250 cannot be shown: the help file '%1' has no topic for that number.";
    }

    void shouldShowAMessageAndGoOnWhenHelpCannotBeShown()
    {
        QFETCH(QString, file);
        QFETCH(int, context);
        QFETCH(QString, message);
        QTemporaryDir dir;
        if (file.isEmpty())
            file = dir.filePath(QStringLiteral("Help/Ferngrove.chm"));
        m_router.setHelpFile(file);
        ScriptedDialogs dialogs;
        QWidget owner;
        // F1 on the owner requests this context number.
        Application::setHelpContext(&owner, context);
        owner.show();

        QTest::keyClick(&owner, Qt::Key_F1);

        // Exactly one default error box is shown, with the failing file path put into the message.
        QCOMPARE(dialogs.textsOf(DialogKind::DefaultError), QStringList{message.arg(file)});
        // A failed request opens no help window.
        QVERIFY(!window());
        // The program goes on: the next request is served.
        m_router.setHelpFile(kHelpFile);
        Application::setHelpContext(&owner, 100);
        QTest::keyClick(&owner, Qt::Key_F1);
        QVERIFY(window());
        QCOMPARE(source(), QStringLiteral("help:/overview.html"));
    }
};

FERNGROVE_TEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
