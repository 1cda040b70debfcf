#pragma once

// The one reader of a table's files. Open (TableStore) and the file check (TableCheck) both
// scan through these routines and differ only in their reporter: the store's throws at the
// first finding that stops the table from opening, the check's records every finding and goes
// on. Layouts in StoreFormat.h and FORMAT.md.

#include "platform/core/Exception.h"
#include "platform/table/FileSystem.h"
#include "platform/table/store/StoreFiles.h"

#include <optional>
#include <vector>

// What a finding means is the reporter's business; the scanner only says what it saw.
class ScanReporter
{
public:
    enum class Kind
    {
        Note,       // worth knowing, no damage (a stale index cache, a write a crash cut short)
        Damage,     // the file does not hold what the engine wrote
        Unreadable, // not a table data file, or a format this program does not read
    };
    virtual ~ScanReporter() = default;
    // text is a phrase about the file ("the header fails its checksum").
    virtual void report(Kind kind, TableFile file, const QString& text) = 0;
};

// The store's reporter: Unreadable and Damage in .dat or .blb throw EDatabaseError through
// tableFileError; notes and anything about the .idx cache (rebuilt on open) are ignored.
class ThrowingReporter final : public ScanReporter
{
public:
    explicit ThrowingReporter(TablePaths paths) : m_paths(std::move(paths)) {}
    void report(Kind kind, TableFile file, const QString& text) override;

private:
    TablePaths m_paths;
};

// "Table file 'Trip.dat' is damaged: <text>" or "... is not readable: <text>", the file by name.
EDatabaseError tableFileError(ScanReporter::Kind kind, const QString& path, const QString& text);

// The .dat header; nothing when it cannot be read (after reporting why).
std::optional<DatHeader> scanDatHeader(File& dat, ScanReporter& reporter);
// The same, throwing as the store does.
DatHeader readDatHeader(File& dat, const QString& datPath);
// The .blb header against the .dat header (file null: missing); the file size, or nothing.
std::optional<qint64> scanBlbHeader(File* blb, const DatHeader& dat, ScanReporter& reporter);
// The .idx cache when it is whole and of this table (file null: missing); notes why not.
std::optional<IdxContent> scanIdx(File* idx, const DatHeader& dat, ScanReporter& reporter);

// One copy of a row slot as read.
// Kept small: a table's open holds one per copy of every slot at once.
struct ScannedCopy
{
    enum class State : quint8 { Absent, Empty, Valid, Torn } state = State::Absent;
    // Torn: why (copyText words it).
    enum class Problem : quint8 { None, EndsInside, Checksum, Header, Values } problem = Problem::None;
    bool checksumHolds = false;
    bool batch = false;     // valid: written by a batch (kStateBatchRow)
    quint32 rowState = 0;   // valid: kStateRow (also for a batch's row) or kStateDeleted;
                            // torn by its header: the state it names
    quint32 slotCount = 0;  // valid: slots after its write; torn by its header: the slot it names
    quint64 seq = 0;        // valid: its sequence number; torn: what its first 8 bytes say
    qint64 highestId = 0;   // valid: highest RecordID issued at its write
};

struct ScannedSlot
{
    ScannedCopy copies[2];
    int winner = -1;   // the valid copy with the higher sequence number; -1 with none
    PackedRow values;  // the winner's values when it holds a row
};

struct SlotScan
{
    // The slots that count: slots of an append or a batch cut short by a crash are left out
    // (noted).
    std::vector<ScannedSlot> all;
    quint64 newestSeq = 0;  // of the newest write that counts
    quint64 highestSeq = 0; // of any valid copy, counted or not: never to be used again
    qint64 highestId = 0;   // of any valid copy
    // Slots left out hold valid copies (of a batch cut short): they must go from the file
    // before anything is appended, or a later write could make them count again.
    bool tailHasCopies = false;
};

// Reads both copies of every slot. The newest write says how many slots the table has; a
// batch counts only when each of its slots holds its copy, otherwise the table is as the write
// before it left it. Slots past that count are an append or batch a crash cut short and are
// left out when they lack a valid copy (or belong to the batch left out); a slot past the
// count with any other valid copy, a slot within it without one, or fewer slots than the count
// is damage.
SlotScan scanSlots(File& dat, const DatHeader& header, ScanReporter& reporter);

// The copy's text for a finding: "absent", "never written", "valid" or why it is torn
// ("fails its checksum").
QString copyText(const ScannedCopy& c);
