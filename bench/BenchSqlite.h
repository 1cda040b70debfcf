#pragma once

// SQLite holding the same rows as the project table: a table with the project's columns, a
// unique index on (event, start date, start time) as the primary index and one on (start
// date, start time) as the Start index. Errors throw std::runtime_error.

#include "BenchProject.h"

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

class SqliteDb
{
public:
    // Opens (creating when missing) the file; synchronous=FULL, the journal as the file has it.
    explicit SqliteDb(const QString& path);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    void exec(const char* sql);
    sqlite3_stmt* prepare(const char* sql);
    void step(sqlite3_stmt* statement); // runs a statement that returns no rows, then resets it
    sqlite3* handle() const { return m_db; }

    // The schema and indexes; then events 1..rows, all in one transaction when rows > 0.
    void createSchema();
    void insertAll(int rows);
    // Binds e to the insert statement of insertStatement() and runs it.
    void insert(sqlite3_stmt* insertStatement, const BenchProject::Event& e);
    sqlite3_stmt* insertStatement();

private:
    void check(int rc, const char* what);
    sqlite3* m_db = nullptr;
};
