/*
 * Wraps each opened file in FaultFile, which forwards to the wrapped file system and, for each
 * counted change, asks beginOperation whether to throw and afterOperation whether to crash. Beside
 * the wrapped files it keeps, per path, the bytes taken as durable and the writes and truncations
 * made since, each stamped with an order number shared by all files; a file sync folds them into
 * the durable bytes. crashNow replays that record into the wrapped files according to the
 * CrashKeep mode and then makes later calls throw. A file enters the record at CreateNew with
 * empty durable bytes, or at its first change with its bytes as they are then.
 */
#include "FaultFileSystem.h"

#include "Sectors.h"

#include "platform/core/Exception.h"

#include <cerrno>
#include <cstring>

class FaultFile final : public File
{
public:
    FaultFile(FaultFileSystem& fs, QString path, std::unique_ptr<File> inner)
        : m_fs(fs), m_path(std::move(path)), m_inner(std::move(inner))
    {
    }

    qint64 size() override
    {
        m_fs.throwIfCrashed(m_path);
        return m_inner->size();
    }

    QByteArray read(qint64 offset, qint64 length) override
    {
        m_fs.throwIfCrashed(m_path);
        return m_inner->read(offset, length);
    }

    void write(qint64 offset, const QByteArray& data) override
    {
        m_fs.throwIfCrashed(m_path);
        // When this write is the failing one, the chosen part of the data is applied and recorded
        // as a pending write, then throwPlanned throws, so the lines after the block run only for
        // writes that succeed. Half takes the first size/2 bytes: 7 bytes give 3.
        if (m_fs.beginOperation()) {
            QByteArray part;
            if (m_fs.m_effect == FaultFileSystem::PartialWrite::Half)
                part = data.left(data.size() / 2);
            else if (m_fs.m_effect == FaultFileSystem::PartialWrite::All)
                part = data;
            if (!part.isEmpty())
                apply(offset, part);
            m_fs.throwPlanned("write", m_path);
        }
        apply(offset, data);
        m_fs.afterOperation();
    }

    void truncate(qint64 length) override
    {
        m_fs.throwIfCrashed(m_path);
        if (m_fs.beginOperation())
            m_fs.throwPlanned("truncate", m_path);
        // track must run before the wrapped truncate, since on first sight it reads the file's
        // current bytes as the durable ones.
        auto& t = m_fs.track(m_path);
        m_inner->truncate(length);
        t.pending.push_back({true, length, {}, ++m_fs.m_pendingOrder});
        m_fs.afterOperation();
    }

    void sync() override
    {
        m_fs.throwIfCrashed(m_path);
        if (m_fs.beginOperation())
            m_fs.throwPlanned("sync", m_path);
        m_inner->sync();
        auto& t = m_fs.track(m_path);
        // After a sync the whole current content counts as durable and nothing is pending for this
        // file.
        t.durable = m_inner->read(0, m_inner->size());
        t.pending.clear();
        m_fs.afterOperation();
    }

    LockResult lock(Lock which, bool exclusive, bool wait) override
    {
        m_fs.throwIfCrashed(m_path);
        // Locking is not counted, so a planned failure or crash never lands on it.
        if (!m_fs.m_locksSupported)
            return LockResult::Unsupported;
        return m_inner->lock(which, exclusive, wait);
    }

    void unlock(Lock which) override { m_inner->unlock(which); }
    bool replaced() override { return m_inner->replaced(); }

private:
    void apply(qint64 offset, const QByteArray& data)
    {
        // Same order as in truncate: the first track of a file copies its bytes before this write
        // changes them. The stamp is shared by all files, so crashImage can find the single newest
        // change.
        auto& t = m_fs.track(m_path);
        m_inner->write(offset, data);
        t.pending.push_back({false, offset, data, ++m_fs.m_pendingOrder});
    }

    FaultFileSystem& m_fs;
    QString m_path;
    std::unique_ptr<File> m_inner;
};

std::unique_ptr<File> FaultFileSystem::open(const QString& path, OpenMode mode)
{
    throwIfCrashed(path);
    auto inner = m_inner.open(path, mode);
    // A new file starts with no durable bytes, so a crash before its first sync leaves only what
    // the kept pending writes put there.
    if (mode == OpenMode::CreateNew)
        m_tracked.insert(path, Tracked{});
    return std::make_unique<FaultFile>(*this, path, std::move(inner));
}

bool FaultFileSystem::exists(const QString& path)
{
    throwIfCrashed(path);
    return m_inner.exists(path);
}

bool FaultFileSystem::remove(const QString& path)
{
    throwIfCrashed(path);
    // Removing forgets the record, so a crash does not rewrite the file.
    m_tracked.remove(path);
    return m_inner.remove(path);
}

void FaultFileSystem::rename(const QString& from, const QString& to)
{
    throwIfCrashed(from);
    if (beginOperation())
        throwPlanned("rename", from);
    m_inner.rename(from, to);
    // The record follows the file to its new name, so a crash rewrites the file under the name it
    // has now.
    if (const auto it = m_tracked.constFind(from); it != m_tracked.constEnd()) {
        m_tracked.insert(to, it.value());
        m_tracked.remove(from);
    }
    afterOperation();
}

void FaultFileSystem::syncFolder(const QString& folder)
{
    throwIfCrashed(folder);
    if (beginOperation())
        throwPlanned("sync the folder", folder);
    m_inner.syncFolder(folder);
    afterOperation();
}

