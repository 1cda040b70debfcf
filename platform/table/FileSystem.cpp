/*
 * Implements the engine's file interface on POSIX descriptors. realFileSystem hands out one
 * process-wide PosixFileSystem; its open maps each OpenMode to open(2) flags and wraps the
 * descriptor in a PosixFile that owns and closes it. PosixFile reads and writes at explicit
 * offsets with pread and pwrite, loops over short transfers and EINTR, and turns every other error
 * into EDatabaseError through fail. Its two locks are single-byte open file description locks at
 * fixed offsets chosen by lockRegion. rename refuses to replace an existing target, and syncFolder
 * makes folder changes durable by fsyncing the folder itself.
 */
#include "FileSystem.h"

#include "platform/core/Exception.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Never returns: every I/O failure here ends with a message built from the verb phrase, the path
// and strerror's text, e.g. "Cannot open 'a.db': No such file or directory".
[[noreturn]] void fail(const char* what, const QString& path, int err)
{
    throw EDatabaseError(QStringLiteral("Cannot %1 '%2': %3")
                             .arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(err))));
}

// One byte per lock, far past any data, so that the locks never touch the bytes a program
// may lock for reasons of its own.
struct flock lockRegion(File::Lock which)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_whence = SEEK_SET;
    // Writer takes the byte at the base offset and Commit the next one, so holding one lock never
    // conflicts with the other.
    fl.l_start = off_t(0x7fff0000) + (which == File::Lock::Writer ? 0 : 1);
    fl.l_len = 1;
    return fl;
}

class PosixFile final : public File
{
public:
    PosixFile(int fd, QString path, bool readOnly) : m_fd(fd), m_path(std::move(path)), m_readOnly(readOnly) {}
    ~PosixFile() override { ::close(m_fd); }

    qint64 size() override
    {
        struct stat st;
        if (::fstat(m_fd, &st) != 0)
            fail("read the size of", m_path, errno);
        return st.st_size;
    }

    QByteArray read(qint64 offset, qint64 length) override
    {
        QByteArray data;
        readInto(offset, length, data);
        return data;
    }

