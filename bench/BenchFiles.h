#pragma once

// Real files for the benchmarks, with every sync counted and timed; syncs can be skipped while
// a large table is filled, so that building 100,000 rows does not take 100,000 disk flushes.

#include "platform/table/FileSystem.h"

#include <functional>
#include <memory>

class CountingFileSystem : public FileSystem
{
public:
    int syncs = 0;
    qint64 syncNsecs = 0; // time spent waiting for the disk
    bool skipSyncs = false;

    // Counts one sync and runs it unless syncs are skipped.
    void syncOne(const std::function<void()>& sync);

    std::unique_ptr<File> open(const QString& path, OpenMode mode) override;
    bool exists(const QString& path) override { return m_inner.exists(path); }
    bool remove(const QString& path) override { return m_inner.remove(path); }
    void rename(const QString& from, const QString& to) override { m_inner.rename(from, to); }
    void syncFolder(const QString& folder) override;

private:
    FileSystem& m_inner = realFileSystem();
};
