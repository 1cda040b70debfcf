// The help router over the compiled help file of the build: the context map as chmcmd writes
// it, the topics of the windows, and the messages for a file or number it cannot serve.

#include "platform/core/Exception.h"
#include "platform/os/HelpRouter.h"

#include <QtTest>

namespace {

// The path of the compiled help file the build produces, taken from a compile definition. The
// tests read this real file, not a copy.
const QString kHelpFile = QStringLiteral(FERNGROVE_HELP_FILE);

// Records what it is asked to show.
class RecordingViewer : public HelpViewer
{
public:
    // Appends to both lists on every call, so entry i of fileNames and of topics belong to the
    // same request. Empty lists mean nothing was shown.
    void showTopic(const std::shared_ptr<const ChmFile>& file, const QString& topic) override
    {
        fileNames << file->fileName();
        topics << topic;
    }
    QStringList fileNames;
    QStringList topics;
};

} // namespace

class TestHelpRouter : public QObject
{
    Q_OBJECT

private:
    // Installed as the process-wide help viewer in init and removed in cleanup. Its lists are
    // cleared in init, so every test starts with nothing recorded.
    RecordingViewer m_viewer;
    // Recreated for each test and reset in cleanup, which removes the folder together with every
    // file a test wrote into it.
    std::unique_ptr<QTemporaryDir> m_dir;

