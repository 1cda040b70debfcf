/*
 * Keeps each file as a shared Node of bytes and lock holders, found by path, beside sets of known
 * and read-only folders. Each MemoryFile handle holds the Node it opened, so renames and removals
 * change only the path map while open handles keep working on the same bytes, and replaced()
 * notices when the path now leads elsewhere. Errors are thrown as EDatabaseError with the strerror
 * text of the matching errno, worded as for real files. Folders are plain strings; a folder's
 * parent is what folderOf returns.
 */
#include "MemoryFileSystem.h"

#include "platform/core/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// "/a/b" gives "/a", "/a" gives "/" (the slash at index 0 is kept), and a name without a slash
// gives the empty string, which the constructor registers as a folder.
QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(std::max<qsizetype>(slash, 1));
}

[[noreturn]] void fail(const char* what, const QString& path, int err)
{
    throw EDatabaseError(QStringLiteral("Cannot %1 '%2': %3")
                             .arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(err))));
}

class MemoryFile final : public File
{
public:
    MemoryFile(MemoryFileSystem& fs, std::shared_ptr<MemoryFileSystem::Node> node, QString path, bool readOnly)
        : m_fs(fs), m_node(std::move(node)), m_path(std::move(path)), m_readOnly(readOnly)
    {
    }
    // A handle's locks end with it: it is taken out of every holder list of every lock on its
    // node.
    ~MemoryFile() override
    {
        for (auto* holders : {&m_node->exclusive, &m_node->shared})
            for (auto& list : *holders)
                list.removeAll(this);
    }

    qint64 size() override { return m_node->data.size(); }

    QByteArray read(qint64 offset, qint64 length) override
    {
        if (offset < 0 || length < 0)
            throw EDatabaseError(QStringLiteral("Cannot read '%1': invalid position").arg(m_path));
        const QByteArray& data = m_node->data;
        // Reads past the end give an empty array; a read that crosses the end is cut short: on 10
        // bytes, read(8, 5) gives 2.
        if (offset >= data.size())
            return {};
        return data.mid(qsizetype(offset), qsizetype(std::min<qint64>(length, data.size() - offset)));
    }

    void write(qint64 offset, const QByteArray& bytes) override
    {
        if (m_readOnly)
            fail("write", m_path, EBADF);
        if (offset < 0)
            fail("write", m_path, EINVAL);
        QByteArray& data = m_node->data;
        const qint64 end = offset + bytes.size();
        // Writing past the end fills the gap with zero bytes first: a 10-byte file written with 4
        // bytes at 20 becomes 24 bytes, bytes 10 to 19 zero.
        if (end > data.size())
            data.append(QByteArray(qsizetype(end - data.size()), '\0'));
        std::memcpy(data.data() + offset, bytes.constData(), size_t(bytes.size()));
    }

    void truncate(qint64 length) override
    {
        if (m_readOnly)
            fail("truncate", m_path, EBADF);
        if (length < 0)
            fail("truncate", m_path, EINVAL);
        QByteArray& data = m_node->data;
        // Lengthening pads with zero bytes.
        if (length <= data.size())
            data.truncate(qsizetype(length));
        else
            data.append(QByteArray(qsizetype(length - data.size()), '\0'));
    }

    // Nothing to flush: the bytes live only in memory.
    void sync() override {}

    LockResult lock(Lock which, bool exclusive, bool wait) override
    {
        if (!m_fs.locksSupported())
            return LockResult::Unsupported;
        const int key = int(which);
        // operator[] creates empty holder lists for a lock not seen before. Holders are compared
        // by handle address, so two handles on one file conflict as two open files would.
        QList<const void*>& ex = m_node->exclusive[key];
        QList<const void*>& sh = m_node->shared[key];
        const bool othersExclusive = std::any_of(ex.cbegin(), ex.cend(), [this](const void* h) { return h != this; });
        const bool othersShared = std::any_of(sh.cbegin(), sh.cend(), [this](const void* h) { return h != this; });
        // Another handle's exclusive hold blocks every request; another's shared hold blocks only
        // an exclusive one. This handle's own holds do not block it.
        if (othersExclusive || (exclusive && othersShared)) {
            if (wait)
                throw EDatabaseError(QStringLiteral("Cannot lock '%1': it would wait for ever").arg(m_path));
            return LockResult::Busy;
        }
        // Taking the lock again replaces this handle's earlier hold, which turns shared into
        // exclusive or back.
        ex.removeAll(this);
        sh.removeAll(this);
        (exclusive ? ex : sh).append(this);
        return LockResult::Taken;
    }

    void unlock(Lock which) override
    {
        m_node->exclusive[int(which)].removeAll(this);
        m_node->shared[int(which)].removeAll(this);
    }

    // True after the path was removed, renamed away or given another file; setFileData on the same
    // path keeps the node and does not count.
    bool replaced() override { return m_fs.nodeOf(m_path) != m_node; }

private:
    MemoryFileSystem& m_fs;
    std::shared_ptr<MemoryFileSystem::Node> m_node;
    QString m_path;
    bool m_readOnly;
};

} // namespace

