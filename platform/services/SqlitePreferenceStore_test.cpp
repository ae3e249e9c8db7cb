// The preference file: values kept across launches, damaged or unusable files, failed writes, kill -9.
#include "platform/services/SqlitePreferenceStore.h"

#include "platform/services/RecordingEventSink.h"
#include "platform/services/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tt {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Runs SQL on a file directly, as another program (or an older version of the app) would.
void RunSql(const fs::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

std::string IntegrityCheck(const fs::path& file)
{
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

std::vector<fs::path> DamagedCopies(const fs::path& file)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(file.filename().string() + ".damaged-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm"))
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

class SqlitePreferenceStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<PreferenceStore> Open() { return SqlitePreferenceStore::Open(file, log, events); }

    // The lines logged since the last call.
    std::vector<std::string> TakeLogLines()
    {
        std::vector<std::string> lines;
        std::istringstream in(logText.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        logText.str("");
        return lines;
    }

    TempDir dir;
    fs::path file = dir.Path() / "data" / "tumbletally" / "prefs.sqlite3";
    std::ostringstream logText;
    RecordingEventSink events;
    Log log{logText, events};
};

TEST_F(SqlitePreferenceStoreTest, ValuesAndTheirTypesSurviveReopening)
{
    const std::map<std::string, PrefValue> values = {
        {"volume", 7},
        {"zero", 0},
        {"lowest", std::numeric_limits<std::int32_t>::min()},
        {"highest", std::numeric_limits<std::int32_t>::max()},
        {"name", std::string("Ada")},
        {"empty", std::string()},
        {"digits", std::string("42")},  // text that looks like a number stays text
        {"accents", std::string("Zo\xc3\xab \xf0\x9f\xa6\x8a")},
        {"with\0nul", std::string("a\0b", 3)},
        {"key'); DROP TABLE prefs; --", std::string("'; DELETE FROM prefs; --")},
    };
    {
        auto store = Open();
        for (const auto& [key, value] : values) {
            if (const auto* number = std::get_if<std::int32_t>(&value))
                store->SetInt(key, *number);
            else
                store->SetString(key, std::get<std::string>(value));
        }
        EXPECT_EQ(store->All(), values);
    }
    auto reopened = Open();
    EXPECT_EQ(reopened->All(), values);
    EXPECT_EQ(reopened->GetInt("lowest"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(reopened->GetString("digits"), "42");
    EXPECT_EQ(reopened->GetInt("digits", -1), -1);
    EXPECT_EQ(TakeLogLines(), std::vector<std::string>{});

    // Every write was announced with its own type.
    const auto prefs = events.Named("pref");
    ASSERT_EQ(prefs.size(), values.size());
    for (const auto& event : prefs) {
        const PrefValue& value = values.at(event["key"].get<std::string>());
        EXPECT_EQ(event["value"].is_number_integer(), std::holds_alternative<std::int32_t>(value)) << event.dump();
    }
}

TEST_F(SqlitePreferenceStoreTest, AbsentOrOtherTypedKeysReadAsFallbacks)
{
    {
        auto store = Open();
        store->SetInt("count", 3);
        store->SetString("word", "three");
        store->SetString("changes", "text first");
        store->SetInt("changes", 5);
    }
    auto store = Open();
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetInt("missing", 9), 9);
    EXPECT_EQ(store->GetString("missing"), "");
    EXPECT_TRUE(store->HasKey("word"));
    EXPECT_EQ(store->GetInt("word", 9), 9);
    EXPECT_EQ(store->GetString("count"), "");
    EXPECT_EQ(store->GetInt("changes"), 5);
    EXPECT_EQ(store->GetString("changes"), "");
}

// A file that is not a usable store of ours is moved aside untouched and a new store started.
TEST_F(SqlitePreferenceStoreTest, ADamagedFileIsSetAsideAndANewOneStarted)
{
    struct Damage {
        const char* what;
        void (*make)(const fs::path& file);
    };
    const std::vector<Damage> damages = {
        {"garbage bytes",
         [](const fs::path& path) {
             std::string bytes;
             for (int i = 0; i < 5000; ++i) bytes += char(i * 7 % 251);
             WriteBytes(path, bytes);
             WriteBytes(fs::path(path) += "-wal", "stray log bytes");
         }},
        {"a foreign prefs table", [](const fs::path& path) { RunSql(path, "CREATE TABLE prefs (name TEXT, v INT)"); }},
        {"a file of one byte", [](const fs::path& path) { WriteBytes(path, "x"); }},
        {"a prefs table with no unique key, in rollback mode",
         [](const fs::path& path) { RunSql(path, "CREATE TABLE prefs (key TEXT, value); INSERT INTO prefs VALUES ('k', 1)"); }},
        {"a view named prefs", [](const fs::path& path) { RunSql(path, "CREATE VIEW prefs AS SELECT 1 AS key, 2 AS value"); }},
        {"a sound header over garbage pages",
         [](const fs::path& path) {
             RunSql(path, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES ('k', 1)");
             std::string bytes = ReadBytes(path);
             for (std::size_t i = 100; i < bytes.size(); ++i) bytes[i] = char(0xa5 ^ i);
             WriteBytes(path, bytes);
         }},
    };
    fs::create_directories(file.parent_path());
    std::map<fs::path, std::string> copies;  // every copy set aside so far, and its bytes
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fs::path(file) += suffix);
        damage.make(file);
        const std::string bytes = ReadBytes(file);
        {
            auto store = Open();
            const auto lines = TakeLogLines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("damaged"), std::string::npos) << lines[0];
            EXPECT_TRUE(store->All().empty());
            store->SetInt("fresh", 1);
        }
        EXPECT_EQ(Open()->GetInt("fresh"), 1);
        EXPECT_EQ(TakeLogLines(), std::vector<std::string>{});

        // One new copy with the damaged bytes; the earlier ones, made within the same
        // second or so and named -1, -2..., are untouched.
        std::vector<fs::path> added;
        for (const fs::path& copy : DamagedCopies(file)) {
            if (!copies.count(copy))
                added.push_back(copy);
            else
                EXPECT_EQ(ReadBytes(copy), copies[copy]) << copy;
        }
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(ReadBytes(added[0]), bytes);
        EXPECT_TRUE(std::regex_match(added[0].filename().string(),
                                     std::regex(R"(prefs\.sqlite3\.damaged-\d{8}T\d{6}(-\d+)?)")))
            << added[0];
        copies[added[0]] = bytes;
        if (copies.size() == 1) {
            // The stray write-ahead log went with its file, keeping the pair together.
            EXPECT_EQ(ReadBytes(fs::path(added[0]) += "-wal"), "stray log bytes");
        }
    }
}

