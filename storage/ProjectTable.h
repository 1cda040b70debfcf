#pragma once

// The project table: its field and index names and its definition, stated once. The data
// module creates project tables from it; the project-file tool, the tests, the benchmarks and
// the fuzz targets build theirs from it too.

#include "platform/table/Table.h"

#include <QString>

namespace ProjectTable {

// Field names, as stored.
inline const QString Event = QStringLiteral("Event");
inline const QString StartDate = QStringLiteral("Start date");
inline const QString StartTime = QStringLiteral("Start time");
inline const QString EndDate = QStringLiteral("End date");
inline const QString EndTime = QStringLiteral("End time");
inline const QString Document = QStringLiteral("Document");
inline const QString Finished = QStringLiteral("Finished");
inline const QString Cost = QStringLiteral("Cost");
inline const QString Booked = QStringLiteral("Booked");
inline const QString Paid = QStringLiteral("Paid");
inline const QString Day = QStringLiteral("Day");

// Index names: the primary index (Event, Start date, Start time; unique) has none.
inline const QString RecnoIndex = QStringLiteral("Recno");
inline const QString StartIndex = QStringLiteral("Start");

// Replaces the field and index definitions of t with the project table's. An older version of
// the program did not require the event name: eventRequired false gives that definition.
void define(Table& t, bool eventRequired = true);

// The properties a project table is created with: user version 2.0, the engine's defaults else.
TableProperties properties();

} // namespace ProjectTable
