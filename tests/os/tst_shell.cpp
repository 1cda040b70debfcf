/*
 * Tests LinuxShell, which starts a program by name, by path or by document and answers with a
 * number where at most 32 means failure, and FakeShell, which records its calls and answers from a
 * table. Most tests put small shell scripts into a bin folder, make that folder the whole PATH,
 * run the shell and read back what the script wrote. init saves PATH and creates the folders.
 * cleanup restores PATH, deletes the folder and resets the process-wide shell, so each test starts
 * from the same state.
 */
#include "platform/os/Shell.h"
#include "tests/support/FakeShell.h"

#include <QtTest>

namespace {

// Writes a script that records its arguments, one a line, into outFile once it has run.
QString writeRecorder(const QString& folder, const QString& name, const QString& outFile)
{
    // Returns an empty path when the script cannot be created, and every caller checks for that.
    const QString path = folder + QLatin1Char('/') + name;
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\n");
    // The script writes $PWD and then each argument, one per line, into outFile.tmp and renames
    // that to outFile. The output file therefore appears only once it is complete, and a test
    // waiting for it never reads half of it.
    script.write("printf '%s\\n' \"$PWD\" \"$@\" > \"" + outFile.toUtf8() + ".tmp\"\n");
    script.write("/bin/mv \"" + outFile.toUtf8() + ".tmp\" \"" + outFile.toUtf8() + "\"\n");
    script.close();
    // Owner execute permission is what lets the shell start the file at all.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The lines a recorder wrote: its working folder, then its arguments.
QStringList recorded(const QString& outFile)
{
    QFile file(outFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The last printed line ends with a newline, which split turns into a trailing empty entry.
    // Dropping it leaves exactly the folder and the arguments.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private:
    // PATH as it was before the test, restored in cleanup because several tests replace it.
    QByteArray m_path;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString folder() const { return m_dir->path(); }
    QString out() const { return folder() + QStringLiteral("/out.txt"); }
    // Only the test folder on the search path (no real viewers are found).
    void searchOnlyTestFolder() { qputenv("PATH", QFile::encodeName(folder() + QStringLiteral("/bin"))); }
    QString bin() const { return folder() + QStringLiteral("/bin"); }

private slots:
    void init()
    {
        m_path = qgetenv("PATH");
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // This bin folder becomes the whole search path in the tests that call
        // searchOnlyTestFolder.
        QVERIFY(QDir(folder()).mkdir(QStringLiteral("bin")));
    }

    void cleanup()
    {
        qputenv("PATH", m_path);
        m_dir.reset();
        // Resets the process-wide shell, which shouldPutAnInstanceInForceAndBack shows is then a
        // LinuxShell again.
        setShell(nullptr);
    }

    void shouldFailForAProgramThatDoesNotExist_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<int>("expected");
        // A name that cannot be found gives FileNotFound, and so does an empty name. An existing
        // program with a working folder that does not exist gives PathNotFound.
        QTest::newRow("unknown name") << "no-such-program-xyz" << QString() << int(ShellResult::FileNotFound);
        QTest::newRow("unknown path") << "/no/such/program" << QString() << int(ShellResult::FileNotFound);
        QTest::newRow("empty name") << QString() << QString() << int(ShellResult::FileNotFound);
        QTest::newRow("missing folder") << "true"
                                        << "/no/such/folder" << int(ShellResult::PathNotFound);
    }

    void shouldFailForAProgramThatDoesNotExist()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, directory);
        QFETCH(int, expected);
        LinuxShell linuxShell;
        const int result = linuxShell.execute(fileName, QString(), directory, ShowCommand::ShowNormal);
        QCOMPARE(result, expected);
        // Every failure result is at most 32, the boundary the other tests use when they check for
        // success with > 32.
        QVERIFY(result <= 32);
    }

    void shouldStartAProgramFoundOnThePath_data()
    {
        QTest::addColumn<QString>("fileName");
        // PATH is left as init found it here, so "true" is looked up on the real search path.
        QTest::newRow("by name") << "true";
        QTest::newRow("by absolute path") << "/bin/true";
    }

    void shouldStartAProgramFoundOnThePath()
    {
        QFETCH(QString, fileName);
        LinuxShell linuxShell;
        QVERIFY(linuxShell.execute(fileName, QString(), QString(), ShowCommand::ShowNormal) > 32);
    }

