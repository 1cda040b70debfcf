/*
 * Simulates what survives a power cut, names included: each created file gets an inode number, and
 * the code keeps the bytes each inode had at its last sync, the path-to-inode map as of the last
 * folder syncs, and an ordered list of changes made since. Operations go first to the live file
 * system, then are noted as pending Changes; file sync and syncFolder retire the changes that
 * became durable. forEachImage combines durable state with a fate for each pending change and
 * hands each distinct result to a visitor as a fresh MemoryFileSystem. A cut point callback, when
 * set, runs after each noted step.
 */
#include "PowerCutFileSystem.h"

#include "Sectors.h"

#include "platform/core/Exception.h"

#include <QScopeGuard>
#include <QSet>

namespace {

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(std::max<qsizetype>(slash, 1));
}

} // namespace

// The fate of one pending change at a cut: kept whole, lost, or (writes only) torn into a subset
// of its sectors.
struct PowerCutFileSystem::Fate
{
    enum class Kind
    {
        Kept,
        Lost,
        Torn,
    } kind = Kind::Kept;
    std::vector<bool> sectors; // Torn: which of the write's sectors reached the disk
    bool lengthKept = false;   // a lost or torn write left the file as long as it made it
};

class PowerCutFile final : public File
{
public:
    PowerCutFile(PowerCutFileSystem& fs, int inode, std::unique_ptr<File> inner)
        : m_fs(fs), m_inode(inode), m_inner(std::move(inner))
    {
    }

    qint64 size() override { return m_inner->size(); }
    QByteArray read(qint64 offset, qint64 length) override { return m_inner->read(offset, length); }

    void write(qint64 offset, const QByteArray& data) override
    {
        // Computed before the write, since afterwards the size already includes it.
        const bool lengthens = offset + data.size() > m_inner->size();
        m_inner->write(offset, data);
        PowerCutFileSystem::Change c{PowerCutFileSystem::Change::Kind::Write, m_inode};
        c.offset = offset;
        c.data = data;
        c.lengthens = lengthens;
        m_fs.note(std::move(c));
    }

    void truncate(qint64 length) override
    {
        m_inner->truncate(length);
        PowerCutFileSystem::Change c{PowerCutFileSystem::Change::Kind::Truncate, m_inode};
        // For a truncation, offset carries the new length.
        c.offset = length;
        m_fs.note(std::move(c));
    }

    void sync() override
    {
        m_inner->sync();
        // The file's whole current content becomes its durable bytes.
        m_fs.noteSync(m_inode, m_inner->read(0, m_inner->size()));
    }

    LockResult lock(Lock which, bool exclusive, bool wait) override { return m_inner->lock(which, exclusive, wait); }
    void unlock(Lock which) override { m_inner->unlock(which); }
    bool replaced() override { return m_inner->replaced(); }

private:
    PowerCutFileSystem& m_fs;
    int m_inode;
    std::unique_ptr<File> m_inner;
};

std::unique_ptr<File> PowerCutFileSystem::open(const QString& path, OpenMode mode)
{
    // The live call runs first, so a failing open or create leaves no record.
    auto inner = m_live.open(path, mode);
    if (mode == OpenMode::CreateNew) {
        // Inodes are indexes into m_durable; a new one starts with empty durable bytes and reaches
        // the disk only once its Create change is kept.
        const int inode = int(m_durable.size());
        m_durable.emplace_back();
        m_liveNames.insert(path, inode);
        Change c{Change::Kind::Create, inode};
        c.to = path;
        note(std::move(c));
    }
    return std::make_unique<PowerCutFile>(*this, m_liveNames.value(path), std::move(inner));
}

bool PowerCutFileSystem::remove(const QString& path)
{
    // A refused remove changes nothing and is not noted.
    if (!m_live.remove(path))
        return false;
    Change c{Change::Kind::Remove, m_liveNames.take(path)};
    c.from = path;
    note(std::move(c));
    return true;
}

void PowerCutFileSystem::rename(const QString& from, const QString& to)
{
    // The inode moves to the new name in the live map; whether an image shows the new name depends
    // on the fate of this change or a later syncFolder.
    m_live.rename(from, to);
    const int inode = m_liveNames.take(from);
    m_liveNames.insert(to, inode);
    Change c{Change::Kind::Rename, inode};
    c.from = from;
    c.to = to;
    note(std::move(c));
}

