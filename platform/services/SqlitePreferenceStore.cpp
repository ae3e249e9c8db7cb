// The preference file: one table of key/value rows, read once at open and written through.
#include "platform/services/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

namespace tt {

namespace fs = std::filesystem;

namespace {

struct CloseConnection {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Another copy of the app holding the file briefly is waited for, not mistaken for damage.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
// The value column has no declared type, so SQLite keeps integers as integers and text as text.
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";

// How an attempt to open the file went.
enum class Outcome { Ready, Damaged, Unusable };

struct Problem {
    Outcome outcome;
    std::string reason;
};

// Not a database, or a database that fails its checks or holds a table this app did not
// write: the file is set aside. Anything else (locked, no permission, I/O) leaves it alone.
bool IsDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Problem Failure(sqlite3* db, int code)
{
    return {IsDamage(code) ? Outcome::Damaged : Outcome::Unusable, sqlite3_errmsg(db)};
}

Statement Prepare(sqlite3* db, const char* sql, int* code)
{
    sqlite3_stmt* raw = nullptr;
    *code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return Statement(raw);
}

// Runs a statement to its end; the first column of its first row lands in `firstText`.
int Run(sqlite3* db, const char* sql, std::string* firstText = nullptr)
{
    int code = SQLITE_OK;
    Statement statement = Prepare(db, sql, &code);
    if (code != SQLITE_OK) return code;
    bool first = true;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (first && firstText) {
            const unsigned char* text = sqlite3_column_text(statement.get(), 0);
            *firstText = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

std::optional<PrefValue> ReadValue(sqlite3_stmt* row, int column)
{
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 value = sqlite3_column_int64(row, column);
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return PrefValue(std::int32_t(value));
    }
    case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
        return PrefValue(std::string(text ? text : "", std::size_t(sqlite3_column_bytes(row, column))));
    }
    default:
        return std::nullopt;
    }
}

// Reads every row of an existing prefs table. Rows this app could not have written
// (a key that is not text, a value that is neither a 32-bit integer nor text) mean the
// table is not ours.
std::optional<Problem> LoadValues(sqlite3* db, std::map<std::string, PrefValue>* values)
{
    std::string tables;
    if (const int code = Run(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", &tables))
        return Failure(db, code);
    if (tables == "0") return std::nullopt;

    int code = SQLITE_OK;
    Statement select = Prepare(db, "SELECT key, value FROM prefs", &code);
    if (code == SQLITE_ERROR) return Problem{Outcome::Damaged, "its prefs table has other columns"};
    if (code != SQLITE_OK) return Failure(db, code);
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        const std::optional<PrefValue> key = ReadValue(select.get(), 0);
        const std::optional<PrefValue> value = ReadValue(select.get(), 1);
        if (!key || !std::holds_alternative<std::string>(*key) || !value)
            return Problem{Outcome::Damaged, "its prefs table holds a row of the wrong type"};
        values->emplace(std::get<std::string>(*key), *value);
    }
    if (code != SQLITE_DONE) return Failure(db, code);
    return std::nullopt;
}

// Opens the file and readies it for writing, filling `values` from it.
std::optional<Problem> OpenFile(const fs::path& file, Connection* db, Statement* upsert,
                                std::map<std::string, PrefValue>* values)
{
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db->reset(raw);  // a handle comes back even on failure, and must be closed
    if (code != SQLITE_OK) return Problem{Outcome::Unusable, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code)};
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Until the file has passed its checks, closing must not fold its write-ahead log into
    // it or delete the log: a damaged file and its log are set aside exactly as found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::string check;
    if ((code = Run(raw, "PRAGMA quick_check", &check)) != SQLITE_OK) return Failure(raw, code);
    if (check != "ok") return Problem{Outcome::Damaged, "quick_check says: " + check};
    // Read before anything is written, so a file found to be foreign is set aside untouched.
    if (std::optional<Problem> problem = LoadValues(raw, values)) return problem;

    // WAL with a full sync on each commit: a value is on disk once SetInt/SetString return.
    if ((code = Run(raw, "PRAGMA journal_mode = WAL")) != SQLITE_OK) return Failure(raw, code);
    if ((code = Run(raw, "PRAGMA synchronous = FULL")) != SQLITE_OK) return Failure(raw, code);
    if ((code = Run(raw, kCreateTable)) != SQLITE_OK) {
        if (code == SQLITE_ERROR) return Problem{Outcome::Damaged, "it holds something else named prefs"};
        return Failure(raw, code);
    }
    *upsert = Prepare(raw, kUpsert, &code);
    if (code == SQLITE_ERROR) return Problem{Outcome::Damaged, "its prefs table has no unique key column"};
    if (code != SQLITE_OK) return Failure(raw, code);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return std::nullopt;
}

std::string UtcStamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm fields{};
    gmtime_r(&now, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &fields);
    return text;
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix)
{
    fs::path result = file;
    result += suffix;
    return result;
}

// Renames without ever replacing an existing file; returns 0 or the errno.
int MoveNoReplace(const fs::path& from, const fs::path& to)
{
#ifdef __EMSCRIPTEN__
    // The browser's file system has no atomic no-replace rename, and the page is its only user.
    std::error_code ec;
    if (fs::exists(to, ec) || fs::is_symlink(to, ec)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#else
    return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
#endif
}

// Moves a damaged file and its -wal/-shm companions to NAME.damaged-<stamp>[-N]. A
// companion left behind would be read into the new file, so a failure there is an error.
std::optional<fs::path> SetAside(const fs::path& file, std::string* error)
{
    const std::string base = ".damaged-" + UtcStamp();
    for (int n = 0; n < 1000; ++n) {
        const fs::path target = WithSuffix(file, n == 0 ? base : base + "-" + std::to_string(n));
        std::error_code ignored;
        if (fs::exists(WithSuffix(target, "-wal"), ignored) || fs::exists(WithSuffix(target, "-shm"), ignored))
            continue;
        if (const int code = MoveNoReplace(file, target)) {
            if (code == EEXIST) continue;
            *error = std::strerror(code);
            return std::nullopt;
        }
        for (const char* companion : {"-wal", "-shm"}) {
            const fs::path from = WithSuffix(file, companion);
            if (!fs::exists(from, ignored)) continue;
            if (const int code = MoveNoReplace(from, WithSuffix(target, companion))) {
                *error = std::string(companion) + " file: " + std::strerror(code);
                return std::nullopt;
            }
        }
        return target;
    }
    *error = "too many damaged copies already";
    return std::nullopt;
}

}  // namespace

struct SqlitePreferenceStore::Database {
    Connection connection;
    Statement upsert;  // declared after the connection, so it is finalized first
};

fs::path DefaultPreferencePath()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (dataHome && fs::path(dataHome).is_absolute()) {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home ? home : ".") / ".local" / "share";
    }
    return base / "tumbletally" / "prefs.sqlite3";
}

