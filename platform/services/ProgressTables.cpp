// The progress tables' names and exact shape.
#include "platform/services/ProgressTables.h"

#include "platform/services/SqliteHandles.h"
#include "platform/services/Utf8.h"

#include <sqlite3.h>

namespace tt {

namespace {

// Only the prefix counts, so any stamp may follow: progress_days_damaged_7 matches the second one,
// while plain progress_days matches neither.
bool SetAside(const std::string& table)
{
    return table.rfind("progress_damaged_", 0) == 0 || table.rfind("progress_days_damaged_", 0) == 0;
}

// A NULL column becomes the empty string, since a std::string must not be built from a null
// pointer. The copy outlives the next step, which invalidates SQLite's own buffer.
std::string Text(sqlite3_stmt* row, int column)
{
    const unsigned char* text = sqlite3_column_text(row, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

bool IsProgressTableName(const std::string& table) { return table == "progress" || table == "progress_days" || SetAside(table); }

bool IsAppsProgressObject(const std::string& type, const std::string& name, const std::string& table, const char* sql)
{
    if (SetAside(table)) return true;
    const char* shape = table == "progress" ? kProgressCountsTable : table == "progress_days" ? kProgressDaysTable : nullptr;
    if (!shape) return false;
    // Compared byte for byte, so even different spacing makes a table foreign.
    if (type == "table") return name == table && sql && std::string(sql) == shape;
    // The one index SQLite makes for the primary key has no SQL text of its own.
    return type == "index" && name == "sqlite_autoindex_" + table + "_1" && !sql;
}

std::optional<std::string> ForeignProgressObject(sqlite3* db)
{
    int code = SQLITE_OK;
    Statement schema = Prepare(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema", &code);
    if (code != SQLITE_OK) return std::string("its schema cannot be read (") + sqlite3_errmsg(db) + ")";
    while ((code = sqlite3_step(schema.get())) == SQLITE_ROW) {
        const std::string table = Text(schema.get(), 2);
        // An index or trigger carries the name of the table it is attached to here, so a trigger
        // on progress is caught too.
        if (table != "progress" && table != "progress_days") continue;
        const std::string type = Text(schema.get(), 0);
        const std::string name = Text(schema.get(), 1);
        // Kept as a raw pointer because null matters: the automatic key index is recognised by
        // having no SQL.
        const char* sql = reinterpret_cast<const char*>(sqlite3_column_text(schema.get(), 3));
        if (!IsAppsProgressObject(type, name, table, sql)) {
            return type == "table" ? "a table \"" + RepairUtf8(name) + "\" of another shape"
                                   : "a " + type + " \"" + RepairUtf8(name) + "\" on table " + table;
        }
    }
    // The loop also ends on an error, and a half-read schema must not pass as free of foreign
    // objects.
    if (code != SQLITE_DONE) return std::string("its schema cannot be read (") + sqlite3_errmsg(db) + ")";
    return std::nullopt;
}

}  // namespace tt
