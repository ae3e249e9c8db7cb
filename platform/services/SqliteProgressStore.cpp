// The progress tables: one row per number and kind, one row per day played; written through.
#include "platform/services/SqliteProgressStore.h"

#include "platform/services/CivilTime.h"
#include "platform/services/ProgressTables.h"
#include "platform/services/SqliteHandles.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/services/SqliteStoreFile.h"
#include "platform/services/UtcStamp.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

namespace tt {

namespace fs = std::filesystem;

namespace {

// The preference store may hold the file for a moment; that is waited for.
constexpr int kBusyTimeoutMs = 2000;
// Play time is written once this much has gathered (and when the app closes).
constexpr double kSavePlayTimeEvery = 30;
// A longer frame is the machine asleep or the app stopped, not play.
constexpr double kLongestFrame = 1;
// Play time stops this long after the last touch.
constexpr double kIdleAfter = 60;

constexpr const char* kUpsertCount =
    "INSERT INTO progress (number, kind, count) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (number, kind) DO UPDATE SET count = excluded.count";
constexpr const char* kUpsertDay =
    "INSERT INTO progress_days (day, seconds) VALUES (?1, ?2) ON CONFLICT (day) DO UPDATE SET seconds = excluded.seconds";

// Indexed by ProgressKind, so the order must follow the enum. These names are also what the kind
// column holds: once one is changed, rows written earlier no longer match, and LoadCounts rejects
// their table.
constexpr std::array<const char*, kProgressKinds> kKindNames = {"heard", "asked", "first_try", "after_miss", "traced"};

std::optional<ProgressKind> KindNamed(const std::string& name)
{
    for (int k = 0; k < kProgressKinds; ++k) {
        if (name == kKindNames[static_cast<std::size_t>(k)]) return static_cast<ProgressKind>(k);
    }
    return std::nullopt;
}

// Numbers count from 1 and array slots from 0, so callers check here before using number - 1; a 0
// would otherwise wrap to a huge index.
bool InRange(int number) { return number >= 1 && number <= kProgressNumbers; }

int Exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// The table's statement made to leave a table already there alone.
std::string CreateIfMissing(const char* table)
{
    const std::string create = "CREATE TABLE ";
    return create + "IF NOT EXISTS " + std::string(table).substr(create.size());
}

bool TableExists(sqlite3* db, const char* name)
{
    int code = SQLITE_OK;
    Statement find = Prepare(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1", &code);
    if (code != SQLITE_OK) return false;
    // SQLITE_STATIC makes no copy, so name must outlive the statement; both callers pass literals.
    sqlite3_bind_text(find.get(), 1, name, -1, SQLITE_STATIC);
    return sqlite3_step(find.get()) == SQLITE_ROW;
}

// Reads the counts; false when the table holds what this app could not have written.
bool LoadCounts(sqlite3* db, std::array<NumberProgress, kProgressNumbers>* numbers)
{
    if (!TableExists(db, "progress")) return true;
    int code = SQLITE_OK;
    Statement select = Prepare(db, "SELECT number, kind, count FROM progress", &code);
    if (code != SQLITE_OK) return false;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        // The types are checked before the values are read, because SQLite would convert a text
        // such as 'x' to 0 without complaint.
        if (sqlite3_column_type(row, 0) != SQLITE_INTEGER || sqlite3_column_type(row, 1) != SQLITE_TEXT ||
            sqlite3_column_type(row, 2) != SQLITE_INTEGER)
            return false;
        const sqlite3_int64 number = sqlite3_column_int64(row, 0);
        const sqlite3_int64 count = sqlite3_column_int64(row, 2);
        const std::optional<ProgressKind> kind = KindNamed(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)));
        // One bad row rejects the whole table: number 99 or kind 'eaten' returns false even when
        // the rows before it were sound. Those rows are already in the array by then, so the
        // caller has to clear it.
        if (number < 1 || number > kProgressNumbers || count < 0 || count > INT32_MAX || !kind) return false;
        (*numbers)[static_cast<std::size_t>(number - 1)].counts[static_cast<std::size_t>(*kind)] = int(count);
    }
    // The loop also ends on an error, and only SQLITE_DONE means that every row was seen.
    return code == SQLITE_DONE;
}

bool LoadDays(sqlite3* db, std::map<std::string, int>* days)
{
    if (!TableExists(db, "progress_days")) return true;
    int code = SQLITE_OK;
    Statement select = Prepare(db, "SELECT day, seconds FROM progress_days", &code);
    if (code != SQLITE_OK) return false;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_INTEGER) return false;
        const sqlite3_int64 seconds = sqlite3_column_int64(row, 1);
        if (seconds < 0 || seconds > INT32_MAX) return false;
        (*days)[reinterpret_cast<const char*>(sqlite3_column_text(row, 0))] = int(seconds);
    }
    return code == SQLITE_DONE;
}

}  // namespace