// "/" and the empty folder exist from the start, so files directly under the root and bare names
// can be created.
MemoryFileSystem::MemoryFileSystem()
{
    m_folders.insert(QStringLiteral("/"));
    m_folders.insert(QString());
}

MemoryFileSystem::MemoryFileSystem(const MemoryFileSystem& other)
    : FileSystem(), m_folders(other.m_folders), m_readOnlyFolders(other.m_readOnlyFolders),
      m_locksSupported(other.m_locksSupported)
{
    for (auto it = other.m_files.cbegin(); it != other.m_files.cend(); ++it)
        m_files.insert(it.key(), std::make_shared<Node>(Node{it.value()->data, {}, {}}));
}

MemoryFileSystem& MemoryFileSystem::operator=(const MemoryFileSystem& other)
{
    if (this != &other) {
        // Copy first, then swap, so a throw while copying leaves this object unchanged.
        MemoryFileSystem copy(other);
        m_files.swap(copy.m_files);
        m_folders.swap(copy.m_folders);
        m_readOnlyFolders.swap(copy.m_readOnlyFolders);
        m_locksSupported = other.m_locksSupported;
    }
    return *this;
}

std::unique_ptr<File> MemoryFileSystem::open(const QString& path, OpenMode mode)
{
    auto it = m_files.find(path);
    if (mode == OpenMode::CreateNew) {
        // A path that is already a file or a folder is refused with EEXIST; the parent folder must
        // exist (ENOENT) and not be read-only (EACCES).
        if (it != m_files.end() || m_folders.contains(path))
            fail("create", path, EEXIST);
        const QString folder = folderOf(path);
        if (!m_folders.contains(folder))
            fail("create", path, ENOENT);
        if (m_readOnlyFolders.contains(folder))
            fail("create", path, EACCES);
        it = m_files.insert(path, std::make_shared<Node>());
    } else if (it == m_files.end()) {
        // Opening a folder fails with EISDIR, any other missing path with ENOENT.
        fail("open", path, m_folders.contains(path) ? EISDIR : ENOENT);
    }
    // Only ReadOnly handles refuse writes; CreateNew and the other modes may write.
    return std::make_unique<MemoryFile>(*this, it.value(), path, mode == OpenMode::ReadOnly);
}

bool MemoryFileSystem::exists(const QString& path) { return m_files.contains(path) || m_folders.contains(path); }

bool MemoryFileSystem::remove(const QString& path)
{
    // A file in a read-only folder is not removed and the call answers false. Handles still open
    // keep the removed node's bytes.
    if (m_readOnlyFolders.contains(folderOf(path)))
        return false;
    return m_files.remove(path) > 0;
}

void MemoryFileSystem::rename(const QString& from, const QString& to)
{
    const auto it = m_files.constFind(from);
    if (it == m_files.constEnd())
        fail("rename", from, ENOENT);
    // The checks run in this order, so a missing source reports ENOENT before any clash at the
    // target; the target may be neither a file nor a folder.
    if (exists(to))
        fail("rename", from, EEXIST);
    if (!m_folders.contains(folderOf(to)))
        fail("rename", from, ENOENT);
    if (m_readOnlyFolders.contains(folderOf(from)) || m_readOnlyFolders.contains(folderOf(to)))
        fail("rename", from, EACCES);
    const std::shared_ptr<Node> node = it.value();
    m_files.remove(from);
    m_files.insert(to, node); // open handles keep the node
}

void MemoryFileSystem::syncFolder(const QString& folder)
{
    // Checks only that the folder exists.
    if (!m_folders.contains(folder))
        fail("open the folder", folder, ENOENT);
}

void MemoryFileSystem::addFolder(const QString& folder)
{
    QString f = folder;
    // Adds the folder and each missing ancestor, stopping at the first known one: with only "/"
    // known, "/a/b" adds "/a/b" and "/a".
    while (!f.isEmpty() && !m_folders.contains(f)) {
        m_folders.insert(f);
        f = folderOf(f);
    }
}

void MemoryFileSystem::setFolderReadOnly(const QString& folder, bool readOnly)
{
    // The folder need not exist.
    if (readOnly)
        m_readOnlyFolders.insert(folder);
    else
        m_readOnlyFolders.remove(folder);
}

QByteArray MemoryFileSystem::fileData(const QString& path) const
{
    auto it = m_files.constFind(path);
    return it == m_files.constEnd() ? QByteArray() : it.value()->data;
}

void MemoryFileSystem::setFileData(const QString& path, const QByteArray& data)
{
    addFolder(folderOf(path));
    auto it = m_files.find(path);
    if (it == m_files.end())
        m_files.insert(path, std::make_shared<Node>(Node{data, {}, {}}));
    else
        it.value()->data = data; // open handles see the new bytes
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::nodeOf(const QString& path) const
{
    return m_files.value(path);
}

// Sorted so that callers get the same order for the same set of files.
QStringList MemoryFileSystem::files() const
{
    QStringList list = m_files.keys();
    list.sort();
    return list;
}
