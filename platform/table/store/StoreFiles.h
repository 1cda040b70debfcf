#pragma once

// Reading and writing the headers of a table's files, row copies and the .idx file, for
// TableStore. Layouts in StoreFormat.h and FORMAT.md.

#include "platform/table/FileSystem.h"
#include "platform/table/Schema.h"
#include "TableStore.h"

#include <optional>
#include <vector>

// What the .dat header says; the .blb and .idx headers must repeat its id and properties.
struct DatHeader
{
    TableSchema schema; // RecordID last; properties included
    QByteArray tableId;
    qint64 slotBase = 0; // offset of slot 0
    int copySize = 0;
};

// The file name without its folder, for messages.
QString fileNameOf(const QString& path);
// The folder that holds path ("." for a bare name).
QString folderOf(const QString& path);

// "The table '%s' is in use by another program".
QString tableInUseMessage(const QString& datPath);
// Takes the Writer lock of the open .dat without waiting; throws EDatabaseError when another
// program holds it, or when the file system has no locks (nothing could keep a second writer out).
void takeWriterLock(File& dat, const QString& datPath);

// Empty when the properties can be stored and used, else why not.
QString propertiesProblem(const TableProperties& p);
qint64 alignUp(qint64 v, qint64 a);

// values is null for a deleted row's copy.
QByteArray encodeCopy(const TableSchema& schema, int copySize, quint64 seq, quint32 slot, quint32 state,
                      qint64 highestId, quint32 slotCount, const RowValues* values);

quint64 blocksFor(quint32 length, int blockSize);
// First block of the lowest run of n free blocks; may lie partly or wholly past used.size().
// The search starts at from: the caller knows that no free block lies below it.
quint64 findFreeRun(const std::vector<bool>& used, quint32 n, quint64 from = 0);

struct IdxState
{
    quint64 seq = 0;
    quint64 digest = 0;
    quint32 rowCount = 0;
};
struct IdxContent : IdxState
{
    QList<IndexDef> indexes;
    std::vector<std::vector<quint32>> order;
};
QByteArray encodeDatHeader(const DatHeader& dat);
QByteArray encodeBlbHeader(const DatHeader& dat);
QByteArray encodeIdx(const DatHeader& dat, const IdxState& state, const std::vector<std::vector<quint32>>& order);
// Writes (or creates) the .idx file without syncing it.
void writeIdxFile(FileSystem& fs, const QString& path, const DatHeader& dat, const IdxState& state,
                  const std::vector<std::vector<quint32>>& order);

// The names a table's files have while it is being created (FORMAT.md, "Creating a table").
TablePaths creationPaths(const TablePaths& paths);
// True when another open file holds path's Writer lock (false when path is missing).
bool writerLockHeld(FileSystem& fs, const QString& path);

// TableStore::create (StoreCreate.cpp).
void createTableFiles(FileSystem& fs, const TablePaths& paths, const TableSchema& schema);
