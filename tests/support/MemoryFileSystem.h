#pragma once

#include "platform/table/FileSystem.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <memory>

// Files kept in memory, for tests, fuzz targets and benchmarks. Folders exist once added (or
// once a file was created in them); a folder marked read-only refuses new files like a real one
// would.
// Handles share the file's bytes, so a write is seen by every handle at once. Locks behave as
// the real ones do between open files; a lock that would wait for ever (this file system has
// one thread) throws instead.
class MemoryFileSystem : public FileSystem
{
public:
    MemoryFileSystem();
    // Copies are snapshots: they share no bytes with the original.
    MemoryFileSystem(const MemoryFileSystem& other);
    MemoryFileSystem& operator=(const MemoryFileSystem& other);

    std::unique_ptr<File> open(const QString& path, OpenMode mode) override;
    bool exists(const QString& path) override;
    bool remove(const QString& path) override;
    void rename(const QString& from, const QString& to) override;
    void syncFolder(const QString& folder) override;

    void addFolder(const QString& folder);
    void setFolderReadOnly(const QString& folder, bool readOnly);

    // Direct access for tests: the bytes of a file (empty when missing), replacing them
    // (creates the file), and the paths that exist.
    QByteArray fileData(const QString& path) const;
    void setFileData(const QString& path, const QByteArray& data);
    QStringList files() const;
    // A file system without locks, as some network and FUSE file systems are.
    void setLocksSupported(bool supported) { m_locksSupported = supported; }
    bool locksSupported() const { return m_locksSupported; }

    // One file: its bytes and who holds its locks (per lock: the holding handles).
    struct Node
    {
        QByteArray data;
        QHash<int, QList<const void*>> exclusive, shared;
    };
    // The file a path leads to now; null when there is none.
    std::shared_ptr<Node> nodeOf(const QString& path) const;

private:
    QHash<QString, std::shared_ptr<Node>> m_files;
    QSet<QString> m_folders;
    QSet<QString> m_readOnlyFolders;
    bool m_locksSupported = true;
};
