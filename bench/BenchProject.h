#pragma once

// The rows every benchmark stores, the same for the table engine, SQLite and the CSV file:
// event n (from 1) of a plan spread over ten years, a 300-byte RTF document on every tenth.

#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>

class Table;

namespace BenchProject {

struct Event
{
    QString name; // "Event n": unique, so a search on the name alone finds one row
    DateTime startDate = 0, startTime = 0, endDate = 0, endTime = 0;
    qint64 costUnits = 0; // ten-thousandths
    bool booked = false, paid = false;
    QString day; // the stored weekday label of the start date
    QByteArray document; // empty, or 300 bytes of RTF
};

constexpr int kDocumentEvery = 10;
constexpr int kDocumentBytes = 300;

// Event n, the same on every call; with a document when n is a multiple of documentEvery.
Event event(int n, int documentEvery = kDocumentEvery);

// Writes e into the current row of t (in Insert or Edit).
void fill(Table& t, const Event& e);

// Creates folder/name (a project table) holding events 1..rows and closes it. The folder is
// synced once at the end, not at every row.
void createTable(const QString& folder, const QString& name, int rows, int documentEvery = kDocumentEvery);

// Walks t from first to last reading the start date and the name of every row, as a window
// filling its list would; returns the rows seen.
int walk(Table& t);

// Events 1..rows as the CSV file the project-file tool imports (header line first).
QByteArray csv(int rows);

// The process's resident memory now (VmRSS), in KiB.
qint64 residentKiB();

} // namespace BenchProject