namespace {

template<typename Change> void applyName(QHash<QString, int>& names, const Change& c)
{
    using Kind = typename Change::Kind;
    // A rename is the removal of the old name plus the insertion of the new one, in that order.
    if (c.kind == Kind::Remove || c.kind == Kind::Rename)
        names.remove(c.from);
    if (c.kind == Kind::Create || c.kind == Kind::Rename)
        names.insert(c.to, c.inode);
}

} // namespace

void PowerCutFileSystem::syncFolder(const QString& folder)
{
    m_live.syncFolder(folder);
    // Pending name changes whose name lies in this folder become durable, applied in the order
    // they were made; a removal belongs to the folder of its old name, a create or rename to the
    // folder of its new name. Data changes stay pending.
    std::erase_if(m_pending, [&](const Change& c) {
        if (c.isData() || folderOf(c.kind == Change::Kind::Remove ? c.from : c.to) != folder)
            return false;
        applyName(m_durableNames, c);
        return true;
    });
    // Counted as a step so the cut point also runs after a folder sync.
    note(std::nullopt);
}

void PowerCutFileSystem::addFolder(const QString& folder)
{
    m_live.addFolder(folder);
    // Folders are taken as durable: every image contains all of them.
    m_folders.append(folder);
}

void PowerCutFileSystem::note(std::optional<Change> change)
{
    if (change)
        m_pending.push_back(std::move(*change));
    ++m_changes;
    // m_inCut keeps file operations done by the cut point itself from starting another cut inside
    // it; the scope guard clears it even when the callback throws.
    if (!m_cutPoint || m_inCut)
        return;
    m_inCut = true;
    const auto done = qScopeGuard([this] { m_inCut = false; });
    m_cutPoint();
}

void PowerCutFileSystem::noteSync(int inode, const QByteArray& bytes)
{
    m_durable[size_t(inode)] = bytes;
    // Only data changes of this inode are dropped; its pending name changes still wait for a
    // folder sync.
    std::erase_if(m_pending, [inode](const Change& c) { return c.isData() && c.inode == inode; });
    note(std::nullopt);
}

std::vector<PowerCutFileSystem::Fate> PowerCutFileSystem::fatesOf(const Change& c) const
{
    using Kind = Fate::Kind;
    // Every change can be kept or lost; a lengthening write can also be lost while leaving the
    // file as long as it made it, and a write over two or more sectors can be torn into its first
    // or its second half. Example: 3 sectors give head {1,0,0} and tail {0,1,1}, so a write has up
    // to five fates.
    std::vector<Fate> fates{{Kind::Kept, {}, false}, {Kind::Lost, {}, false}};
    if (c.kind != Change::Kind::Write)
        return fates;
    if (c.lengthens)
        fates.push_back({Kind::Lost, {}, true});
    const int sectors = Sectors::touched(c.offset, c.data.size());
    if (sectors >= 2) {
        std::vector<bool> head(size_t(sectors), false);
        std::fill(head.begin(), head.begin() + sectors / 2, true);
        std::vector<bool> tail = head;
        tail.flip();
        fates.push_back({Kind::Torn, head, false});
        fates.push_back({Kind::Torn, tail, false});
    }
    return fates;
}

PowerCutFileSystem::Fate PowerCutFileSystem::randomFate(const Change& c, QRandomGenerator& random) const
{
    using Kind = Fate::Kind;
    if (c.kind != Change::Kind::Write)
        return {random.bounded(2) == 0 ? Kind::Kept : Kind::Lost, {}, false};
    // Kind(0..2) draws Kept, Lost or Torn by their order in the enum; the length coin is tossed
    // only for a lengthening write.
    Fate f{Kind(random.bounded(3)), {}, c.lengthens && random.bounded(2) == 0};
    if (f.kind == Kind::Torn) {
        f.sectors.resize(size_t(Sectors::touched(c.offset, c.data.size())));
        for (size_t i = 0; i < f.sectors.size(); ++i)
            f.sectors[i] = random.bounded(2) == 0;
    }
    return f;
}

