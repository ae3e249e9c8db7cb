// The preference file: one table of key/value rows, read once at open and written through.
#include "platform/services/SqlitePreferenceStore.h"

#include "platform/services/ProgressTables.h"
#include "platform/services/SqliteHandles.h"
#include "platform/services/SqliteStoreFile.h"
#include "platform/services/Utf8.h"
#include "platform/services/UtcStamp.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <system_error>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tt {

namespace fs = std::filesystem;

namespace {

// Another program holding the file briefly at open is waited for, not mistaken for damage.
constexpr int kBusyTimeoutMs = 2000;
// The writer thread waits for a held lock in slices, so that it can notice the end of the run.
constexpr int kWriterWaitMs = 100;
// At the end of the run queued writes get this long to reach the disk.
constexpr auto kDrainTime = std::chrono::seconds(5);

constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
// The value column has no declared type, so SQLite keeps integers as integers and text as text.
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";

using Outcome = StoreOutcome;
using Problem = StoreProblem;

// Not a database, or a database that fails its checks: the file is set aside. Anything else
// (locked, no permission, I/O) leaves it alone.
bool IsDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Problem Failure(sqlite3* db, int code)
{
    return {IsDamage(code) ? Outcome::Damaged : Outcome::Unusable, sqlite3_errmsg(db)};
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

bool IsText(const PrefValue& value)
{
    const auto* text = std::get_if<std::string>(&value);
    return !text || IsValidUtf8(*text);
}

// What the file holds, read before anything is written to it.
struct Contents {
    bool hasTable = false;
    std::map<std::string, PrefValue> values;
    int notText = 0;    // rows left out: their key or value is not valid UTF-8
    int wrongType = 0;  // rows left out: their key is not text, or their value neither a 32-bit integer nor text
};

// Every object of the schema must belong to the prefs table or be one of the app's progress
// tables in its exact shape; anything else is another program's data, which this app neither
// takes over nor moves.
std::optional<Problem> CheckSchema(sqlite3* db, Contents* contents)
{
    int code = SQLITE_OK;
    Statement schema = Prepare(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema", &code);
    if (code != SQLITE_OK) return Failure(db, code);
    while ((code = sqlite3_step(schema.get())) == SQLITE_ROW) {
        const auto column = [&](int i) {
            const unsigned char* text = sqlite3_column_text(schema.get(), i);
            return std::string(text ? reinterpret_cast<const char*>(text) : "");
        };
        const std::string type = column(0);
        const std::string name = column(1);
        const char* sql = reinterpret_cast<const char*>(sqlite3_column_text(schema.get(), 3));
        if (IsProgressTableName(column(2)) && IsAppsProgressObject(type, name, column(2), sql)) continue;
        if (column(2) != "prefs") {
            return Problem{Outcome::Foreign, "it holds " + type + " \"" + RepairUtf8(name) + "\" of another program"};
        }
        if (name == "prefs") {
            if (type != "table") return Problem{Outcome::Damaged, "it holds a " + type + " named prefs"};
            contents->hasTable = true;
        }
    }
    if (code != SQLITE_DONE) return Failure(db, code);
    return std::nullopt;
}

// Reads every row of an existing prefs table. A row this app could not have written (a key
// that is not text, a value that is neither a 32-bit integer nor text) is left out: one
// damaged row costs that row, not the file with the child's progress beside it.
std::optional<Problem> LoadValues(sqlite3* db, Contents* contents)
{
    if (!contents->hasTable) return std::nullopt;
    int code = SQLITE_OK;
    Statement select = Prepare(db, "SELECT key, value FROM prefs", &code);
    if (code == SQLITE_ERROR) return Problem{Outcome::Damaged, "its prefs table has other columns"};
    if (code != SQLITE_OK) return Failure(db, code);
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        const std::optional<PrefValue> key = ReadValue(select.get(), 0);
        const std::optional<PrefValue> value = ReadValue(select.get(), 1);
        if (!key || !std::holds_alternative<std::string>(*key) || !value) {
            ++contents->wrongType;
            continue;
        }
        if (!IsText(*key) || !IsText(*value)) {
            ++contents->notText;
            continue;
        }
        contents->values.emplace(std::get<std::string>(*key), *value);
    }
    if (code != SQLITE_DONE) return Failure(db, code);
    // The upsert needs a unique key column: checked here, while nothing has been written.
    Statement upsert = Prepare(db, kUpsert, &code);
    if (code == SQLITE_ERROR) return Problem{Outcome::Damaged, "its prefs table has no unique key column"};
    if (code != SQLITE_OK) return Failure(db, code);
    return std::nullopt;
}

// Checks the open file and reads it; nothing is written.
std::optional<Problem> Inspect(sqlite3* db, Contents* contents)
{
    std::string check;
    if (const int code = Run(db, "PRAGMA quick_check", &check); code != SQLITE_OK) return Failure(db, code);
    if (check != "ok") return Problem{Outcome::Damaged, "quick_check says: " + RepairUtf8(check)};
    if (std::optional<Problem> problem = CheckSchema(db, contents)) return problem;
    return LoadValues(db, contents);
}

// Opens the file and readies it for writing, filling `contents` from it.
std::optional<Problem> OpenFile(const fs::path& file, Connection* db, Statement* upsert, Contents* contents)
{
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db->reset(raw);  // a handle comes back even on failure, and must be closed
    if (code != SQLITE_OK) return Problem{Outcome::Unusable, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code)};
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Until the file has passed its checks, closing must not fold its write-ahead log into
    // it or delete the log: a damaged file and its log are set aside exactly as found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Read before anything is written, so a file found to be damaged or foreign is untouched.
    if (std::optional<Problem> problem = Inspect(raw, contents)) return problem;

    // WAL with a full sync on each commit: a value is on disk once SetInt/SetString return.
    if ((code = Run(raw, "PRAGMA journal_mode = WAL")) != SQLITE_OK) return Failure(raw, code);
    if ((code = Run(raw, "PRAGMA synchronous = FULL")) != SQLITE_OK) return Failure(raw, code);
    if ((code = Run(raw, kCreateTable)) != SQLITE_OK) return Failure(raw, code);
    *upsert = Prepare(raw, kUpsert, &code);
    if (code != SQLITE_OK) return Failure(raw, code);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return std::nullopt;
}

// Opens the file for reading only (see OpenStoreReadOnly) and reads it.
std::optional<Problem> OpenFileReadOnly(const fs::path& file, Connection* db, Contents* contents)
{
    if (std::optional<Problem> problem = OpenStoreReadOnly(file, kBusyTimeoutMs, db)) return problem;
    return Inspect(db->get(), contents);
}

// The rows left out, said in one line; empty when none was.
std::string LeftOutNote(const std::string& name, const Contents& contents)
{
    const int count = contents.notText + contents.wrongType;
    if (count == 0) return {};
    std::string why = contents.wrongType == 0 ? "not valid text"
                      : contents.notText == 0 ? "of a type this app does not write"
                                              : "not valid text or of a type this app does not write";
    return "preferences file " + name + ": left out " + std::to_string(count) +
           (count == 1 ? " value that is " : " values that are ") + why;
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
    const auto absolute = [](const char* name) -> std::optional<fs::path> {
        const char* value = std::getenv(name);
        if (!value || !fs::path(value).is_absolute()) return std::nullopt;
        return fs::path(value);
    };
    if (const auto dataHome = absolute("XDG_DATA_HOME")) return *dataHome / "tumbletally" / "prefs.sqlite3";
    if (const auto home = absolute("HOME")) return *home / ".local" / "share" / "tumbletally" / "prefs.sqlite3";
    return {};
}

std::unique_ptr<PreferenceStore> SqlitePreferenceStore::Open(const fs::path& file, Log& log, EventSink& events)
{
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(file, log, events));
    store->Connect();
#ifndef __EMSCRIPTEN__
    if (store->db_) store->writer_ = std::thread([raw = store.get()] { raw->WriterLoop(); });
#endif
    // The browser page has no threads, and no other program shares its file: no write meets a lock.
    return store;
}