std::unique_ptr<PreferenceStore> SqlitePreferenceStore::Open(const fs::path& file, Log& log, EventSink& events)
{
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(file, log, events));
    store->Connect();
    return store;
}

SqlitePreferenceStore::SqlitePreferenceStore(fs::path file, Log& log, EventSink& events)
    : file_(std::move(file)), log_(&log), events_(&events)
{
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

void SqlitePreferenceStore::Connect()
{
    const std::string name = file_.string();
    const std::string memoryOnly = "; preferences will last for this run only";
    std::error_code error;
    if (file_.has_parent_path() && !fs::create_directories(file_.parent_path(), error) && error) {
        log_->Write("cannot create the folder for preferences file " + name + " (" + error.message() + ")" +
                    memoryOnly);
        return;
    }

    auto db = std::make_unique<Database>();
    std::optional<Problem> problem = OpenFile(file_, &db->connection, &db->upsert, &values_);
    if (problem && problem->outcome == Outcome::Damaged) {
        db.reset();
        values_.clear();
        std::string moveError;
        const std::optional<fs::path> aside = SetAside(file_, &moveError);
        if (!aside) {
            log_->Write("preferences file " + name + " is damaged (" + problem->reason +
                        ") and could not be moved aside (" + moveError + ")" + memoryOnly);
            return;
        }
        db = std::make_unique<Database>();
        const std::optional<Problem> again = OpenFile(file_, &db->connection, &db->upsert, &values_);
        if (again) {
            log_->Write("preferences file " + name + " is damaged (" + problem->reason + "), moved it to " +
                        aside->string() + ", but cannot start a new one (" + again->reason + ")" + memoryOnly);
            values_.clear();
            return;
        }
        log_->Write("preferences file " + name + " is damaged (" + problem->reason + "); moved it to " +
                    aside->string() + " and started a new one");
        db_ = std::move(db);
        return;
    }
    if (problem) {
        log_->Write("cannot open preferences file " + name + " (" + problem->reason + ")" + memoryOnly);
        values_.clear();
        return;
    }
    db_ = std::move(db);
}

bool SqlitePreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

std::int32_t SqlitePreferenceStore::GetInt(const std::string& key, std::int32_t fallback) const
{
    const auto found = values_.find(key);
    if (found == values_.end() || !std::holds_alternative<std::int32_t>(found->second)) return fallback;
    return std::get<std::int32_t>(found->second);
}

std::string SqlitePreferenceStore::GetString(const std::string& key) const
{
    const auto found = values_.find(key);
    if (found == values_.end() || !std::holds_alternative<std::string>(found->second)) return {};
    return std::get<std::string>(found->second);
}

std::map<std::string, PrefValue> SqlitePreferenceStore::All() const { return values_; }

void SqlitePreferenceStore::SetInt(const std::string& key, std::int32_t value) { Set(key, value); }

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) { Set(key, value); }

void SqlitePreferenceStore::Set(const std::string& key, PrefValue value)
{
    if (db_) {
        sqlite3_stmt* upsert = db_->upsert.get();
        sqlite3_bind_text(upsert, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_int(upsert, 2, *number);
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(upsert, 2, text.data(), int(text.size()), SQLITE_TRANSIENT);
        }
        const int code = sqlite3_step(upsert);
        // Later writes are still tried (the disk may free up); the failure is told once.
        if (code != SQLITE_DONE && !writeFailureLogged_) {
            writeFailureLogged_ = true;
            log_->Write("cannot save preferences to " + file_.string() + " (" +
                        sqlite3_errmsg(db_->connection.get()) + "); unsaved values last for this run only");
        }
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
    }
    nlohmann::json shown = std::visit([](const auto& v) { return nlohmann::json(v); }, value);
    values_[key] = std::move(value);
    events_->Emit("pref", {{"key", key}, {"value", std::move(shown)}});
}

}  // namespace tt