const char* ProgressKindName(ProgressKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

struct SqliteProgressStore::Database {
    Connection connection;
    Statement upsertCount;  // declared after the connection, so finalized first
    Statement upsertDay;
};

std::unique_ptr<SqliteProgressStore> SqliteProgressStore::Open(const fs::path& file, Clock& clock, Log& log,
                                                               EventSink& events)
{
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    std::unique_ptr<SqliteProgressStore> store(new SqliteProgressStore(file, clock, log, events));
    store->Connect();
    return store;
}

std::unique_ptr<SqliteProgressStore> SqliteProgressStore::OpenBeside(const PreferenceStore& prefs, const fs::path& file,
                                                                     Clock& clock, Log& log, EventSink& events)
{
    const auto* store = dynamic_cast<const SqlitePreferenceStore*>(&prefs);
    std::unique_ptr<SqliteProgressStore> progress = Open(store && store->WritesFile() ? file : fs::path(":memory:"), clock, log, events);
    if (store && store->setAside() && progress->db_) progress->TakeFromSetAside(*store->setAside());
    return progress;
}

// The file this run set aside as damaged may still hold progress tables that pass their checks:
// those are the child's, and come into the new file. The copy itself is read as immutable, so it
// stays exactly as it was found (what only its write-ahead log held is not read).
void SqliteProgressStore::TakeFromSetAside(const fs::path& aside)
{
    Connection db;
    if (OpenStoreReadOnly(aside, kBusyTimeoutMs, &db, true) || ForeignProgressObject(db.get())) return;
    std::array<NumberProgress, kProgressNumbers> numbers{};
    std::map<std::string, int> days;
    const bool countsKept = LoadCounts(db.get(), &numbers);
    const bool daysKept = LoadDays(db.get(), &days);
    if (!countsKept) numbers = {};
    if (!daysKept) days.clear();
    bool any = !days.empty();
    for (const NumberProgress& number : numbers) {
        for (const int count : number.counts) any = any || count > 0;
    }
    if (!any) return;
    sqlite3* raw = db_->connection.get();
    bool written = Exec(raw, "BEGIN") == SQLITE_OK;
    for (int n = 1; n <= kProgressNumbers && written; ++n) {
        for (int k = 0; k < kProgressKinds && written; ++k) {
            const int count = numbers[static_cast<std::size_t>(n - 1)].counts[static_cast<std::size_t>(k)];
            written = count == 0 || WriteCount(n, static_cast<ProgressKind>(k), count);
        }
    }
    for (auto day = days.begin(); day != days.end() && written; ++day) written = WriteDay(day->first, day->second);
    written = written && Exec(raw, "COMMIT") == SQLITE_OK;
    if (!written) {
        Exec(raw, "ROLLBACK");
        log_->Write("cannot keep the progress from " + aside.string() + " in " + file_.string() + " (" + sqlite3_errmsg(raw) +
                    ")");
        return;
    }
    numbers_ = numbers;
    days_ = days;
    log_->Write(std::string("kept the child's progress from ") + aside.string() + " (" +
                (countsKept && daysKept ? "every count and day" : countsKept ? "the counts; its days were damaged" : "the days; its counts were damaged") + ")");
}

std::unique_ptr<SqliteProgressStore> SqliteProgressStore::Read(const fs::path& file, Clock& clock, Log& log,
                                                               EventSink& events, std::string* error)
{
    std::unique_ptr<SqliteProgressStore> store(new SqliteProgressStore(file, clock, log, events));
    // The file is read as --print-prefs reads it: refused at once when it is not a regular file,
    // an error when it is not this app's or is damaged, and nothing made beside it.
    std::ostringstream unheard;
    NullEventSink quiet;
    Log aside(unheard, quiet);
    if (!SqlitePreferenceStore::Read(file, aside, error)) return nullptr;
    std::error_code ignored;
    if (!fs::exists(fs::symlink_status(file, ignored)) && !fs::exists(fs::path(file) += "-wal", ignored)) return store;
    Connection db;
    if (const std::optional<StoreProblem> problem = OpenStoreReadOnly(file, kBusyTimeoutMs, &db)) {
        *error = "preferences file " + file.string() + " cannot be read (" + problem->reason + ")";
        return nullptr;
    }
    if (!LoadCounts(db.get(), &store->numbers_) || !LoadDays(db.get(), &store->days_)) {
        *error = "the progress in " + file.string() + " is damaged (a row this app could not have written, or " +
                 sqlite3_errmsg(db.get()) + ")";
        return nullptr;
    }
    return store;
}

// The clock, log and event sink are borrowed. They must outlive the store, since the destructor
// may still ask for the date and log a failed write.
SqliteProgressStore::SqliteProgressStore(fs::path file, Clock& clock, Log& log, EventSink& events)
    : file_(std::move(file)), clock_(&clock), log_(&log), events_(&events)
{
}

SqliteProgressStore::~SqliteProgressStore()
{
    // Runs while db_ is still open, as members are destroyed after this body. Less than a whole
    // second is dropped.
    if (unsavedSeconds_ >= 1) SavePlayTime();
}

void SqliteProgressStore::Connect()
{
    const std::string name = file_.string();
    const std::string memoryOnly = "; progress will last for this run only";
    std::error_code error;
    if (file_.has_parent_path() && !fs::create_directories(file_.parent_path(), error) && error) {
        log_->Write("cannot create the folder for progress file " + name + " (" + error.message() + ")" + memoryOnly);
        return;
    }
    auto db = std::make_unique<Database>();
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db->connection.reset(raw);
    if (opened != SQLITE_OK) {
        log_->Write("cannot open progress file " + name + " (" + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened)) +
                    ")" + memoryOnly);
        return;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Tables under the progress names that are not exactly the app's are another program's: the
    // file is left as it is, before anything is written to it.
    if (const std::optional<std::string> foreign = ForeignProgressObject(raw)) {
        log_->Write("progress file " + name + " holds another program's data (" + *foreign + "); left it untouched" +
                    memoryOnly);
        return;
    }
    // WAL with a full sync on each commit: a count is on disk once the call returns.
    if (Exec(raw, "PRAGMA journal_mode = WAL") != SQLITE_OK || Exec(raw, "PRAGMA synchronous = FULL") != SQLITE_OK) {
        log_->Write("cannot open progress file " + name + " (" + sqlite3_errmsg(raw) + ")" + memoryOnly);
        return;
    }

    // A table of the app's shape with rows the app could not have written is kept under another
    // name, and counting starts afresh; a table that passes its checks is kept whatever the other holds.
    for (const char* table : {"progress", "progress_days"}) {
        const bool ours = std::string(table) == "progress" ? LoadCounts(raw, &numbers_) : LoadDays(raw, &days_);
        if (ours) continue;
        const std::string aside = std::string(table) + "_damaged_" + UtcStamp();
        if (Exec(raw, std::string("ALTER TABLE ") + table + " RENAME TO \"" + aside + "\"") != SQLITE_OK) {
            log_->Write("progress table " + std::string(table) + " in " + name + " is damaged and could not be renamed (" +
                        sqlite3_errmsg(raw) + ")" + memoryOnly);
            numbers_ = {};
            days_.clear();
            return;
        }
        log_->Write("progress table " + std::string(table) + " in " + name + " is damaged; renamed it to " + aside +
                    " and started a new one");
        if (std::string(table) == "progress") numbers_ = {};
        else days_.clear();
    }

    int code = SQLITE_OK;
    if (Exec(raw, CreateIfMissing(kProgressCountsTable)) != SQLITE_OK || Exec(raw, CreateIfMissing(kProgressDaysTable)) != SQLITE_OK ||
        !(db->upsertCount = Prepare(raw, kUpsertCount, &code)) || !(db->upsertDay = Prepare(raw, kUpsertDay, &code))) {
        log_->Write("cannot ready progress file " + name + " (" + sqlite3_errmsg(raw) + ")" + memoryOnly);
        return;
    }
    db_ = std::move(db);
}

