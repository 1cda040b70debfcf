/*
 * Copies a table's files into memory once and serves those copies as a read-only file system. The
 * constructor reads the .dat file under a shared Commit lock, then whichever other table files
 * exist, while that lock is still held. open hands out SnapshotFile objects over the stored bytes.
 * Every mutating call, on either class, ends in refuse and throws.
 */
#include "TableSnapshot.h"

#include "TableStore.h"

#include "platform/core/Exception.h"

#include <algorithm>

namespace {

// The shared exit for every mutating operation of the snapshot and its files; it never returns.
[[noreturn]] void refuse(const char* what, const QString& path)
{
    throw EDatabaseError(
        QStringLiteral("Cannot %1 '%2': the table is open for reading only").arg(QLatin1String(what), path));
}

class SnapshotFile final : public File
{
public:
    SnapshotFile(const QByteArray& data, QString path) : m_data(data), m_path(std::move(path)) {}

    qint64 size() override { return m_data.size(); }
    QByteArray read(qint64 offset, qint64 length) override
    {
        if (offset < 0 || length < 0)
            throw EDatabaseError(QStringLiteral("Cannot read '%1': invalid position").arg(m_path));
        // A read past the end gives an empty array, and a read that overlaps the end is cut short:
        // size 100, offset 90, length 20 yields 10 bytes.
        if (offset >= m_data.size())
            return {};
        return m_data.mid(qsizetype(offset), qsizetype(std::min<qint64>(length, m_data.size() - offset)));
    }
    void write(qint64, const QByteArray&) override { refuse("write", m_path); }
    void truncate(qint64) override { refuse("truncate", m_path); }
    void sync() override {} // nothing was written
    LockResult lock(Lock, bool, bool) override { return LockResult::Taken; }
    void unlock(Lock) override {}
    bool replaced() override { return false; }

private:
    const QByteArray m_data; // shares the snapshot's bytes
    QString m_path;
};

QByteArray readWhole(File& file)
{
    return file.read(0, file.size());
}

} // namespace

TableSnapshot::TableSnapshot(FileSystem& fs, const QString& datPath)
{
    // paths[0] is the .dat file; without it the snapshot stays empty and every open throws.
    const QStringList paths = TablePaths::of(datPath).all();
    if (!fs.exists(paths[0]))
        return;
    auto dat = fs.open(paths[0], OpenMode::ReadOnly);
    // Unsupported: nobody can hold the table for writing on this file system.
    FileLockGuard noCommits(*dat, File::Lock::Commit, false);
    // The guard lives until the constructor returns, so all files are copied under one lock and
    // match each other.
    m_files.insert(paths[0], readWhole(*dat));
    for (int i = 1; i < paths.size(); ++i)
        if (fs.exists(paths[i]))
            m_files.insert(paths[i], readWhole(*fs.open(paths[i], OpenMode::ReadOnly)));
}

std::unique_ptr<File> TableSnapshot::open(const QString& path, OpenMode mode)
{
    if (mode != OpenMode::ReadOnly)
        refuse(mode == OpenMode::CreateNew ? "create" : "write", path);
    const auto it = m_files.constFind(path);
    if (it == m_files.constEnd())
        throw EDatabaseError(QStringLiteral("Cannot open '%1': No such file or directory").arg(path));
    return std::make_unique<SnapshotFile>(it.value(), path);
}

bool TableSnapshot::remove(const QString& path)
{
    refuse("remove", path);
}

void TableSnapshot::rename(const QString& from, const QString&)
{
    refuse("rename", from);
}
