/*
 * Wraps the real file system so that every sync, of a file or of a folder, goes through
 * CountingFileSystem::syncOne, which counts it and either runs and times it or skips it. All other
 * calls go straight to the real files.
 */
#include "BenchFiles.h"

#include <QElapsedTimer>

namespace {

class CountingFile : public File
{
public:
    // The file keeps a reference to the file system that opened it, so that file system must
    // outlive every file it hands out.
    CountingFile(std::unique_ptr<File> inner, CountingFileSystem& fs) : m_inner(std::move(inner)), m_fs(fs) {}
    qint64 size() override { return m_inner->size(); }
    QByteArray read(qint64 offset, qint64 length) override { return m_inner->read(offset, length); }
    void readInto(qint64 offset, qint64 length, QByteArray& buffer) override { m_inner->readInto(offset, length, buffer); }
    void write(qint64 offset, const QByteArray& data) override { m_inner->write(offset, data); }
    void truncate(qint64 length) override { m_inner->truncate(length); }
    void sync() override
    {
        m_fs.syncOne([&] { m_inner->sync(); });
    }
    LockResult lock(Lock which, bool exclusive, bool wait) override { return m_inner->lock(which, exclusive, wait); }
    void unlock(Lock which) override { m_inner->unlock(which); }
    bool replaced() override { return m_inner->replaced(); }

private:
    std::unique_ptr<File> m_inner;
    CountingFileSystem& m_fs;
};

} // namespace

void CountingFileSystem::syncOne(const std::function<void()>& sync)
{
    // The count rises even for a skipped sync, so syncs tells how many syncs a run asked for;
    // syncNsecs grows only by the syncs actually run.
    ++syncs;
    if (skipSyncs)
        return;
    QElapsedTimer timer;
    timer.start();
    sync();
    syncNsecs += timer.nsecsElapsed();
}

std::unique_ptr<File> CountingFileSystem::open(const QString& path, OpenMode mode)
{
    return std::make_unique<CountingFile>(m_inner.open(path, mode), *this);
}

void CountingFileSystem::syncFolder(const QString& folder)
{
    syncOne([&] { m_inner.syncFolder(folder); });
}
