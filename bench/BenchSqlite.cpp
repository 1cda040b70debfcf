/*
 * Drives SQLite through a thin wrapper. Every call's return code goes through check, which throws
 * std::runtime_error on anything but OK, ROW or DONE. insertAll builds the schema and then inserts
 * events 1..rows through one reused prepared statement between BEGIN and COMMIT.
 */
#include "BenchSqlite.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

SqliteDb::SqliteDb(const QString& path)
{
    check(sqlite3_open(path.toUtf8().constData(), &m_db), "open");
    // With synchronous=FULL each commit waits for the disk, so an insert run outside a transaction
    // is durable on its own.
    exec("PRAGMA synchronous=FULL");
}

SqliteDb::~SqliteDb()
{
    sqlite3_close_v2(m_db);
}

void SqliteDb::check(int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(std::string("sqlite ") + what + ": " + (m_db ? sqlite3_errmsg(m_db) : "no database"));
}

void SqliteDb::exec(const char* sql)
{
    check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), sql);
}

sqlite3_stmt* SqliteDb::prepare(const char* sql)
{
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr), sql);
    return s;
}

void SqliteDb::step(sqlite3_stmt* statement)
{
    check(sqlite3_step(statement), "step");
    // Resetting after each step lets the same statement be bound and run again for the next row;
    // the earlier bindings stay until they are replaced.
    sqlite3_reset(statement);
}

void SqliteDb::createSchema()
{
    exec("CREATE TABLE events (id INTEGER PRIMARY KEY, event TEXT NOT NULL, start_date REAL, start_time REAL,"
         " end_date REAL, end_time REAL, document BLOB, finished INTEGER, cost INTEGER, booked INTEGER,"
         " paid INTEGER, day TEXT)");
    exec("CREATE UNIQUE INDEX events_primary ON events (event, start_date, start_time)");
    exec("CREATE INDEX events_start ON events (start_date, start_time)");
}

sqlite3_stmt* SqliteDb::insertStatement()
{
    return prepare("INSERT INTO events (event, start_date, start_time, end_date, end_time, document, finished,"
                   " cost, booked, paid, day) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)");
}

void SqliteDb::insert(sqlite3_stmt* s, const BenchProject::Event& e)
{
    const QByteArray name = e.name.toUtf8();
    const QByteArray day = e.day.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because name and day are freed
    // when insert returns.
    sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(s, 2, e.startDate);
    sqlite3_bind_double(s, 3, e.startTime);
    sqlite3_bind_double(s, 4, e.endDate);
    sqlite3_bind_double(s, 5, e.endTime);
    if (e.document.isEmpty())
        sqlite3_bind_null(s, 6);
    else
        sqlite3_bind_blob(s, 6, e.document.constData(), int(e.document.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 7, e.costUnits);
    sqlite3_bind_int(s, 8, e.booked ? 1 : 0);
    sqlite3_bind_int(s, 9, e.paid ? 1 : 0);
    sqlite3_bind_text(s, 10, day.constData(), int(day.size()), SQLITE_TRANSIENT);
    step(s);
}

void SqliteDb::insertAll(int rows)
{
    createSchema();
    exec("BEGIN");
    sqlite3_stmt* s = insertStatement();
    try {
        for (int n = 1; n <= rows; ++n)
            insert(s, BenchProject::event(n));
    } catch (...) {
        // The statement is finalized on the error path too, before the exception goes on.
        sqlite3_finalize(s);
        throw;
    }
    sqlite3_finalize(s);
    exec("COMMIT");
}