void SqliteProgressStore::Heard(int number) { Count(number, ProgressKind::Heard); }

void SqliteProgressStore::Answered(int number, bool right)
{
    if (!InRange(number)) return;
    const auto at = static_cast<std::size_t>(number - 1);
    // Asked and found in one commit: one wait for the disk, not two.
    const bool batch = db_ && (!open_[at] && right) && Exec(db_->connection.get(), "BEGIN") == SQLITE_OK;
    // Only the first answer to a question counts as asked. Wrong, wrong, right gives Asked 1 on
    // the first, nothing on the second and AfterMiss 1 on the third.
    if (!open_[at]) {
        open_[at] = true;
        missed_[at] = false;
        Count(number, ProgressKind::Asked);
    }
    // The question stays open after a wrong answer. No transaction is left hanging by this return,
    // because a batch is begun only for a right answer.
    if (!right) {
        missed_[at] = true;
        return;
    }
    Count(number, missed_[at] ? ProgressKind::AfterMiss : ProgressKind::FirstTry);
    // Closing the question makes the next answer for this number start a new one, with a new
    // Asked.
    open_[at] = false;
    missed_[at] = false;
    // The failure is logged before the rollback, since sqlite3_errmsg tells of the latest call on
    // the connection. The counts in memory are not rolled back.
    if (batch && Exec(db_->connection.get(), "COMMIT") != SQLITE_OK) {
        WriteFailed();
        Exec(db_->connection.get(), "ROLLBACK");
    }
}

