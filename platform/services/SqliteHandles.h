// SQLite connections and statements owned by RAII handles, for the stores that keep the app's file.
#pragma once

#include <sqlite3.h>

#include <memory>

namespace tt {

struct CloseConnection {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// A prepared statement, or null with `code` set.
inline Statement Prepare(sqlite3* db, const char* sql, int* code)
{
    sqlite3_stmt* raw = nullptr;
    *code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return Statement(raw);
}

}  // namespace tt
