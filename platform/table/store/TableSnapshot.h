#pragma once

#include "platform/table/FileSystem.h"

#include <QHash>

// The three files of a table as they stood between two changes, copied into memory. The copy
// is taken under the shared Commit lock of the .dat file, so a writer in another program is
// neither half-way through a change nor able to start one meanwhile; readers never wait for
// the Writer lock. On a file system without locks no program can have the table open for
// writing, so the files are copied as they are.
//
// Serves the copies read-only under their own paths: opening for writing or creating,
// writing, renaming and removing throw EDatabaseError; locks are granted at once (nobody else sees
// these files).
class TableSnapshot final : public FileSystem
{
public:
    // Copies whichever of the three files of datPath exist; an error reading one throws
    // EDatabaseError naming it.
    TableSnapshot(FileSystem& fs, const QString& datPath);

    std::unique_ptr<File> open(const QString& path, OpenMode mode) override;
    bool exists(const QString& path) override { return m_files.contains(path); }
    bool remove(const QString& path) override;
    void rename(const QString& from, const QString&) override;
    void syncFolder(const QString&) override {}

private:
    QHash<QString, QByteArray> m_files;
};