    void shouldPassParametersAndFolder_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QString() << QStringList();
        // Only double quotes group words, as on a Windows command line.
        QTest::newRow("split like a command line")
            << "-a 'b c' \"d e\" f" << QStringList{"-a", "'b", "c'", "d e", "f"};
        // A single word of 150 characters passes through whole, neither cut nor split.
        QTest::newRow("150 characters whole")
            << QString(150, QLatin1Char('x')) << QStringList{QString(150, QLatin1Char('x'))};
    }

    void shouldPassParametersAndFolder()
    {
        QFETCH(QString, parameters);
        QFETCH(QStringList, arguments);
        QVERIFY(!writeRecorder(bin(), QStringLiteral("recorder"), out()).isEmpty());
        // From here on, only the recorder in bin can be found by name.
        searchOnlyTestFolder();
        LinuxShell linuxShell;
        QVERIFY(linuxShell.execute(QStringLiteral("recorder"), parameters, folder(),
                                   ShowCommand::ShowNormal) > 32);
        // The recorder may still be running when execute returns, so the test waits up to 10
        // seconds for its output file.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out()), 10000);
        // The first line is the working folder, compared in canonical form with symbolic links
        // resolved, followed by the row's arguments.
        QCOMPARE(recorded(out()), QStringList{QDir(folder()).canonicalPath()} + arguments);
    }

    void shouldPassAnExistingFileWithBlanksAsOneArgument()
    {
        const QString pdf = folder() + QStringLiteral("/My plans/Trip to Rome.pdf");
        QVERIFY(QDir(folder()).mkdir(QStringLiteral("My plans")));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // splitParameters keeps a parameter text whole when it names an existing file, either
        // directly or relative to the given folder. The same kind of text naming no file is split
        // at its blank into two words.
        QCOMPARE(LinuxShell::splitParameters(pdf, QString()), QStringList{pdf});
        QCOMPARE(LinuxShell::splitParameters(QStringLiteral("My plans/Trip to Rome.pdf"), folder()),
                 QStringList{QStringLiteral("My plans/Trip to Rome.pdf")});
        QCOMPARE(
            LinuxShell::splitParameters(folder() + QStringLiteral("/Missing file.pdf"), QString()).size(), 2);
    }

    void shouldStartAProgramByARelativePathInTheFolder()
    {
        QVERIFY(!writeRecorder(folder(), QStringLiteral("local"), out()).isEmpty());
        LinuxShell linuxShell;
        // The program is given as ./local and found in the folder passed as the working folder.
        QVERIFY(linuxShell.execute(QStringLiteral("./local"), QStringLiteral("one"), folder(),
                                   ShowCommand::ShowNormal) > 32);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out()), 10000);
        QCOMPARE(recorded(out()).value(1), QStringLiteral("one"));
    }

    void shouldRecognisePdfReaderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reader");
        // Matching ignores case and an .EXE ending. A different name, or a reader name with words
        // added, is not a reader name.
        QTest::newRow("Acrord32") << "Acrord32" << true;
        QTest::newRow("ACRORD32.EXE") << "ACRORD32.EXE" << true;
        QTest::newRow("acrobat") << "acrobat" << true;
        QTest::newRow("evince") << "evince" << false;
        QTest::newRow("Acrobat Reader") << "Acrobat Reader" << false;
    }

    void shouldRecognisePdfReaderNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, reader);
        QCOMPARE(LinuxShell::isPdfReaderName(name), reader);
    }

    void shouldOpenAPdfInAKnownViewer_data()
    {
        QTest::addColumn<QString>("readerName");
        QTest::newRow("Acrord32") << "Acrord32";
        QTest::newRow("Acrobat") << "Acrobat";
    }

    void shouldOpenAPdfInAKnownViewer()
    {
        QFETCH(QString, readerName);
        const QString pdf = folder() + QStringLiteral("/Trip plan.pdf");
        QFile(pdf).open(QIODevice::WriteOnly);
        // No program of the requested reader name exists on PATH, so the shell runs the recorder
        // placed under this viewer's name, with the PDF as its only argument.
        QVERIFY(!writeRecorder(bin(), QStringLiteral("okular"), out()).isEmpty());
        searchOnlyTestFolder();
        LinuxShell linuxShell;
        QVERIFY(linuxShell.execute(readerName, pdf, QString(), ShowCommand::ShowNormal) > 32);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out()), 10000);
        // mid(1) skips the working-folder line.
        QCOMPARE(recorded(out()).mid(1), QStringList{pdf});
    }

    void shouldOpenAPdfThroughTheDesktopsRegisteredViewer()
    {
        const QString pdf = folder() + QStringLiteral("/Trip plan.pdf");
        QFile(pdf).open(QIODevice::WriteOnly);
        QVERIFY(!writeRecorder(bin(), QStringLiteral("xdg-open"), out()).isEmpty());
        QVERIFY(!writeRecorder(bin(), QStringLiteral("evince"), folder() + QStringLiteral("/evince.txt"))
                     .isEmpty());
        // The MIME query prints a desktop file name, so the desktop reports a registered viewer
        // for the PDF.
        QFile query(bin() + QStringLiteral("/xdg-mime"));
        QVERIFY(query.open(QIODevice::WriteOnly));
        query.write("#!/bin/sh\necho org.example.Viewer.desktop\n");
        query.close();
        query.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        searchOnlyTestFolder();
        LinuxShell linuxShell;
        QVERIFY(linuxShell.execute(QStringLiteral("Acrord32"), pdf, QString(), ShowCommand::ShowNormal) > 32);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out()), 10000);
        QCOMPARE(recorded(out()).mid(1), QStringList{pdf});
        // With a registered viewer reported, the PDF goes through the desktop opener, and the
        // other viewer's recorder never writes its file.
        QVERIFY(!QFileInfo::exists(folder() + QStringLiteral("/evince.txt")));
    }

    void shouldFailForAPdfReaderWhenNoViewerIsInstalled()
    {
        const QString pdf = folder() + QStringLiteral("/Trip plan.pdf");
        QFile(pdf).open(QIODevice::WriteOnly);
        // PATH holds only the empty bin folder, so neither reader name finds anything to start.
        searchOnlyTestFolder();
        LinuxShell linuxShell;
        QCOMPARE(linuxShell.execute(QStringLiteral("Acrord32"), pdf, QString(), ShowCommand::ShowNormal),
                 int(ShellResult::FileNotFound));
        QCOMPARE(linuxShell.execute(QStringLiteral("Acrobat"), pdf, QString(), ShowCommand::ShowNormal),
                 int(ShellResult::FileNotFound));
    }

    void shouldPreferAProgramNamedLikeTheReaderInAnyCase()
    {
        QVERIFY(!writeRecorder(bin(), QStringLiteral("acrord32"), out()).isEmpty());
        searchOnlyTestFolder();
        LinuxShell linuxShell;
        // The lookup matches the lower-case file for the mixed-case name, and execute then starts
        // that file.
        QCOMPARE(linuxShell.findProgram(QStringLiteral("Acrord32")), bin() + QStringLiteral("/acrord32"));
        QVERIFY(linuxShell.execute(QStringLiteral("Acrord32"), QStringLiteral("x"), QString(),
                                   ShowCommand::ShowNormal) > 32);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out()), 10000);
    }

    void shouldOpenADocumentWithTheDesktopOpener()
    {
        const QString document = folder() + QStringLiteral("/notes.txt");
        QFile(document).open(QIODevice::WriteOnly);
        searchOnlyTestFolder();
        LinuxShell linuxShell;
        // Without an opener on PATH, a plain document has no association. Once the opener is
        // added, the same call succeeds and passes the document as the only argument.
        QCOMPARE(linuxShell.execute(document, QString(), QString(), ShowCommand::ShowNormal),
                 int(ShellResult::NoAssociation));
        QVERIFY(!writeRecorder(bin(), QStringLiteral("xdg-open"), out()).isEmpty());
        QVERIFY(linuxShell.execute(document, QString(), QString(), ShowCommand::ShowNormal) > 32);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out()), 10000);
        QCOMPARE(recorded(out()).mid(1), QStringList{document});
    }

    void shouldRecordCallsAndAnswerFromItsTable()
    {
        FakeShell fake;
        // Results are looked up by name without regard to case, so "ACROBAT" gets 42. An unknown
        // name gets FileNotFound until setDefaultResult changes the default.
        fake.setResult(QStringLiteral("Acrobat"), 42);
        fake.addProgram(QStringLiteral("xchm"), QStringLiteral("/usr/bin/xchm"));
        QCOMPARE(fake.execute(QStringLiteral("Acrord32"), QStringLiteral("a.pdf"), QString(), 1),
                 int(ShellResult::FileNotFound));
        QCOMPARE(fake.execute(QStringLiteral("ACROBAT"), QStringLiteral("a.pdf"), QStringLiteral("/tmp"), 3),
                 42);
        fake.setDefaultResult(0);
        QCOMPARE(fake.execute(QStringLiteral("other"), QString(), QString(), 0), 0);
        // Every call is recorded in order, the failing one included, with all four of its
        // arguments.
        QCOMPARE(fake.calls().size(), 3);
        QCOMPARE(fake.calls().at(1).fileName, QStringLiteral("ACROBAT"));
        QCOMPARE(fake.calls().at(1).parameters, QStringLiteral("a.pdf"));
        QCOMPARE(fake.calls().at(1).directory, QStringLiteral("/tmp"));
        QCOMPARE(fake.calls().at(1).showCommand, 3);
        QCOMPARE(fake.findProgram(QStringLiteral("xchm")), QStringLiteral("/usr/bin/xchm"));
        // findProgram answers only for names added with addProgram and gives an empty path
        // otherwise.
        QVERIFY(fake.findProgram(QStringLiteral("kchmviewer")).isEmpty());
    }

    void shouldPutAnInstanceInForceAndBack()
    {
        FakeShell fake;
        setShell(&fake);
        QCOMPARE(&shell(), static_cast<Shell*>(&fake));
        setShell(nullptr);
        // Passing nullptr puts a LinuxShell back in force.
        QVERIFY(dynamic_cast<LinuxShell*>(&shell()));
    }
};

QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