void FaultFileSystem::failAt(int operation, Error error, PartialWrite effect, bool persistent)
{
    m_failAt = operation;
    m_error = error;
    m_effect = effect;
    m_persistent = persistent;
}

void FaultFileSystem::crashAfter(int operation, CrashKeep keep, quint32 seed)
{
    m_crashAfter = operation;
    m_keep = keep;
    m_random.seed(seed);
}

void FaultFileSystem::clearFaults()
{
    m_failAt = 0;
    m_crashAfter = 0;
    m_count = 0;
}

// Example: failAt(3) fails only the third counted operation; with persistent it fails the third
// and each later one. A failAt of 0 turns failures off, and the count runs either way.
bool FaultFileSystem::beginOperation()
{
    ++m_count;
    return m_failAt > 0 && (m_count == m_failAt || (m_persistent && m_count > m_failAt));
}

void FaultFileSystem::throwIfCrashed(const QString& path) const
{
    if (m_crashed)
        throw EDatabaseError(QStringLiteral("Cannot reach '%1': the machine has crashed").arg(path));
}

void FaultFileSystem::throwPlanned(const char* what, const QString& path) const
{
    // Any Error other than Io maps to ENOSPC.
    const int err = m_error == Error::Io ? EIO : ENOSPC;
    throw EDatabaseError(
        QStringLiteral("Cannot %1 '%2': %3").arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(err))));
}

void FaultFileSystem::afterOperation()
{
    // Runs after the operation completed, so the n-th operation itself returns normally and the
    // next call throws.
    if (m_crashAfter > 0 && m_count == m_crashAfter)
        crashNow();
}

FaultFileSystem::Tracked& FaultFileSystem::track(const QString& path)
{
    // A path not yet seen is read from the wrapped file system as it is now and taken as durable.
    auto it = m_tracked.find(path);
    if (it == m_tracked.end()) {
        auto file = m_inner.open(path, OpenMode::ReadOnly);
        it = m_tracked.insert(path, Tracked{file->read(0, file->size()), {}});
    }
    return it.value();
}

QByteArray FaultFileSystem::crashImage(const Tracked& t, quint64 newest)
{
    // Pending changes are replayed in the order they were made, on top of the last synced bytes.
    QByteArray image = t.durable;
    for (const Pending& p : t.pending) {
        const qint64 length = p.truncate ? 0 : p.data.size();
        const int pieces = Sectors::touched(p.offset, length);
        switch (m_keep) {
        case CrashKeep::Nothing: continue;
        case CrashKeep::Everything: break;
        // The newest change across all files is written only to its first (pieces+1)/2 sectors
        // when it spans more than one: 4 sectors keep 0 and 1, 3 sectors keep 0 and 1, 1 sector
        // keeps nothing. A newest truncation is dropped.
        case CrashKeep::TornLast:
            if (p.order == newest) {
                if (!p.truncate)
                    Sectors::apply(image, p.offset, p.data, [&](int piece) { return pieces > 1 && piece < (pieces + 1) / 2; });
                continue;
            }
            break;
        case CrashKeep::Random: {
            // Each pending change draws from the seeded generator in turn, so the same seed and
            // the same operations give the same image.
            const int choice = int(m_random.bounded(3));
            if (choice == 0) { // lost; the new length may survive without its bytes
                // Lost; a write that reached past the end may still leave the file stretched to
                // offset+length, with probability one half.
                if (!p.truncate && p.offset + length > image.size() && m_random.bounded(2) == 0)
                    Sectors::resize(image, p.offset + length);
                continue;
            }
            // Choice 2 on a write keeps each sector by coin toss; choice 1, and choice 2 on a
            // truncation, keep the change whole.
            if (choice == 2 && !p.truncate) {
                std::vector<bool> keep(static_cast<size_t>(pieces), false);
                for (int i = 0; i < pieces; ++i)
                    keep[size_t(i)] = m_random.bounded(2) == 0;
                Sectors::apply(image, p.offset, p.data, [&](int piece) { return keep[size_t(piece)]; });
                continue;
            }
            break;
        }
        }
        if (p.truncate)
            Sectors::resize(image, p.offset);
        else
            Sectors::apply(image, p.offset, p.data, [](int) { return true; });
    }
    return image;
}

void FaultFileSystem::crashNow()
{
    // newest is the highest stamp among all pending changes, so TornLast tears a single change in
    // the whole file system.
    quint64 newest = 0;
    for (const Tracked& t : std::as_const(m_tracked))
        for (const Pending& p : t.pending)
            newest = std::max(newest, p.order);
    for (auto it = m_tracked.cbegin(); it != m_tracked.cend(); ++it) {
        // Files without pending changes already hold their durable bytes; files gone from the
        // wrapped system are skipped.
        if (it.value().pending.empty() || !m_inner.exists(it.key()))
            continue;
        const QByteArray image = crashImage(it.value(), newest);
        // Opened on the wrapped file system directly so the rewrite is neither counted nor stopped
        // by the crash check. Truncating after the write matters because the image can be shorter
        // than the current file.
        auto file = m_inner.open(it.key(), OpenMode::ReadWrite);
        file->write(0, image);
        file->truncate(image.size());
    }
    m_tracked.clear();
    m_crashed = true;
}