std::optional<std::map<std::string, PrefValue>> SqlitePreferenceStore::Read(const fs::path& file, Log& log,
                                                                           std::string* error)
{
    std::error_code ignored;
    if (!fs::exists(fs::symlink_status(file, ignored)) && !fs::exists(fs::path(file) += "-wal", ignored))
        return std::map<std::string, PrefValue>{};
    Connection db;
    Contents contents;
    if (const std::optional<Problem> problem = OpenFileReadOnly(file, &db, &contents)) {
        const char* what = problem->outcome == Outcome::Damaged   ? " is damaged ("
                           : problem->outcome == Outcome::Foreign ? " is not a preferences file of this app ("
                                                                  : " cannot be read (";
        *error = "preferences file " + file.string() + what + problem->reason + ")";
        return std::nullopt;
    }
    if (const std::string note = LeftOutNote(file.string(), contents); !note.empty()) log.Write(note);
    return std::move(contents.values);
}

SqlitePreferenceStore::SqlitePreferenceStore(fs::path file, Log& log, EventSink& events)
    : file_(std::move(file)), log_(&log), events_(&events)
{
}

SqlitePreferenceStore::~SqlitePreferenceStore()
{
    if (writer_.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(queueMutex_);
            stopping_ = true;
        }
        queueChanged_.notify_all();
        writer_.join();
    }
    ReportFromWriter();
    db_.reset();
    // Closed after the connection: closing any descriptor of the file drops SQLite's locks on it.
    if (lockFd_ >= 0) close(lockFd_);
}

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

    std::optional<Problem> problem = CheckStoreFile(file_);
    if (problem && problem->outcome == Outcome::Unusable) {
        log_->Write("cannot open preferences file " + name + " (" + problem->reason + ")" + memoryOnly);
        return;
    }

    // One running copy of the app owns the file: a second one, writing its own values back
    // over the first one's, would lose launches. Its lock is on the file itself (flock, which
    // does not meet SQLite's own fcntl locks), so it ends with the process, however it ends.
    const auto takeLock = [&]() -> bool {
        if (lockFd_ >= 0) close(lockFd_);
        lockFd_ = open(file_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (lockFd_ < 0) {
            ReadOnlyFallback(std::string("cannot write it (") + std::strerror(errno) + ")");
            return false;
        }
        if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            ReadOnlyFallback("another copy of the app is using it");
            return false;
        }
        return true;
    };

    auto db = std::make_unique<Database>();
    Contents contents;
    if (!problem) {
        if (!takeLock()) return;
        problem = OpenFile(file_, &db->connection, &db->upsert, &contents);
    }
    if (problem && problem->outcome == Outcome::Damaged) {
        db.reset();
        std::string moveError;
        const std::optional<fs::path> aside = SetAside(file_, &moveError);
        if (!aside) {
            log_->Write("preferences file " + name + " is damaged (" + problem->reason +
                        ") and could not be moved aside (" + moveError + ")" + memoryOnly);
            return;
        }
        if (!takeLock()) return;
        db = std::make_unique<Database>();
        contents = Contents{};
        const std::optional<Problem> again = OpenFile(file_, &db->connection, &db->upsert, &contents);
        if (again) {
            log_->Write("preferences file " + name + " is damaged (" + problem->reason + "), moved it to " +
                        aside->string() + ", but cannot start a new one (" + again->reason + ")" + memoryOnly);
            return;
        }
        log_->Write("preferences file " + name + " is damaged (" + problem->reason + "); moved it to " +
                    aside->string() + " and started a new one");
        setAside_ = *aside;
        db_ = std::move(db);
        return;
    }
    if (problem && problem->outcome == Outcome::Foreign) {
        log_->Write("preferences file " + name + " is another program's database (" + problem->reason +
                    "); left it untouched" + memoryOnly);
        return;
    }
    if (problem) {
        db.reset();
        ReadOnlyFallback("cannot write it (" + problem->reason + ")");
        return;
    }
    if (const std::string note = LeftOutNote(name, contents); !note.empty()) log_->Write(note);
    values_ = std::move(contents.values);
    db_ = std::move(db);
}

