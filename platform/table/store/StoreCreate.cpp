// Creating a table whole or not at all (FORMAT.md, "Creating a table"): the three files are
// written and synced under names of their own, then given the table's names, the .dat last.
// A crash at any point leaves either a whole empty table or a name that the next create
// clears of what only a creation can have left.

#include "StoreFiles.h"

#include "StoreFormat.h"
#include "StoreScan.h"

#include "platform/core/Exception.h"

#include <QRandomGenerator>

using namespace StoreFormat;

namespace {

// A refusal worded for the user ("already exists", "in use"), as opposed to a failure of the
// file system, which is reported with the folder it happened in.
struct Refusal
{
    QString message;
};

QString alreadyExistsMessage(const QString& datPath)
{
    return QStringLiteral("The table '%1' already exists").arg(fileNameOf(datPath));
}

class QuietReporter final : public ScanReporter
{
public:
    void report(Kind, TableFile, const QString&) override {}
};

// One creation: owns the temporary .dat through its Writer lock, and knows which names it
// gave, so that a failure takes back exactly what it made.
class Creation
{
public:
    Creation(FileSystem& fs, const TablePaths& paths)
        : m_fs(fs), m_paths(paths), m_temp(creationPaths(paths)), m_folder(folderOf(paths.dat))
    {
    }

    // Opens (or makes) the temporary .dat and takes its Writer lock; a creation of the same
    // table in another program is refused as a table in use.
    void take();
    // Clears what an interrupted creation left; false when a file of the table's name is
    // there that may be a user's.
    bool clearLeftovers();
    void write(const DatHeader& dat);
    // Best effort: the first error is the one to report.
    void undo();

private:
    bool holdsNothing(const QString& path, const DatHeader& left, TableFile kind);
    void writeNew(const QString& path, const QByteArray& bytes);
    void place(const QString& from, const QString& to);

    FileSystem& m_fs;
    TablePaths m_paths;
    TablePaths m_temp;
    QString m_folder;
    std::unique_ptr<File> m_dat;
    bool m_owned = false;  // the Writer lock of the temporary .dat is ours
    bool m_madeDat = false; // we made the temporary .dat (it was no leftover)
    QStringList m_placed;   // the table's names given so far, the .dat last
};

void Creation::take()
{
    try {
        m_dat = m_fs.open(m_temp.dat, FileSystem::OpenMode::CreateNew);
        m_madeDat = true;
    } catch (const EDatabaseError&) {
        if (!m_fs.exists(m_temp.dat))
            throw;
        m_dat = m_fs.open(m_temp.dat, FileSystem::OpenMode::ReadWrite); // left over, or being created
    }
    switch (m_dat->lock(File::Lock::Writer, true, false)) {
    case File::LockResult::Taken: break;
    case File::LockResult::Busy: throw Refusal{tableInUseMessage(m_paths.dat)};
    case File::LockResult::Unsupported:
        if (m_madeDat) {
            m_fs.remove(m_temp.dat);
            m_fs.syncFolder(m_folder);
        }
        takeWriterLock(*m_dat, m_paths.dat); // words the refusal
    }
    // Another program may have finished or given up this creation between our open and the
    // lock: the name then leads elsewhere, and nothing under it is ours to clear.
    if (m_dat->replaced())
        throw Refusal{m_fs.exists(m_paths.dat) ? alreadyExistsMessage(m_paths.dat) : tableInUseMessage(m_paths.dat)};
    m_owned = true;
    if (m_fs.exists(m_paths.dat))
        throw Refusal{alreadyExistsMessage(m_paths.dat)};
}

// A .blb with no document block, or an .idx that lists no row, of the table the temporary
// .dat describes: the files a creation renamed before it could rename the .dat.
bool Creation::holdsNothing(const QString& path, const DatHeader& left, TableFile kind)
{
    QuietReporter quiet;
    const auto file = m_fs.open(path, FileSystem::OpenMode::ReadOnly);
    if (kind == TableFile::Blb) {
        const auto size = scanBlbHeader(file.get(), left, quiet);
        return size && *size == kBlbDataOffset;
    }
    const auto idx = scanIdx(file.get(), left, quiet);
    return idx && idx->seq == 0 && idx->rowCount == 0;
}

bool Creation::clearLeftovers()
{
    std::optional<DatHeader> left;
    if (!m_madeDat) {
        QuietReporter quiet;
        left = scanDatHeader(*m_dat, quiet);
    }
    bool removed = false;
    for (const QString& path : {m_temp.idx, m_temp.blb})
        removed = m_fs.remove(path) || removed;
    for (TableFile kind : {TableFile::Idx, TableFile::Blb}) {
        const QString& path = m_paths[kind];
        if (!m_fs.exists(path))
            continue;
        if (!left || !holdsNothing(path, *left, kind))
            return false;
        removed = m_fs.remove(path) || removed;
    }
    // The new files must not meet old names again after a power cut.
    if (removed)
        m_fs.syncFolder(m_folder);
    return true;
}

void Creation::writeNew(const QString& path, const QByteArray& bytes)
{
    auto file = m_fs.open(path, FileSystem::OpenMode::CreateNew);
    file->write(0, bytes);
    file->sync();
}

void Creation::place(const QString& from, const QString& to)
{
    m_fs.rename(from, to);
    m_placed.append(to);
}

void Creation::write(const DatHeader& dat)
{
    const QByteArray header = encodeDatHeader(dat);
    m_dat->write(0, header);
    if (m_dat->size() > header.size())
        m_dat->truncate(header.size()); // a leftover was longer
    m_dat->sync();
    writeNew(m_temp.idx, encodeIdx(dat, IdxState{}, std::vector<std::vector<quint32>>(size_t(dat.schema.indexes.size()))));
    writeNew(m_temp.blb, encodeBlbHeader(dat));
    // The temporary .dat must be there for good before anything takes a name of the table:
    // it is what proves a left .idx or .blb to be a creation's.
    m_fs.syncFolder(m_folder);
    place(m_temp.idx, m_paths.idx);
    place(m_temp.blb, m_paths.blb);
    // The .dat may not get its name before the other two have theirs for good: a table is
    // there exactly when its .dat is.
    m_fs.syncFolder(m_folder);
    place(m_temp.dat, m_paths.dat);
    m_fs.syncFolder(m_folder);
}

void Creation::undo()
{
    if (!m_owned)
        return;
    try {
        // The table's names go first, and for good, so that a power cut meanwhile cannot
        // leave them without the temporary .dat that proves them ours.
        for (auto it = m_placed.crbegin(); it != m_placed.crend(); ++it)
            m_fs.remove(*it);
        if (!m_placed.isEmpty())
            m_fs.syncFolder(m_folder);
        for (const QString& path : {m_temp.idx, m_temp.blb, m_temp.dat})
            m_fs.remove(path);
        m_fs.syncFolder(m_folder);
    } catch (const EDatabaseError&) {
    }
}

} // namespace