    // The message showHelp throws, or an empty text when it throws nothing.
    static QString errorOf(const HelpRouter& router, int context)
    {
        // Only Exception is caught; any other exception leaves the test function and fails it. An
        // empty result means showHelp returned normally.
        try {
            router.showHelp(context);
        } catch (const Exception& e) {
            return e.message();
        }
        return {};
    }
    // Opens the real help file. If it cannot be opened, qFatal stops the whole run, since every
    // check that uses the file would fail for the same reason.
    static std::shared_ptr<const ChmFile> helpFile()
    {
        auto file = ChmFile::open(kHelpFile);
        if (!file)
            qFatal("The compiled help file %s cannot be opened", qPrintable(kHelpFile));
        return file;
    }
    // Writes the bytes to name inside the test's temporary folder and returns the path. A failed
    // open or a short write is fatal, so no test runs against a partly written file.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_viewer.fileNames.clear();
        m_viewer.topics.clear();
        setHelpViewer(&m_viewer);
    }

    void cleanup()
    {
        // Unset before the folder goes, so no help request made outside a test reaches this test's
        // viewer.
        setHelpViewer(nullptr);
        m_dir.reset();
    }

    void shouldStartWithTheDesignSettings()
    {
        HelpRouter router;
        // A new router starts with no help file, the WinHelp type and validateId off. The setters
        // below then change the type and the context-sensitive help file name.
        QVERIFY(router.helpFile().isEmpty());
        QCOMPARE(router.helpType(), HelpType::WinHelp);
        QVERIFY(!router.validateId());
        router.setHelpType(HelpType::HtmlHelp);
        router.setCshelpFile(QStringLiteral("CSHelp.txt"));
        QCOMPARE(router.helpType(), HelpType::HtmlHelp);
        QCOMPARE(router.cshelpFile(), QStringLiteral("CSHelp.txt"));
    }

    void shouldMapContext100ToTheOverviewTopic()
    {
        const auto file = helpFile();
        // The map holds a single entry, context 100 to /overview.html, and topicOf gives an empty
        // text for an unmapped number such as 101.
        QCOMPARE(file->contextMap(), (QMap<int, QString>{{100, QStringLiteral("/overview.html")}}));
        QCOMPARE(file->topicOf(100), QStringLiteral("/overview.html"));
        QVERIFY(file->topicOf(101).isEmpty());
        QCOMPARE(file->defaultTopic(), QStringLiteral("/overview.html"));
        QCOMPARE(file->title(), QStringLiteral("Ferngrove Help"));
    }

    void shouldShowTheMappedTopicInTheViewer()
    {
        HelpRouter router;
        router.setHelpFile(kHelpFile);
        router.setHelpType(HelpType::HtmlHelp);
        // An empty message means showHelp threw nothing. The viewer then got exactly one call,
        // naming the file by the path that was set and the topic as the map resolves it.
        QCOMPARE(errorOf(router, 100), QString());
        QCOMPARE(m_viewer.fileNames, QStringList{kHelpFile});
        QCOMPARE(m_viewer.topics, QStringList{QStringLiteral("/overview.html")});
    }

    // The map names topics as the compiler wrote them: chmcmd by the absolute path of the
    // topic file on the build machine, Microsoft's compiler relative to the project.
    void shouldFindTheTopicAMapPathNames_data()
    {
        // Each row pairs a path as a map may name it with the path inside the help file. The build
        // folders in front are dropped while a folder inside the file, such as images/, is kept.
        // Backslashes and a leading ./ are handled, an anchor survives, and a path the file does
        // not hold resolves to an empty text.
        QTest::addColumn<QString>("mapped");
        QTest::addColumn<QString>("path");
        QTest::newRow("relative") << "overview.html" << "/overview.html";
        QTest::newRow("absolute, as chmcmd writes it") << "/home/me/build/help/stage/printing.html" << "/printing.html";
        QTest::newRow("in a folder") << "/srv/b/stage/images/logo.png" << "/images/logo.png";
        QTest::newRow("backslashes") << "C:\\Help\\Ferngrove\\gantt.html" << "/gantt.html";
        QTest::newRow("dot folder") << "./documents.html" << "/documents.html";
        QTest::newRow("anchor kept") << "/tmp/x/scheduling.html#buttons" << "/scheduling.html#buttons";
        QTest::newRow("not in the file") << "/tmp/x/nothing.html" << "";
        QTest::newRow("empty") << "" << "";
    }

    void shouldFindTheTopicAMapPathNames()
    {
        QFETCH(QString, mapped);
        QFETCH(QString, path);
        QCOMPARE(helpFile()->resolveMapPath(mapped), path);
    }

    // Every window asks for help; the file explains each of them, reached from the overview.
    void shouldHoldATopicForEveryWindow_data()
    {
        // topic is a file name in the help file, title is the text of its title element, and
        // mentions is a piece of text the page must contain.
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("main window") << "main-window.html" << "The main window" << "Delete project";
        QTest::newRow("scheduling window") << "scheduling.html" << "Scheduling" << "Document show";
        QTest::newRow("Gantt chart") << "gantt.html" << "The Gantt chart" << "Graphics";
        QTest::newRow("document editor") << "documents.html" << "Documents" << "Documment hide";
        QTest::newRow("print planning") << "printing.html" << "Printing and PDF" << "<h2>Print planning</h2>";
        QTest::newRow("project-file tool") << "ferngrove-table.html" << "The project-file tool" << "--shift-to";
    }

    void shouldHoldATopicForEveryWindow()
    {
        QFETCH(QString, topic);
        QFETCH(QString, title);
        QFETCH(QString, mentions);
        const auto file = helpFile();
        // read yields an empty optional for an object not in the file. value_or turns that into an
        // empty page, so a missing topic fails the contains checks below instead of stopping the
        // test.
        const QString text = QString::fromUtf8(file->read(QLatin1Char('/') + topic).value_or(QByteArray()));
        QVERIFY2(text.contains(QStringLiteral("<title>%1</title>").arg(title)), qPrintable(topic));
        QVERIFY2(text.contains(mentions), qPrintable(topic));
        const QString overview = QString::fromUtf8(file->read(file->topicOf(100)).value_or(QByteArray()));
        // The overview links each window's topic by its bare file name, for example
        // href="gantt.html".
        QVERIFY(overview.contains(QStringLiteral("href=\"%1\"").arg(topic)));
    }

    void shouldReadEveryObjectTheTopicsLinkTo()
    {
        const auto file = helpFile();
        const QByteArray logo = file->read(QStringLiteral("/images/logo.png")).value_or(QByteArray());
        QImage picture;
        // The logo must decode as a PNG of 64 by 64 pixels, so its bytes are checked as a whole
        // and not only found.
        QVERIFY(picture.loadFromData(logo, "PNG"));
        QCOMPARE(picture.size(), QSize(64, 64));
        QVERIFY(file->read(QStringLiteral("/style.css")).value_or(QByteArray()).contains("h1"));
        // A missing object reads as an empty optional, and contains reports false for it.
        QVERIFY(!file->read(QStringLiteral("/missing.html")));
        QVERIFY(!file->contains(QStringLiteral("/missing.html")));
    }

    void shouldNameTheFileAndTheNumber_data()
    {
        // The rows fall into four groups. The setups missing, empty and folder give "not found",
        // and text and truncated give "cannot be read as compiled HTML help". An unknown number or
        // 0 against the real file gives "has no topic for that number", and a removed viewer gives
        // "there is no help window".
        QTest::addColumn<QString>("setup"); // how the help file is made
        QTest::addColumn<int>("context");
        QTest::addColumn<bool>("viewer");
        QTest::addColumn<QString>("message"); // %1: the help file's path
        QTest::newRow("no help file") << "missing" << 100 << true
                                      << "Help topic 100 cannot be shown: the help file '%1' was not found.";
        QTest::newRow("no file name") << "empty" << 100 << true
                                      << "Help topic 100 cannot be shown: the help file '%1' was not found.";
        QTest::newRow("a folder of that name")
            << "folder" << 100 << true << "Help topic 100 cannot be shown: the help file '%1' was not found.";
        QTest::newRow("not compiled help")
            << "text" << 100 << true
            << "Help topic 100 cannot be shown: the help file '%1' cannot be read as compiled HTML help.";
        QTest::newRow("cut short")
            << "truncated" << 100 << true
            << "Help topic 100 cannot be shown: the help file '%1' cannot be read as compiled HTML help.";
        QTest::newRow("unknown number")
            << "real" << 4711 << true << "Help topic 4711 cannot be shown: the help file '%1' has no topic for that number.";
        QTest::newRow("no context") << "real" << 0 << true
                                    << "Help topic 0 cannot be shown: the help file '%1' has no topic for that number.";
        QTest::newRow("no help window")
            << "real" << 100 << false << "Help topic 100 of the help file '%1' cannot be shown: there is no help window.";
    }

    void shouldNameTheFileAndTheNumber()
    {
        QFETCH(QString, setup);
        QFETCH(int, context);
        QFETCH(bool, viewer);
        QFETCH(QString, message);
        // The Help subfolder is never created, so with setup "missing" this path names no file;
        // setup "folder" creates a folder at the same path.
        QString path = m_dir->filePath(QStringLiteral("Help/Ferngrove.chm"));
        if (setup == QLatin1String("empty"))
            path.clear();
        else if (setup == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (setup == QLatin1String("text"))
            path = writeFile(QStringLiteral("Ferngrove.chm"), "<html>not compiled</html>\n");
        else if (setup == QLatin1String("truncated")) {
            QFile real(kHelpFile);
            QVERIFY(real.open(QIODevice::ReadOnly));
            // Only the first 64 bytes of the real file are kept, so the file starts as compiled
            // help but stops short.
            path = writeFile(QStringLiteral("Ferngrove.chm"), real.read(64));
        } else if (setup == QLatin1String("real"))
            path = kHelpFile;
        // init installed the recording viewer, and the "no help window" row removes it again here.
        if (!viewer)
            setHelpViewer(nullptr);
        HelpRouter router;
        router.setHelpFile(path);
        // The expected message gets the path filled in, so the "no file name" row expects ''.
        QCOMPARE(errorOf(router, context), message.arg(path));
        // Whatever the failure, the viewer must not have been asked to show anything.
        QVERIFY(m_viewer.topics.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHelpRouter)
#include "tst_helprouter.moc"