MemoryFileSystem PowerCutFileSystem::image(const std::vector<const Change*>& changes, const std::vector<Fate>& fates) const
{
    // Names start from the last folder syncs and take each kept name change in order; files left
    // without a name are absent from the image.
    QHash<QString, int> names = m_durableNames;
    for (size_t i = 0; i < changes.size(); ++i)
        if (!changes[i]->isData() && fates[i].kind == Fate::Kind::Kept)
            applyName(names, *changes[i]);
    QHash<int, QByteArray> bytes;
    for (const int inode : std::as_const(names)) {
        // Two names can lead to one inode; its bytes are built once.
        if (bytes.contains(inode))
            continue;
        QByteArray data = m_durable[size_t(inode)];
        for (size_t i = 0; i < changes.size(); ++i) {
            const Change& c = *changes[i];
            const Fate& f = fates[i];
            if (!c.isData() || c.inode != inode)
                continue;
            // The inode's data changes are replayed in order: a truncation only when kept, a write
            // whole when kept, by sector mask when torn, not at all when lost.
            if (c.kind == Change::Kind::Truncate) {
                if (f.kind == Fate::Kind::Kept)
                    Sectors::resize(data, c.offset);
                continue;
            }
            if (f.kind != Fate::Kind::Lost)
                Sectors::apply(data, c.offset, c.data,
                               [&f](int piece) { return f.kind == Fate::Kind::Kept || f.sectors[size_t(piece)]; });
            // A write with lengthKept stretches the file to offset+size; Sectors::resize supplies
            // the bytes beyond the old end.
            if (f.lengthKept && data.size() < c.offset + c.data.size())
                Sectors::resize(data, c.offset + c.data.size());
        }
        bytes.insert(inode, data);
    }
    MemoryFileSystem disk;
    for (const QString& folder : m_folders)
        disk.addFolder(folder);
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        disk.setFileData(it.key(), bytes.value(it.value()));
    return disk;
}

int PowerCutFileSystem::forEachImage(const Choice& choice, const std::function<void(MemoryFileSystem&)>& visit) const
{
    // Changes to files that have no name on the disk and can get none cannot show.
    QSet<int> named;
    for (const int inode : m_durableNames)
        named.insert(inode);
    for (const Change& c : m_pending)
        if (!c.isData())
            named.insert(c.inode);
    std::vector<const Change*> changes;
    for (const Change& c : m_pending)
        if (named.contains(c.inode))
            changes.push_back(&c);
    // The last exhaustive changes are tried in every combination of their fates and the ones
    // before get random fates. Example: 10 changes with exhaustive 3 give firstChosen 7; a
    // negative value enumerates none and one above 10 enumerates all.
    const size_t firstChosen = changes.size() - std::min(changes.size(), size_t(std::max(0, choice.exhaustive)));
    std::vector<std::vector<Fate>> options;
    for (size_t i = firstChosen; i < changes.size(); ++i)
        options.push_back(fatesOf(*changes[i]));

    QRandomGenerator random(choice.seed);
    QSet<QByteArray> seen;
    int visited = 0;
    const auto offer = [&](const std::vector<Fate>& fates) {
        MemoryFileSystem disk = image(changes, fates);
        QByteArray key;
        for (const QString& path : disk.files()) {
            const QByteArray data = disk.fileData(path);
            // The key lists each file's path, two hashes of its bytes under different seeds and
            // its size; files() is sorted, so equal disks give equal keys and are visited once.
            key += path.toUtf8() + '\0' + QByteArray::number(qHash(data, 1)) + QByteArray::number(qHash(data, 2)) + '\0'
                 + QByteArray::number(data.size()) + '\0';
        }
        if (seen.contains(key))
            return;
        seen.insert(key);
        ++visited;
        visit(disk);
    };
    // pick works as an odometer over the options: pick[0] turns fastest and carries into the next
    // on wrapping. Options of sizes 2 and 3 give 6 passes; with no options the loop runs once.
    std::vector<size_t> pick(options.size(), 0);
    for (bool more = true; more;) {
        std::vector<Fate> fates;
        // The earlier changes get fresh random fates on each pass, so they differ between
        // combinations.
        for (size_t i = 0; i < firstChosen; ++i)
            fates.push_back(randomFate(*changes[i], random));
        for (size_t j = 0; j < options.size(); ++j)
            fates.push_back(options[j][pick[j]]);
        offer(fates);
        more = false;
        for (size_t j = 0; j < pick.size() && !more; ++j) {
            more = ++pick[j] < options[j].size();
            if (!more)
                pick[j] = 0;
        }
    }
    // Then randomMixes more images, each change given a random fate from the same generator.
    for (int r = 0; r < choice.randomMixes; ++r) {
        std::vector<Fate> fates;
        for (const Change* c : changes)
            fates.push_back(randomFate(*c, random));
        offer(fates);
    }
    // Only distinct images are counted.
    return visited;
}
