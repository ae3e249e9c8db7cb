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
        {"a value of the wrong type",
         [](const fs::path& path) {
             RunSql(path, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES ('k', x'00ff')");
         }},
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
        put("HOME", std::string(c.home));
        EXPECT_EQ(DefaultPreferencePath(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
    }
    put("XDG_DATA_HOME", savedDataHome);
    put("HOME", savedHome);
}

}  // namespace
}  // namespace tt
