/*
 * Sets up the user's working folder under dataHome, with Projects and Help subfolders, and fills
 * it from the installed data directory. prepareDesktopFolder makes the folders, then calls
 * refreshHelp on every call; only on first start does it copy the logo and run makeSample, which
 * drives the project-file tool in-process through runTool. No failure stops the work: each becomes
 * a sentence appended to the caller's notes. installedDataDir chooses the data directory, and
 * nextWeekStart gives the sample's start day.
 */
#include "DesktopFolder.h"

#include "tools/ferngrove-table/TableCli.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

const QString kFolderName = QStringLiteral("ferngrove");
const QString kHelpFile = QStringLiteral("Help/Ferngrove.chm");
const QString kLogo = QStringLiteral("Logo.bmp");
const QString kSampleCsv = QStringLiteral("trip.csv");
const QString kSampleName = QStringLiteral("Trip");

// ok tells a missing or unreadable file apart from an empty one, since both return an empty array.
QByteArray readAll(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

// Copies the installed help file in unless the folder holds the same bytes already.
void refreshHelp(const QString& folder, const QString& dataDir, QStringList* notes)
{
    bool ok = false;
    const QByteArray installed = readAll(dataDir + QLatin1Char('/') + kHelpFile, &ok);
    if (!ok) {
        *notes << QStringLiteral("The help file is not installed in '%1'.").arg(dataDir);
        return;
    }
    const QString target = folder + QLatin1Char('/') + kHelpFile;
    bool present = false;
    // present is needed too: a missing target reads as empty, which would equal an empty installed
    // file.
    if (readAll(target, &present) == installed && present)
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // copy leaves the previous help file whole.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(installed) != installed.size() || !out.commit())
        *notes << QStringLiteral("The help file could not be copied to '%1': %2").arg(target, out.errorString());
}

// Runs one command of the project-file tool; false with a note when it fails.
bool runTool(const QStringList& args, QStringList* notes)
{
    // Both streams are kept in memory; the tool's normal output is dropped and only its error text
    // becomes a note.
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    if (runTableCli(args, out, err) == 0)
        return true;
    *notes << QString::fromUtf8(err.data()).trimmed();
    return false;
}

// The sample trip as Projects/Trip.dat, beginning next week. It is made in a scratch folder
// and moved in whole, so a failure leaves no half project behind.
void makeSample(const QString& folder, const QString& dataDir, const QDate& today, QStringList* notes)
{
    const QString csv = dataDir + QLatin1Char('/') + kSampleCsv;
    if (!QFileInfo(csv).isFile()) {
        *notes << QStringLiteral("The sample trip is not installed in '%1'.").arg(dataDir);
        return;
    }
    // The scratch folder and anything not moved out of it are deleted when scratch goes out of
    // scope, on every return path.
    QTemporaryDir scratch(folder + QStringLiteral("/.sample-XXXXXX"));
    if (!scratch.isValid()) {
        *notes << QStringLiteral("The sample trip could not be made in '%1': %2").arg(folder, scratch.errorString());
        return;
    }
    const QString dat = scratch.filePath(kSampleName + QStringLiteral(".dat"));
    // The import runs only if create succeeded; either failure adds the tool's error text and
    // leaves Projects untouched.
    if (!runTool({QStringLiteral("create"), dat}, notes)
        || !runTool({QStringLiteral("import"), dat, csv, QStringLiteral("--shift-to"),
                     nextWeekStart(today).toString(Qt::ISODate)},
                    notes))
        return;
    // Each of the three files is moved on its own, so a partial failure can add up to three
    // identical notes.
    for (const char* ext : {".dat", ".idx", ".blb"}) {
        const QString name = kSampleName + QLatin1String(ext);
        if (!QFile::rename(scratch.filePath(name), folder + QStringLiteral("/Projects/") + name))
            *notes << QStringLiteral("The sample trip could not be moved to '%1/Projects'.").arg(folder);
    }
}

} // namespace

QString installedDataDir(const QString& programDir)
{
    // A share/ferngrove folder beside the program's bin folder wins; the compiled-in path is
    // returned without checking that it exists.
    const QString beside = QDir::cleanPath(programDir + QStringLiteral("/../share/ferngrove"));
    if (QFileInfo(beside).isDir())
        return beside;
    return QStringLiteral(FERNGROVE_INSTALL_DATA_DIR);
}

QDate nextWeekStart(const QDate& today)
{
    // dayOfWeek runs 1 (Monday) to 7 (Sunday), so this is always the next Monday: Wednesday (3)
    // adds 5 days, and a Monday adds 7, never 0.
    return today.addDays(8 - today.dayOfWeek());
}

QString prepareDesktopFolder(const QString& dataHome, const QString& dataDir, const QDate& today, QStringList* notes)
{
    const QString folder = QDir::cleanPath(dataHome + QLatin1Char('/') + kFolderName);
    // Checked before mkpath, which would create the folder and make every start look like a later
    // one.
    const bool firstStart = !QFileInfo::exists(folder);
    QDir dir;
    if (!dir.mkpath(folder + QStringLiteral("/Projects")) || !dir.mkpath(folder + QStringLiteral("/Help"))) {
        *notes << QStringLiteral("The folder '%1' could not be made.").arg(folder);
        // If the folder exists despite the failure it is still returned; an empty string means
        // there is no folder at all.
        return QFileInfo(folder).isDir() ? folder : QString();
    }
    refreshHelp(folder, dataDir, notes);
    // The logo and the sample are added only on the first start; a later start never restores a
    // deleted sample.
    if (firstStart) {
        const QString logo = folder + QStringLiteral("/Projects/") + kLogo;
        if (!QFile::copy(dataDir + QLatin1Char('/') + kLogo, logo))
            *notes << QStringLiteral("The logo could not be copied to '%1'.").arg(logo);
        makeSample(folder, dataDir, today, notes);
    }
    return folder;
}
