#pragma once

#include "MemoryFileSystem.h"

#include <QHash>
#include <QRandomGenerator>
#include <functional>
#include <optional>
#include <vector>

// Memory files that remember what a power cut could still take back, for tests. It models
// exactly what platform/table/store/FORMAT.md ("What the engine assumes of the file system")
// says of a real disk:
//   - a file's sync makes its bytes and length durable;
//   - each write or truncation since then may be lost, kept, or (a write) kept in some of the
//     512-byte sectors it touches, each change on its own; a write that made the file longer
//     may leave it longer with zeros where its bytes were lost;
//   - a folder's sync makes the creations, renamings and removals of names in it durable;
//     until then each may be undone on its own, a renaming as a whole.
// The program sees the files as they are (a MemoryFileSystem). After every change that a cut
// may follow (write, truncate, sync, creation, renaming, removal, folder sync) the cut point
// is called, from inside the program's call; there a test asks for the disk images a cut at
// that moment could leave, and opens them with the real engine while the program goes on.
class PowerCutFileSystem : public FileSystem
{
public:
    PowerCutFileSystem() = default;

    std::unique_ptr<File> open(const QString& path, OpenMode mode) override;
    bool exists(const QString& path) override { return m_live.exists(path); }
    bool remove(const QString& path) override;
    void rename(const QString& from, const QString& to) override;
    void syncFolder(const QString& folder) override;

    // A folder that exists, on the disk as well.
    void addFolder(const QString& folder);
    void setCutPoint(std::function<void()> cut) { m_cutPoint = std::move(cut); }
    // Changes made so far: the number of cut points passed.
    int changes() const { return m_changes; }

    struct Choice
    {
        // The most recent unsynced changes (of files that have a name on the disk or may
        // have one) take every fate in every combination: lost, kept, and for a write also
        // torn (its first or its last half of sectors) and lost leaving the file longer.
        int exhaustive = 3;
        // Earlier changes take random fates in each of those images; then come this many
        // images in which every change takes a random one (random sectors when torn).
        int randomMixes = 4;
        quint32 seed = 1;
    };
    // Calls visit once for each distinct disk image (file names and bytes) a cut now could
    // leave, as a fresh memory file system with the folders; returns how many there were.
    int forEachImage(const Choice& choice, const std::function<void(MemoryFileSystem& image)>& visit) const;

private:
    friend class PowerCutFile;
    // One change not yet made durable by a sync, in the order they were made.
    struct Change
    {
        enum class Kind
        {
            Write,
            Truncate,
            Create,
            Remove,
            Rename,
        };
        Change(Kind k, int i) : kind(k), inode(i) {}
        Kind kind;
        int inode;
        qint64 offset = 0; // Truncate: the new length
        QByteArray data;
        bool lengthens = false; // a write that made the file longer
        QString from, to;       // Create: to; Remove: from
        bool isData() const { return kind == Kind::Write || kind == Kind::Truncate; }
    };
    struct Fate;

    // Counts a change (none: a sync) and calls the cut point.
    void note(std::optional<Change> change);
    void noteSync(int inode, const QByteArray& bytes);
    std::vector<Fate> fatesOf(const Change& c) const;
    Fate randomFate(const Change& c, QRandomGenerator& random) const;
    MemoryFileSystem image(const std::vector<const Change*>& changes, const std::vector<Fate>& fates) const;

    MemoryFileSystem m_live;
    QStringList m_folders;
    QHash<QString, int> m_liveNames;    // what the program sees
    QHash<QString, int> m_durableNames; // as of each folder's last sync
    std::vector<QByteArray> m_durable;   // per inode: its bytes as of its last sync
    std::vector<Change> m_pending;
    std::function<void()> m_cutPoint;
    bool m_inCut = false;
    int m_changes = 0;
};