TablePaths creationPaths(const TablePaths& paths)
{
    const QLatin1String suffix(".creating");
    return {paths.dat + suffix, paths.idx + suffix, paths.blb + suffix};
}

bool writerLockHeld(FileSystem& fs, const QString& path)
{
    if (!fs.exists(path))
        return false;
    // A shared try conflicts only with a writer's exclusive lock, and works on a file this
    // user may only read.
    auto file = fs.open(path, FileSystem::OpenMode::ReadOnly);
    const File::LockResult r = file->lock(File::Lock::Writer, false, false);
    if (r == File::LockResult::Taken)
        file->unlock(File::Lock::Writer);
    return r == File::LockResult::Busy;
}

void createTableFiles(FileSystem& fs, const TablePaths& paths, const TableSchema& given)
{
    const QString name = fileNameOf(paths.dat);
    DatHeader dat;
    dat.schema = given.completed();
    QString problem = propertiesProblem(dat.schema.properties);
    if (problem.isEmpty())
        problem = schemaProblem(dat.schema);
    if (!problem.isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot create the table '%1': %2").arg(name, problem));
    dat.copySize = copySize(dat.schema);
    const qsizetype schemaLength = encodeSchema(dat.schema).size();
    dat.slotBase = alignUp(kDatSchemaOffset + schemaLength + kCrcSize, kDatHeaderAlign);
    if (schemaLength > kMaxSchemaLength)
        throw EDatabaseError(QStringLiteral("Cannot create the table '%1': its definition is too long").arg(name));
    dat.tableId = QByteArray(kTableIdSize, '\0');
    QRandomGenerator::system()->generate(dat.tableId.begin(), dat.tableId.end());

    const QString folder = folderOf(paths.dat);
    if (!fs.exists(folder))
        throw EDatabaseError(QStringLiteral("Cannot create the table '%1': the folder '%2' does not exist").arg(name, folder));
    if (writerLockHeld(fs, paths.dat))
        throw EDatabaseError(tableInUseMessage(paths.dat));
    if (fs.exists(paths.dat))
        throw EDatabaseError(alreadyExistsMessage(paths.dat));

    Creation creation(fs, paths);
    try {
        creation.take();
        if (!creation.clearLeftovers())
            throw Refusal{alreadyExistsMessage(paths.dat)};
        creation.write(dat);
    } catch (const Refusal& r) {
        creation.undo();
        throw EDatabaseError(r.message);
    } catch (const EDatabaseError& e) {
        creation.undo();
        throw EDatabaseError(
            QStringLiteral("Cannot create the table '%1' in the folder '%2': %3").arg(name, folder, e.message()));
    }
}