void SqliteProgressStore::Traced(int number) { Count(number, ProgressKind::Traced); }

void SqliteProgressStore::EndQuestions()
{
    open_ = {};
    missed_ = {};
}

void SqliteProgressStore::AddPlayTime(double seconds, bool touching)
{
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return;
    seconds = std::min(seconds, kLongestFrame);
    // An app left open with nobody at it is not play.
    sinceTouch_ = touching ? 0 : sinceTouch_ + seconds;
    // The current frame is already included. With untouched frames of one second, the 60th still
    // counts and the 61st does not.
    if (sinceTouch_ > kIdleAfter) return;
    unsavedSeconds_ += seconds;
    if (unsavedSeconds_ >= kSavePlayTimeEvery) SavePlayTime();
}

NumberProgress SqliteProgressStore::Number(int number) const
{
    return InRange(number) ? numbers_[static_cast<std::size_t>(number - 1)] : NumberProgress{};
}

std::map<std::string, int> SqliteProgressStore::DaysPlayed() const
{
    std::map<std::string, int> days = days_;
    const int unsaved = int(std::floor(unsavedSeconds_));
    // A day kept at the largest count the file takes stays there, as a save would keep it.
    if (unsaved > 0) {
        int& today = days[DayName(0)];
        today = today > INT32_MAX - unsaved ? INT32_MAX : today + unsaved;
    }
    return days;
}

std::string SqliteProgressStore::DayName(int daysAgo) const
{
    const CivilTime day = CivilFromTicks(Clock::AddDays(clock_->LocalNowTicks(), -daysAgo));
    // Ten characters and the terminator fit for a four-digit year. The zero padding makes the text
    // order of the days map the order of the dates.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
    return text;
}

void SqliteProgressStore::Clear()
{
    // Open questions and unsaved play time go too. Otherwise a later answer could finish a
    // question whose Asked was erased, or old seconds could reappear with the next save.
    numbers_ = {};
    missed_ = {};
    open_ = {};
    days_.clear();
    unsavedSeconds_ = 0;
    if (db_ && Exec(db_->connection.get(), "DELETE FROM progress; DELETE FROM progress_days") != SQLITE_OK) WriteFailed();
}

void SqliteProgressStore::Count(int number, ProgressKind kind)
{
    if (!InRange(number)) return;
    int& count = numbers_[static_cast<std::size_t>(number - 1)].counts[static_cast<std::size_t>(kind)];
    if (count < INT32_MAX) ++count;
    if (db_ && !WriteCount(number, kind, count)) WriteFailed();
    events_->Emit("progress", {{"number", number}, {"kind", ProgressKindName(kind)}});
}

void SqliteProgressStore::SavePlayTime()
{
    const int whole = int(std::floor(unsavedSeconds_));
    if (whole <= 0) return;
    unsavedSeconds_ -= whole;
    const std::string today = DayName(0);
    int& seconds = days_[today];
    seconds = seconds > INT32_MAX - whole ? INT32_MAX : seconds + whole;
    if (db_ && !WriteDay(today, seconds)) WriteFailed();
}

bool SqliteProgressStore::WriteCount(int number, ProgressKind kind, int count)
{
    sqlite3_stmt* upsert = db_->upsertCount.get();
    sqlite3_bind_int(upsert, 1, number);
    sqlite3_bind_text(upsert, 2, ProgressKindName(kind), -1, SQLITE_STATIC);
    sqlite3_bind_int(upsert, 3, count);
    const bool done = sqlite3_step(upsert) == SQLITE_DONE;
    sqlite3_reset(upsert);
    return done;
}

bool SqliteProgressStore::WriteDay(const std::string& day, int seconds)
{
    sqlite3_stmt* upsert = db_->upsertDay.get();
    sqlite3_bind_text(upsert, 1, day.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert, 2, seconds);
    const bool done = sqlite3_step(upsert) == SQLITE_DONE;
    sqlite3_reset(upsert);
    return done;
}

// Needs a non-null db_, since the message is read from its connection; callers reach it only after
// checking that.
void SqliteProgressStore::WriteFailed()
{
    // Later writes are still tried (the disk may free up); the failure is told once.
    if (writeFailureLogged_) return;
    writeFailureLogged_ = true;
    log_->Write("cannot save progress to " + file_.string() + " (" + sqlite3_errmsg(db_->connection.get()) +
                "); unsaved counts last for this run only");
}

}  // namespace tt
