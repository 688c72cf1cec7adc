#pragma once
// A prepared SQLite statement that is finalized when it goes out of scope.

#include <sqlite3.h>

struct SqliteStatement {
    sqlite3_stmt* handle = nullptr;
    SqliteStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &handle, nullptr); }
    ~SqliteStatement() { sqlite3_finalize(handle); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
};
