/*
 * Carries out shell requests on Linux. execute checks the working folder and the name, then turns
 * the parameter text into arguments. It then starts a program detached, opens a document with
 * xdg-open, or, for a PDF reader name, finds a PDF viewer. Results are ShellResult codes, where
 * above 32 means started. shell() returns the instance installed with setShell, or else one static
 * LinuxShell.
 */
#include "Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

Shell::~Shell() = default;

namespace {
// Not owned; while it is null, shell() falls back to the static LinuxShell.
Shell* g_override = nullptr;

// Viewers tried, in this order, when the desktop names no PDF application.
const char* const knownPdfViewers[] = {"evince", "okular", "atril", "qpdfview", "zathura", "mupdf", "xpdf"};

// Relative paths are taken against directory when one is given, and against the current folder
// otherwise; absolute paths are only made into absolute file paths.
QString resolvedPath(const QString& path, const QString& directory)
{
    if (QFileInfo(path).isAbsolute() || directory.isEmpty())
        return QFileInfo(path).absoluteFilePath();
    return QFileInfo(QDir(directory), path).absoluteFilePath();
}
} // namespace

Shell& shell()
{
    if (g_override)
        return *g_override;
    static LinuxShell linuxShell;
    return linuxShell;
}

void setShell(Shell* instance)
{
    g_override = instance;
}

QString LinuxShell::findProgram(const QString& name) const
{
    if (name.isEmpty())
        return {};
    QString path = QStandardPaths::findExecutable(name);
    // For example, "Notepad" is looked up first, then "notepad".
    if (path.isEmpty() && name != name.toLower())
        path = QStandardPaths::findExecutable(name.toLower()); // Windows names ignore letter case
    return path;
}

bool LinuxShell::isPdfReaderName(const QString& fileName)
{
    QString name = fileName;
    // Only a trailing ".exe" in any letter case is removed, so "ACRORD32.EXE" matches and
    // "Acrord32.bat" does not.
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name.compare(QLatin1String("Acrord32"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("Acrobat"), Qt::CaseInsensitive) == 0;
}

QStringList LinuxShell::splitParameters(const QString& parameters, const QString& directory)
{
    if (parameters.trimmed().isEmpty())
        return {};
    // A file path with blanks in it (a PDF in "My documents") must stay one argument.
    if (QFileInfo::exists(resolvedPath(parameters, directory)))
        return {parameters};
    return QProcess::splitCommand(parameters);
}

int LinuxShell::execute(const QString& fileName, const QString& parameters, const QString& directory,
                        int /*showCommand*/)
{
    // The folder is checked before anything else, so a bad folder gives PathNotFound even for an
    // unknown program.
    if (!directory.isEmpty() && !QFileInfo(directory).isDir())
        return ShellResult::PathNotFound;
    if (fileName.trimmed().isEmpty())
        return ShellResult::FileNotFound;
    const QStringList arguments = splitParameters(parameters, directory);

    // A name with a slash is a path and is never looked up on PATH. An executable file is started
    // with the arguments; anything else, folders included, goes to xdg-open without the arguments.
    if (fileName.contains(QLatin1Char('/'))) {
        const QString path = resolvedPath(fileName, directory);
        const QFileInfo info(path);
        if (!info.exists())
            return ShellResult::FileNotFound;
        if (info.isFile() && info.isExecutable())
            return startDetached(path, arguments, directory);
        return openDocument(path, directory);
    }
    const QString program = findProgram(fileName);
    if (!program.isEmpty())
        return startDetached(program, arguments, directory);
    // A PDF reader name falls back to a viewer only when no program of that name exists.
    if (isPdfReaderName(fileName))
        return startPdfViewer(arguments, directory);
    return ShellResult::FileNotFound;
}

int LinuxShell::startDetached(const QString& program, const QStringList& arguments, const QString& directory)
{
    // Any failure to start maps to OutOfResources, since the program was already found.
    return QProcess::startDetached(program, arguments, directory) ? int(ShellResult::Started)
                                                                  : int(ShellResult::OutOfResources);
}

int LinuxShell::startPdfViewer(const QStringList& arguments, const QString& directory)
{
    // The application the desktop has registered for PDF files, through xdg-open; it needs the
    // file itself as its one argument.
    const QString query = findProgram(QStringLiteral("xdg-mime"));
    const QString opener = findProgram(QStringLiteral("xdg-open"));
    // The registered application is used only when both tools exist and the single argument names
    // an existing file; otherwise the known viewers are tried.
    if (!query.isEmpty() && !opener.isEmpty() && arguments.size() == 1 &&
        QFileInfo::exists(resolvedPath(arguments.first(), directory))) {
        QProcess process;
        process.start(
            query, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
        // xdg-mime must finish within five seconds, exit normally with code 0 and print a
        // non-empty answer before xdg-open is started on the file.
        if (process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0 && !process.readAllStandardOutput().trimmed().isEmpty())
            return startDetached(opener, arguments, directory);
        // A query that is still running is killed and briefly awaited before the QProcess object
        // goes out of scope.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(1000);
        }
    }
    // Falls back to the first known viewer found on PATH, in list order, and passes it all the
    // arguments.
    for (const char* viewer : knownPdfViewers) {
        const QString program = findProgram(QString::fromLatin1(viewer));
        if (!program.isEmpty())
            return startDetached(program, arguments, directory);
    }
    return ShellResult::FileNotFound;
}

int LinuxShell::openDocument(const QString& path, const QString& directory)
{
    const QString opener = findProgram(QStringLiteral("xdg-open"));
    // Without xdg-open no program can open a document, hence NoAssociation.
    if (opener.isEmpty())
        return ShellResult::NoAssociation;
    return startDetached(opener, {path}, directory);
}
