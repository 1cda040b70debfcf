#pragma once

#include "platform/table/FileSystem.h"
#include "platform/table/Schema.h"
#include "platform/table/store/PackedRow.h"
#include "platform/table/store/RowValues.h"

#include <QList>
#include <QStringList>
#include <QMetaType>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

enum class TableFile
{
    Dat, // definition and rows
    Idx, // cache of the index order
    Blb, // documents
};

Q_DECLARE_METATYPE(TableFile)

// The three files of one table.
struct TablePaths
{
    QString dat, idx, blb;

    // The files of the table whose data file is datPath: the folder, then the file name up to
    // its last '.' (the whole name when it has none), then ".dat", ".idx", ".blb".
    // "x/Trip.dat" and "x/Trip" give x/Trip.dat, x/Trip.idx, x/Trip.blb; "a.b.dat" gives a.b.*.
    static TablePaths of(const QString& datPath);
    const QString& operator[](TableFile f) const { return f == TableFile::Dat ? dat : f == TableFile::Idx ? idx : blb; }
    // .dat, .idx, .blb in this order.
    QStringList all() const { return {dat, idx, blb}; }
};

// The three files of one table and the crash-safe way rows reach them (see FORMAT.md).
// Knows nothing of row order: indexes are the table's business; the .idx file only
// caches their order for the .dat state it was written for.
class TableStore
{
public:
    struct Row
    {
        quint32 slot = 0;
        PackedRow values;
    };

    // Creates the three files of an empty table with schema.completed() (RecordID last). Throws EDatabaseError for a schema the
    // engine cannot store (unnamed or repeated fields, a String size outside 1..8192, an index
    // on a missing field, more than one primary index, encryption). Throws EDatabaseError "The table '%s' already
    // exists" (with the .dat path's file name) when its .dat exists, or an .idx or .blb of that
    // name that is not the empty leftover of an interrupted creation; "The table '%s' is in use
    // by another program" when a writer has it open or another program is creating it; a
    // missing or read-only folder gives an error naming it. Nothing is left behind on failure,
    // and a crash at any point leaves a whole empty table or a name the next create takes
    // (FORMAT.md, "Creating a table").
    static void create(FileSystem& fs, const QString& datPath, const TableSchema& schema);

    enum class Access
    {
        // One program at a time: the Writer lock of .dat is held while the store is open, and
        // a second writer is refused with "The table '%s' is in use by another program". On a
        // file system without locks the table cannot be opened for changes at all.
        ReadWrite,
        // Never waits for a writer: reads a copy of the files taken between two of its
        // changes (TableSnapshot), and refuses every change.
        ReadOnly,
    };

    // Opens and checks the files; a missing, foreign, truncated or damaged file throws
    // EDatabaseError. A damaged row copy falls back to the other copy of its slot.
    static std::unique_ptr<TableStore> open(FileSystem& fs, const QString& datPath, Access access = Access::ReadWrite);

    // True when another open file holds the table whose data file is datPath for writing, or
    // is creating it.
    static bool inUse(FileSystem& fs, const QString& datPath);
    // Removes the files (the .dat path first), each result ignored, and syncs their folder,
    // unless the table is in use by a writer or a creator: then none is removed and false is
    // returned.
    static bool removeUnlessInUse(FileSystem& fs, const QStringList& paths);

    virtual ~TableStore() = default;

    // As stored: RecordID (FieldType::AutoInc) is the last field.
    virtual const TableSchema& schema() const = 0;
    // The committed rows, in slot order; RecordID filled in. Made on each call (the values
    // are shared, not copied).
    virtual std::vector<Row> rows() const = 0;
    // The document's bytes; throws EDatabaseError when they are missing or fail their checksum.
    virtual QByteArray readBlob(const BlobRef& ref) = 0;

    // Each of these commits before it returns (at most two syncs) and throws EDatabaseError
    // on any failure, leaving the store as it was before the call.
    // values: QByteArray in a Blob field is new content, BlobRef keeps the stored one (a BlobRef
    // of another row is copied). values has one entry per field; RecordID may be left out and
    // is ignored (insert assigns it, update keeps it). A String holds at most size characters
    // (Unicode code points); a value of the wrong type or too long throws before anything is
    // written. Values are stored as given: required fields and unique keys are the Table's checks.
    // insert assigns RecordID (never reused in the table's life) and returns the new row.
    virtual const Row& insert(const RowValues& values) = 0;
    // Stores every one of rows as a new row in one commit (two syncs at most, however many
    // rows): all of them, or on any refusal, failure or crash none. Values as for insert; the
    // rows take new slots at the end (free slots are left to insert) and RecordIDs in the order
    // given. Returns the new rows in that order.
    virtual std::vector<Row> insertAll(const std::vector<RowValues>& rows) = 0;
    virtual const Row& update(quint32 slot, const RowValues& values) = 0;
    virtual void remove(quint32 slot) = 0;

    // The order of each index (slots, one list per schema index) as cached in .idx, if that
    // file matches the current .dat state; nothing when it is missing, damaged or stale.
    virtual std::optional<std::vector<std::vector<quint32>>> loadIndexOrder() = 0;
    // Writes .idx for the current .dat state (on close; no sync needed: a stale or torn .idx
    // is rebuilt on the next open).
    virtual void saveIndexOrder(const std::vector<std::vector<quint32>>& order) = 0;
};