// Where no file can be kept the store still works, for this run, and says so once.
TEST_F(SqlitePreferenceStoreTest, AnUnwritablePlaceLeavesTheStoreInMemory)
{
    WriteBytes(dir.Path() / "plain-file", "not a folder");
    const std::vector<fs::path> places = {
        dir.Path() / "plain-file" / "tumbletally" / "prefs.sqlite3",  // its folder cannot exist
        "/proc/prefs.sqlite3",                                       // a folder nobody may write, even root
        "/proc/tumbletally/prefs.sqlite3",
    };
    for (const fs::path& place : places) {
        SCOPED_TRACE(place.string());
        {
            auto store = SqlitePreferenceStore::Open(place, log, events);
            store->SetInt("round", 2);
            store->SetString("name", "Ada");
            EXPECT_EQ(store->GetInt("round"), 2);
            EXPECT_EQ(store->GetString("name"), "Ada");
            const auto lines = TakeLogLines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(place.string()), std::string::npos) << lines[0];
        }
        EXPECT_FALSE(fs::exists(place));
        EXPECT_TRUE(SqlitePreferenceStore::Open(place, log, events)->All().empty());
        TakeLogLines();
    }
}

// Writes that stop reaching the disk (here: a file size limit, as on a full disk) are told
// once, the values stay readable for the run, and the file keeps what was saved before.
TEST_F(SqlitePreferenceStoreTest, FailingWritesAreLoggedOnceAndKeptInMemory)
{
    const fs::path logFile = dir.Path() / "child.log";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ofstream childLog(logFile);
        NullEventSink quiet;
        Log childLogger(childLog, quiet);
        auto store = SqlitePreferenceStore::Open(file, childLogger, quiet);
        store->SetInt("before", 1);
        // No file may grow past its current size from here on.
        std::signal(SIGXFSZ, SIG_IGN);
        const auto walSize = fs::file_size(fs::path(file) += "-wal");
        const rlimit limit{rlim_t(walSize), rlim_t(walSize)};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool readable = true;
        for (int i = 0; i < 5; ++i) {
            store->SetString("during" + std::to_string(i), std::string(3000, char('a' + i)));
            readable = readable && store->GetString("during" + std::to_string(i)) == std::string(3000, char('a' + i));
        }
        _exit(readable ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "values were not kept in memory";

    std::istringstream childLines(ReadBytes(logFile));
    std::vector<std::string> lines;
    for (std::string line; std::getline(childLines, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << ReadBytes(logFile);
    EXPECT_NE(lines[0].find("cannot save"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];

    auto store = Open();
    EXPECT_EQ(store->All(), (std::map<std::string, PrefValue>{{"before", 1}}));
    EXPECT_EQ(IntegrityCheck(file), "ok");
}

// A child writes numbered values and acknowledges each through a pipe once SetInt returns;
// it is killed at a random moment. Every acknowledged value must be in the file.
TEST_F(SqlitePreferenceStoreTest, AcknowledgedWritesSurviveKillNine)
{
    std::mt19937 random(std::random_device{}());
    int runsWithWrites = 0;
    for (int run = 0; run < 20; ++run) {
        int ack[2];
        ASSERT_EQ(pipe(ack), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ack[0]);
            std::ostringstream ignored;
            NullEventSink quiet;
            Log childLog(ignored, quiet);
            auto store = SqlitePreferenceStore::Open(file, childLog, quiet);
            for (std::int32_t i = 1; i < 1'000'000; ++i) {
                store->SetInt("value" + std::to_string(i), i);
                store->SetInt("last", i);
                if (write(ack[1], &i, sizeof i) != sizeof i) _exit(1);
            }
            _exit(0);
        }
        close(ack[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2'000, 60'000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        std::int32_t acknowledged = 0;
        for (std::int32_t index = 0; read(ack[0], &index, sizeof index) == sizeof index;) acknowledged = index;
        close(ack[0]);

        SCOPED_TRACE("run " + std::to_string(run) + ", acknowledged " + std::to_string(acknowledged));
        auto store = Open();
        const std::int32_t last = store->GetInt("last");
        EXPECT_GE(last, acknowledged);
        for (std::int32_t i = 1; i <= last; ++i) ASSERT_EQ(store->GetInt("value" + std::to_string(i)), i);
        store.reset();
        EXPECT_EQ(IntegrityCheck(file), "ok");
        EXPECT_TRUE(DamagedCopies(file).empty());
        EXPECT_EQ(TakeLogLines(), std::vector<std::string>{});
        runsWithWrites += acknowledged > 0;
        fs::remove_all(file.parent_path());  // each run starts from an empty store
    }
    EXPECT_GT(runsWithWrites, 0) << "the child was always killed before its first write";
}

// The files of a folder with the size and a hash of their bytes, to show that nothing in it
// changed. A -shm file is SQLite's shared index of a log, which any reader may rebuild: only
// its presence counts.
std::map<std::string, std::string> FolderBytes(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file()) {
            files[name] = "(folder)";
        } else if (name.ends_with("-shm")) {
            files[name] = "(index)";
        } else {
            const std::string bytes = ReadBytes(entry.path());
            files[name] = std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
        }
    }
    return files;
}

// Another program's database at the store's path is neither taken over nor moved: the run
// keeps its values in memory and says so once.
TEST_F(SqlitePreferenceStoreTest, AnotherProgramsDatabaseIsLeftUntouched)
{
    const std::vector<std::pair<const char*, const char*>> databases = {
        {"notes only", "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES (1, 'hi')"},
        {"notes beside a prefs table like ours",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL); CREATE TABLE notes (body TEXT)"},
        {"an index of its own", "CREATE TABLE t (a); CREATE INDEX t_a ON t (a)"},
    };
    fs::create_directories(file.parent_path());
    for (const auto& [what, sql] : databases) {
        SCOPED_TRACE(what);
        fs::remove_all(file.parent_path());
        fs::create_directories(file.parent_path());
        RunSql(file, sql);
        const auto before = FolderBytes(file.parent_path());
        {
            auto store = Open();
            store->SetInt("MusicPref", 0);
            EXPECT_EQ(store->GetInt("MusicPref", 7), 0);
            const auto lines = TakeLogLines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("another program"), std::string::npos) << lines[0];
        }
        EXPECT_EQ(FolderBytes(file.parent_path()), before) << "the other program's file was changed or moved";
    }
}

// Rows whose key or value is not valid text, or of a type the app does not write (bytes, a real
// number, a number past 32 bits, a key that is a number), read as absent, logged once, and the
// rest is read: one damaged row costs that row, not the file.
TEST_F(SqlitePreferenceStoreTest, ValuesThatAreNotTextOrOfAnotherTypeReadAsAbsent)
{
    fs::create_directories(file.parent_path());
    RunSql(file,
           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
           "INSERT INTO prefs VALUES ('MusicPref', 1), ('lastReviewTime', CAST(x'2d38ff' AS TEXT)),"
           "(CAST(x'c0af' AS TEXT), 3), (CAST(x'eda080' AS TEXT), 'surrogate'), ('k', x'00ff'), ('r', 1.5),"
           "('wide', 4294967296), (x'6b6b', 1)");
    const std::map<std::string, PrefValue> good = {{"MusicPref", 1}};
    {
        auto store = Open();
        EXPECT_EQ(store->All(), good);
        EXPECT_FALSE(store->HasKey("lastReviewTime"));
        const auto lines = TakeLogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("7 values"), std::string::npos) << lines[0];
        EXPECT_TRUE(DamagedCopies(file).empty()) << "the file was set aside for its damaged rows";
        // A value written anew replaces the bad one.
        store->SetString("lastReviewTime", "-8584975396854775808");
    }
    std::string error;
    const auto read = SqlitePreferenceStore::Read(file, log, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->size(), 2u);
    EXPECT_EQ(TakeLogLines().size(), 1u);
}

// Reading for --print-prefs makes, moves and changes nothing, and a store it cannot read is an error.
TEST_F(SqlitePreferenceStoreTest, ReadingChangesNothingOnDisk)
{
    {
        auto store = Open();
        store->SetInt("MusicPref", 1);
        store->SetString("lastReviewTime", "-1");
    }
    TakeLogLines();
    const fs::path folder = file.parent_path();
    struct Case {
        const char* what;
        std::function<void()> make;
        bool readable;
        std::size_t values;
    };
    const std::vector<Case> cases = {
        {"a store of the app", [] {}, true, 2},
        {"a store the app was killed over, with its log",
         [&] {
             RunSql(file, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                          "INSERT INTO prefs VALUES ('SessionCount', 4)");
             // A copy of the log as a kill -9 leaves it: the next reader must fold it in.
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0; INSERT INTO prefs VALUES ('LaunchCount', 2)", nullptr,
                          nullptr, nullptr);
             const std::string wal = ReadBytes(fs::path(file) += "-wal");
             const std::string shm = ReadBytes(fs::path(file) += "-shm");
             sqlite3_close(db);
             WriteBytes(fs::path(file) += "-wal", wal);
             WriteBytes(fs::path(file) += "-shm", shm);
         },
         true, 4},
        // Found by the fuzzer: a header whose read version alone says WAL.
        {"a store whose header says WAL in its read version only",
         [&] {
             fs::remove(fs::path(file) += "-wal");
             fs::remove(fs::path(file) += "-shm");
             std::string bytes = ReadBytes(file);
             bytes[18] = 1;
             bytes[19] = 2;
             WriteBytes(file, bytes);
         },
         true, 4},
        {"no store yet", [&] { fs::remove_all(folder); }, true, 0},
        {"garbage", [&] { fs::create_directories(folder); WriteBytes(file, std::string(3000, '\x5a')); }, false, 0},
        {"one byte", [&] { WriteBytes(file, "x"); }, false, 0},
        {"another program's database",
         [&] { fs::remove(file); RunSql(file, "CREATE TABLE notes (body TEXT)"); }, false, 0},
        {"a folder", [&] { fs::remove(file); fs::create_directories(file); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const bool folderThere = fs::exists(folder);
        const auto before = FolderBytes(folder);
        std::string error;
        const auto values = SqlitePreferenceStore::Read(file, log, &error);
        EXPECT_EQ(values.has_value(), c.readable) << error;
        if (values) {
            EXPECT_EQ(values->size(), c.values);
        } else {
            EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        }
        EXPECT_EQ(fs::exists(folder), folderThere);
        EXPECT_EQ(FolderBytes(folder), before) << "reading changed the folder";
        TakeLogLines();
    }

    // A store locked by a writer that keeps it (rollback mode, an exclusive transaction) is an error too.
    fs::remove_all(folder);
    fs::create_directories(folder);
    RunSql(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; INSERT INTO prefs VALUES ('k', 1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::string error;
    EXPECT_FALSE(SqlitePreferenceStore::Read(file, log, &error).has_value()) << "a locked store read as empty";
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    sqlite3_close(holder);
}

// A store whose folder this user may not write is still read; changes last for the run.
TEST_F(SqlitePreferenceStoreTest, AStoreInAFolderThatCannotBeWrittenIsStillRead)
{
    {
        auto store = Open();
        store->SetInt("WelcomeParents", 1);
    }
    TakeLogLines();
    // Root may write anywhere: the child gives up root for the nobody user.
    fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    for (const fs::path& folder : {file.parent_path(), file.parent_path().parent_path()})
        fs::permissions(folder, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    fs::create_directories(dir.Path() / "logs");
    fs::permissions(dir.Path() / "logs", fs::perms::all);
    const auto before = FolderBytes(file.parent_path());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        std::ofstream childLog(dir.Path() / "logs" / "child.log");
        NullEventSink quiet;
        Log childLogger(childLog, quiet);
        auto store = SqlitePreferenceStore::Open(file, childLogger, quiet);
        const bool read = store->GetInt("WelcomeParents") == 1;
        store->SetInt("MusicPref", 0);
        _exit(read && store->GetInt("MusicPref", 5) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the readable store was ignored (the welcome panel would show again)";
    std::istringstream lines(ReadBytes(dir.Path() / "logs" / "child.log"));
    std::vector<std::string> logged;
    for (std::string line; std::getline(lines, line);) logged.push_back(line);
    ASSERT_EQ(logged.size(), 1u) << ReadBytes(dir.Path() / "logs" / "child.log");
    EXPECT_NE(logged[0].find("read its values"), std::string::npos) << logged[0];
    EXPECT_EQ(FolderBytes(file.parent_path()), before);
}

// Two copies of the app on one store: the first one keeps it; the second reads it, keeps its
// own changes in memory, and says so. No launch the first one counts is lost.
TEST_F(SqlitePreferenceStoreTest, ASecondCopyOfTheAppReadsTheStoreAndSaysSo)
{
    auto first = Open();
    first->SetInt("SessionCount", 1);
    EXPECT_TRUE(TakeLogLines().empty());
    {
        auto second = Open();
        EXPECT_EQ(second->GetInt("SessionCount"), 1);
        const auto lines = TakeLogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("another copy"), std::string::npos) << lines[0];
        second->SetInt("SessionCount", 2);
        first->SetInt("SessionCount", 2);
        first->SetInt("SessionCount", 3);
        second->SetInt("SessionCount", 3);  // an old count written back would lose a launch
    }
    first.reset();
    EXPECT_EQ(Open()->GetInt("SessionCount"), 3);
    EXPECT_TRUE(TakeLogLines().empty());
}

// While another process holds the file's write lock, a write neither waits for it nor is
// lost: it is queued, and the queue reaches the file in order once the lock is free.
TEST_F(SqlitePreferenceStoreTest, AWriteDoesNotWaitForAnotherProcesssLock)
{
    auto store = Open();
    store->SetInt("MusicPref", 1);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= 20; ++i) store->SetInt("MusicPref", i % 2);
    store->SetString("lastReviewTime", "-2");
    store->SetInt("SessionCount", 9);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lock's own wait is two seconds a write; a frame must not come near one.
    EXPECT_LT(waited, std::chrono::milliseconds(500)) << "the writes waited for the other process's lock";
    EXPECT_EQ(store->GetInt("SessionCount"), 9);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    store.reset();  // the queue is drained before the store closes
    const std::map<std::string, PrefValue> expected = {
        {"MusicPref", 0}, {"lastReviewTime", std::string("-2")}, {"SessionCount", 9}};
    EXPECT_EQ(Open()->All(), expected);
    EXPECT_TRUE(TakeLogLines().empty());
}

TEST(DefaultPreferencePathTest, UsesTheDataHomeOrFallsBackToHome)
{
    struct Case {
        const char* dataHome;  // null: unset
        const char* home;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"/data/home", "/home/ada", "/data/home/tumbletally/prefs.sqlite3"},
        {nullptr, "/home/ada", "/home/ada/.local/share/tumbletally/prefs.sqlite3"},
        {"", "/home/ada", "/home/ada/.local/share/tumbletally/prefs.sqlite3"},
        {"relative/dir", "/home/ada", "/home/ada/.local/share/tumbletally/prefs.sqlite3"},
        // With no absolute place the store does not land in the current folder.
        {nullptr, nullptr, ""},
        {"relative/dir", "", ""},
        {nullptr, "home-relative", ""},
    };
    const auto save = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto put = [](const char* name, const std::optional<std::string>& value) {
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    };
    const auto savedDataHome = save("XDG_DATA_HOME");
    const auto savedHome = save("HOME");
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.dataHome ? std::optional<std::string>(c.dataHome) : std::nullopt);
        put("HOME", c.home ? std::optional<std::string>(c.home) : std::nullopt);
        EXPECT_EQ(DefaultPreferencePath(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
    }
    put("XDG_DATA_HOME", savedDataHome);
    put("HOME", savedHome);
}

}  // namespace
}  // namespace tt
