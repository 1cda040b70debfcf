#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The program started from the desktop menu works in a folder of the user's own, which plays
// the part of the current folder a start from a terminal has: dataHome/ferngrove, with Projects
// and Help in it. The installed data it is filled from lie in share/ferngrove:
//   Help/Ferngrove.chm  the help file
//   Logo.bmp            the logo of the main window and the reports
//   trip.csv            the sample trip

// The option of the desktop entry's command line that asks for the per-user folder.
inline constexpr const char* kDesktopOption = "--desktop";

// share/ferngrove of the installation the program at programDir belongs to (programDir/../share/
// ferngrove), or else the one of the configured install prefix.
QString installedDataDir(const QString& programDir);

// Monday of the week after the week of today: the sample trip begins then.
QDate nextWeekStart(const QDate& today);

// Makes dataHome/ferngrove ready and returns its path (empty when it cannot be made).
// On the first start, when the folder does not exist yet: Projects and Help, the logo in
// Projects and the sample project Trip.dat, imported from trip.csv with its dates moved to begin
// next week. On every start: Projects and Help made when missing, and the help file copied in
// when it is missing or differs from the installed one. A step that fails adds a line to notes
// and the others still run.
QString prepareDesktopFolder(const QString& dataHome, const QString& dataDir, const QDate& today, QStringList* notes);
