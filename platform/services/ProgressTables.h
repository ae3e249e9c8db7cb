// The progress tables in the preference file: their names and their exact shape. A table is the
// app's only when it has exactly this shape; anything else under these names is another program's.
#pragma once

#include <optional>
#include <string>

struct sqlite3;

namespace tt {

// The tables as the app makes them, word for word as SQLite keeps them in the schema.
inline constexpr const char* kProgressCountsTable =
    "CREATE TABLE progress (number INTEGER NOT NULL, kind TEXT NOT NULL, count INTEGER NOT NULL, "
    "PRIMARY KEY (number, kind))";
inline constexpr const char* kProgressDaysTable =
    "CREATE TABLE progress_days (day TEXT PRIMARY KEY NOT NULL, seconds INTEGER NOT NULL)";

// progress or progress_days, or one of them that an earlier run set aside as damaged
// (progress_damaged_<stamp>, progress_days_damaged_<stamp>).
bool IsProgressTableName(const std::string& table);

// Whether one object of the schema that belongs to a progress table (its type, name, table and
// SQL text as sqlite_schema gives them; no text is null) is one the app makes: the table in its
// exact shape, or the index SQLite keeps for its key. A table set aside as damaged is the app's,
// whatever its shape: it is kept only for a grown-up to look at.
bool IsAppsProgressObject(const std::string& type, const std::string& name, const std::string& table, const char* sql);

// The first object of the progress tables in the open file that is not the app's, described
// ("a table \"progress\" of another shape"); nothing when every one is the app's (or there are none).
// A file that cannot be read says why.
std::optional<std::string> ForeignProgressObject(sqlite3* db);

}  // namespace tt
