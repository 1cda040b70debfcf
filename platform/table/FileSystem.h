#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// The only way the table engine reaches files, so tests can run in memory and inject
// I/O errors, a full disk or a crash after any write or sync.
// Every operation that fails throws EDatabaseError with a message naming the file.
class File
{
public:
    virtual ~File() = default;
    virtual qint64 size() = 0;
    // Reads up to length bytes at offset; fewer at the end of the file.
    virtual QByteArray read(qint64 offset, qint64 length) = 0;
    // As read, into buffer, whose memory may serve again: a large file read piece by piece
    // into one buffer takes fresh memory (which the system must clear) only once.
    virtual void readInto(qint64 offset, qint64 length, QByteArray& buffer) { buffer = read(offset, length); }
    virtual void write(qint64 offset, const QByteArray& data) = 0;
    virtual void truncate(qint64 length) = 0;
    // Returns when everything written so far is durable.
    virtual void sync() = 0;

    // Advisory locks on the file, held by this open file and not by the process: closing it
    // or the death of the process (even by SIGKILL) releases them, so no stale lock outlives
    // its holder. A lock held through one open file conflicts with any other open file,
    // in this process or another.
    //   Writer  held exclusively by the one program that may change a table, while it has it open;
    //   Commit  held exclusively while a change is written, shared while a reader copies the
    //           files, so that a reader sees each change whole or not at all.
    enum class Lock
    {
        Writer,
        Commit,
    };
    enum class LockResult
    {
        Taken,
        Busy,        // another open file holds it (only when not waiting)
        Unsupported, // the file system has no locks
    };
    // wait: block until the lock can be had; otherwise answer Busy at once.
    // Other failures throw EDatabaseError naming the file.
    virtual LockResult lock(Lock which, bool exclusive, bool wait) = 0;
    virtual void unlock(Lock which) = 0;
    // True when the path it was opened by no longer leads to this file (removed or replaced
    // since it was opened).
    virtual bool replaced() = 0;
};

// Holds a lock for a scope; does nothing when the lock was not taken.
class FileLockGuard
{
public:
    FileLockGuard(File& file, File::Lock which, bool exclusive)
        : m_file(file), m_which(which), m_taken(file.lock(which, exclusive, true) == File::LockResult::Taken)
    {
    }
    ~FileLockGuard()
    {
        if (m_taken)
            m_file.unlock(m_which);
    }
    FileLockGuard(const FileLockGuard&) = delete;
    FileLockGuard& operator=(const FileLockGuard&) = delete;

private:
    File& m_file;
    File::Lock m_which;
    bool m_taken;
};

class FileSystem
{
public:
    enum class OpenMode
    {
        ReadWrite,     // existing file only
        ReadOnly,      // existing file only
        CreateNew,     // fails when the file exists
    };
    virtual ~FileSystem() = default;
    virtual std::unique_ptr<File> open(const QString& path, OpenMode mode) = 0;
    virtual bool exists(const QString& path) = 0;
    // False when the file was missing or could not be removed.
    virtual bool remove(const QString& path) = 0;
    // Gives the file at from the name to (in the same folder) in one step; fails when to
    // exists. Open files stay open on the file under its new name.
    virtual void rename(const QString& from, const QString& to) = 0;
    // Makes the creation, renaming and removal of files in the folder durable: until then a
    // power cut may undo any of them (the assumptions are in store/FORMAT.md).
    virtual void syncFolder(const QString& folder) = 0;
};

// Real files through the operating system (POSIX open/pread/pwrite/fsync).
FileSystem& realFileSystem();