    void readInto(qint64 offset, qint64 length, QByteArray& data) override
    {
        if (offset < 0 || length < 0)
            throw EDatabaseError(QStringLiteral("Cannot read '%1': invalid position").arg(m_path));
        // Clamps to what the file holds now: 100 bytes at offset 900 of a 950-byte file gives 50,
        // and an offset at or past the end gives 0 rather than a negative size.
        const qint64 available = std::max<qint64>(0, std::min(length, size() - offset));
        data.resize(qsizetype(available));
        qint64 done = 0;
        while (done < available) {
            const ssize_t n = ::pread(m_fd, data.data() + done, size_t(available - done), off_t(offset + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail("read", m_path, errno);
            }
            if (n == 0)
                break; // the file shrank meanwhile
            done += n;
        }
        // Drops the unfilled tail when the file ended early, so data's size is the count actually
        // read.
        data.truncate(qsizetype(done));
    }

    void write(qint64 offset, const QByteArray& data) override
    {
        // A read-only file is refused before any system call and reported with EBADF's text.
        if (m_readOnly)
            fail("write", m_path, EBADF);
        qint64 done = 0;
        // pwrite may write fewer bytes than asked, so the loop resumes where it stopped until all
        // of data is written; empty data writes nothing.
        while (done < data.size()) {
            const ssize_t n = ::pwrite(m_fd, data.constData() + done, size_t(data.size() - done), off_t(offset + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail("write", m_path, errno);
            }
            done += n;
        }
    }

    void truncate(qint64 length) override
    {
        while (::ftruncate(m_fd, off_t(length)) != 0) {
            if (errno != EINTR)
                fail("truncate", m_path, errno);
        }
    }

    void sync() override
    {
        while (::fsync(m_fd) != 0) {
            if (errno != EINTR)
                fail("sync", m_path, errno);
        }
    }

    // Open file description locks: owned by the open file, released when it closes, and
    // unlike classic POSIX record locks not dropped when another descriptor of the same
    // file is closed in this process.
    LockResult lock(Lock which, bool exclusive, bool wait) override
    {
        struct flock fl = lockRegion(which);
        fl.l_type = short(exclusive ? F_WRLCK : F_RDLCK);
        // The waiting command blocks until the byte is free; the other fails at once with EAGAIN
        // or EACCES, which becomes Busy. A signal during the wait retries the call.
        while (::fcntl(m_fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) != 0) {
            switch (errno) {
            case EINTR: continue;
            case EAGAIN:
            case EACCES: return LockResult::Busy;
            // Kernels or file systems that cannot lock this file give Unsupported instead of an
            // exception; FileLockGuard then simply holds nothing.
            case ENOLCK:
            case EINVAL:
            case EOPNOTSUPP: return LockResult::Unsupported;
            default: fail("lock", m_path, errno);
            }
        }
        return LockResult::Taken;
    }

    void unlock(Lock which) override
    {
        struct flock fl = lockRegion(which);
        fl.l_type = F_UNLCK;
        while (::fcntl(m_fd, F_OFD_SETLK, &fl) != 0) {
            if (errno != EINTR)
                fail("unlock", m_path, errno);
        }
    }

    // Compares device and inode of the open descriptor with those the path names now; a path that
    // stat cannot reach counts as replaced.
    bool replaced() override
    {
        struct stat mine, named;
        if (::fstat(m_fd, &mine) != 0)
            fail("read the state of", m_path, errno);
        if (::stat(QFile::encodeName(m_path).constData(), &named) != 0)
            return true;
        return mine.st_dev != named.st_dev || mine.st_ino != named.st_ino;
    }

private:
    int m_fd;
    QString m_path;
    bool m_readOnly;
};

class PosixFileSystem final : public FileSystem
{
public:
    std::unique_ptr<File> open(const QString& path, OpenMode mode) override
    {
        // O_CLOEXEC closes the descriptor in programs started by exec, so a child cannot keep the
        // open file, and with it the locks, alive after this object closes it.
        int flags = O_CLOEXEC;
        switch (mode) {
        case OpenMode::ReadWrite: flags |= O_RDWR; break;
        case OpenMode::ReadOnly: flags |= O_RDONLY; break;
        // O_CREAT with O_EXCL checks and creates in one step, so of two programs creating the same
        // path only one succeeds; the 0644 mode is used only when a file is created.
        case OpenMode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
        }
        int fd;
        do
            fd = ::open(QFile::encodeName(path).constData(), flags, 0644);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            fail(mode == OpenMode::CreateNew ? "create" : "open", path, errno);
        return std::make_unique<PosixFile>(fd, path, mode == OpenMode::ReadOnly);
    }

    bool exists(const QString& path) override
    {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0;
    }

    bool remove(const QString& path) override { return ::unlink(QFile::encodeName(path).constData()) == 0; }

    void rename(const QString& from, const QString& to) override
    {
        const QByteArray source = QFile::encodeName(from);
        const QByteArray target = QFile::encodeName(to);
        // With RENAME_NOREPLACE the kernel checks for an existing target and renames in one step,
        // failing with EEXIST.
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            return;
        // EINVAL or ENOSYS means the kernel or file system lacks the flag, so the fallback below
        // is tried; any other error is reported.
        if (errno != EINVAL && errno != ENOSYS)
            fail("rename", from, errno);
        // A file system that cannot refuse to replace (some network and FUSE ones): look first.
        if (exists(to))
            fail("rename", from, EEXIST);
        if (::rename(source.constData(), target.constData()) != 0)
            fail("rename", from, errno);
    }

    void syncFolder(const QString& folder) override
    {
        // An empty folder means the current directory, as for a bare file name.
        const QString dir = folder.isEmpty() ? QStringLiteral(".") : folder;
        const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            fail("open the folder", dir, errno);
        int rc;
        do
            rc = ::fsync(fd);
        while (rc != 0 && errno == EINTR);
        // errno is saved before close, which may overwrite it.
        const int err = errno;
        ::close(fd);
        if (rc != 0)
            fail("sync the folder", dir, err);
    }
};

} // namespace

FileSystem& realFileSystem()
{
    // Built on the first call and shared by every caller; it holds no state.
    static PosixFileSystem fs;
    return fs;
}