// The file cannot be written by this run: its values are still read, and changes are kept
// in memory. Logged once, with the reason.
void SqlitePreferenceStore::ReadOnlyFallback(const std::string& why)
{
    const std::string name = file_.string();
    Connection db;
    Contents contents;
    if (const std::optional<Problem> problem = OpenFileReadOnly(file_, &db, &contents)) {
        log_->Write("cannot open preferences file " + name + " (" + why + "; " + problem->reason +
                    "); preferences will last for this run only");
        return;
    }
    log_->Write("preferences file " + name + ": " + why + "; read its values, changes will last for this run only");
    if (const std::string note = LeftOutNote(name, contents); !note.empty()) log_->Write(note);
    values_ = std::move(contents.values);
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

int SqlitePreferenceStore::Write(const Pending& pending)
{
    sqlite3_stmt* upsert = db_->upsert.get();
    sqlite3_bind_text(upsert, 1, pending.key.data(), int(pending.key.size()), SQLITE_TRANSIENT);
    if (const auto* number = std::get_if<std::int32_t>(&pending.value)) {
        sqlite3_bind_int(upsert, 2, *number);
    } else {
        const std::string& text = std::get<std::string>(pending.value);
        sqlite3_bind_text(upsert, 2, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    const int code = sqlite3_step(upsert);
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    return code;
}

void SqlitePreferenceStore::NoteWriteFailure(int code)
{
    // Later writes are still tried (the disk may free up); the failure is told once.
    const std::lock_guard<std::mutex> lock(queueMutex_);
    if (writeFailureLogged_) return;
    writeFailureLogged_ = true;
    writerReports_.push_back("cannot save preferences to " + file_.string() + " (" + sqlite3_errstr(code) +
                             "); unsaved values last for this run only");
}

void SqlitePreferenceStore::Set(const std::string& key, PrefValue value)
{
    if (db_) {
        Pending pending{key, value};
        bool queued = false;
        {
            std::unique_lock<std::mutex> queueLock(queueMutex_);
            queued = !queue_.empty();
        }
        std::unique_lock<std::mutex> dbLock(dbMutex_, std::try_to_lock);
        // Written at once unless earlier writes wait in the queue (order is kept) or the writer
        // thread is busy with them; a lock held by another process is not waited for here.
        if (!queued && dbLock.owns_lock()) {
            sqlite3_busy_timeout(db_->connection.get(), 0);
            const int code = Write(pending);
            if (code == SQLITE_DONE) {
                queued = false;
            } else if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) {
                queued = true;
            } else {
                NoteWriteFailure(code);
            }
        } else {
            queued = true;
        }
        dbLock = {};
        if (queued) {
            {
                const std::lock_guard<std::mutex> queueLock(queueMutex_);
                queue_.push_back(std::move(pending));
            }
            queueChanged_.notify_all();
        }
        ReportFromWriter();
    }
    nlohmann::json shown = std::visit([](const auto& v) { return nlohmann::json(v); }, value);
    values_[key] = std::move(value);
    events_->Emit("pref", {{"key", key}, {"value", std::move(shown)}});
}

void SqlitePreferenceStore::WriterLoop()
{
    std::optional<std::chrono::steady_clock::time_point> deadline;
    std::unique_lock<std::mutex> lock(queueMutex_);
    for (;;) {
        queueChanged_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        if (stopping_ && !deadline) deadline = std::chrono::steady_clock::now() + kDrainTime;
        if (deadline && std::chrono::steady_clock::now() > *deadline) {
            writerReports_.push_back("cannot save preferences to " + file_.string() + " (it stayed locked); " +
                                     std::to_string(queue_.size()) + " changes are lost");
            queue_.clear();
            queueChanged_.notify_all();
            return;
        }
        const Pending pending = queue_.front();
        lock.unlock();
        int code = SQLITE_OK;
        {
            const std::lock_guard<std::mutex> dbLock(dbMutex_);
            sqlite3_busy_timeout(db_->connection.get(), kWriterWaitMs);
            code = Write(pending);
        }
        const bool busy = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
        if (code != SQLITE_DONE && !busy) NoteWriteFailure(code);
        lock.lock();
        if (!busy) {
            queue_.pop_front();
            queueChanged_.notify_all();
        }
    }
}

void SqlitePreferenceStore::ReportFromWriter()
{
    std::vector<std::string> lines;
    {
        const std::lock_guard<std::mutex> lock(queueMutex_);
        lines.swap(writerReports_);
    }
    for (const std::string& line : lines) log_->Write(line);
}

}  // namespace tt
