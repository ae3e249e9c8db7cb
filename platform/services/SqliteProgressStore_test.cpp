// The progress tables: how answers are counted, what survives a restart, kill -9 and a foreign table.
#include "platform/services/SqliteProgressStore.h"

#include "platform/services/RecordingEventSink.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/services/TempDir.h"
#include "platform/services/VirtualClock.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tt {
namespace {

namespace fs = std::filesystem;

// Runs SQL over its own connection, so rows reach the file without passing the store's checks. An
// ASSERT here returns from this helper only: if the open fails, the test is marked failed but the
// caller carries on.
void RunSql(const fs::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    // SQLite allocates the error text, so it must be released with sqlite3_free, which accepts
    // null when there was no error.
    sqlite3_free(message);
    sqlite3_close(db);
}

// Members are built from top to bottom: the file path needs the directory, and the log needs its
// stream and the event sink. A store is handed the clock, log and sink by reference, so it must
// not outlive the fixture.
class SqliteProgressStoreTest : public testing::Test {
protected:
    TempDir dir;
    fs::path file = dir / "prefs.sqlite3";
    RecordingEventSink events;
    std::ostringstream logText;
    Log log{logText, events};
    // 2024-01-01 12:00 UTC.
    VirtualClock clock{638396640000000000 + 12 * 3600 * kTicksPerSecond};

    // Each call makes a separate store that loads from the file, so a second call while another
    // store is alive shows what was really written.
    std::unique_ptr<SqliteProgressStore> Open() { return SqliteProgressStore::Open(file, clock, log, events); }
};

// Each line: the answers given to one question for number 7, and what it counts.
TEST_F(SqliteProgressStoreTest, AnswersCountAskedAndHowTheNumberWasFound)
{
    struct Case {
        std::vector<bool> answers;
        int asked, firstTry, afterMiss;
    };
    // A right answer closes the question, and the next answer opens a new one. So wrong, right,
    // right is two questions: the first found after a miss, the second at the first try. Repeated
    // wrong answers still count as one question asked.
    const Case cases[] = {
        {{true}, 1, 1, 0},
        {{false, true}, 1, 0, 1},
        {{false, false, false, true}, 1, 0, 1},
        {{false}, 1, 0, 0},
        {{true, true}, 2, 2, 0},  // two questions, both found at once
        {{false, true, true}, 2, 1, 1},
    };
    for (const Case& c : cases) {
        fs::remove(file);
        auto store = Open();
        for (bool right : c.answers) store->Answered(7, right);
        const NumberProgress seven = store->Number(7);
        std::string shown;
        for (bool right : c.answers) shown += right ? "right " : "wrong ";
        EXPECT_EQ(seven[ProgressKind::Asked], c.asked) << shown;
        EXPECT_EQ(seven[ProgressKind::FirstTry], c.firstTry) << shown;
        EXPECT_EQ(seven[ProgressKind::AfterMiss], c.afterMiss) << shown;
        EXPECT_EQ(store->Number(8)[ProgressKind::Asked], 0) << "another number was counted";
    }
}

TEST_F(SqliteProgressStoreTest, CountsSurviveARestartBesideThePreferences)
{
    auto prefs = SqlitePreferenceStore::Open(file, log, events);
    {
        auto store = Open();
        store->Heard(3);
        store->Heard(3);
        store->Traced(20);
        store->Answered(1, false);
        store->Answered(1, true);
        store->Heard(0);  // not a number of the app: ignored
        store->Heard(21);
        // The extra half second keeps the total at about 40.5, so rounding in the sum of frames
        // cannot pull the whole seconds down to 39.
        store->AddPlayTime(0.5, true);
        // 2400 frames of 1/60 s make 40 s, with a touch every 600 frames (10 s), well inside the
        // minute after which idle time stops counting. The last part is saved when the store is
        // destroyed at the end of this block.
        for (int frame = 0; frame < 60 * 40; ++frame) store->AddPlayTime(1.0 / 60, frame % 600 == 0);
        prefs->SetInt("MusicPref", 0);
    }
    auto again = Open();
    EXPECT_EQ(again->Number(3)[ProgressKind::Heard], 2);
    EXPECT_EQ(again->Number(20)[ProgressKind::Traced], 1);
    EXPECT_EQ(again->Number(1)[ProgressKind::AfterMiss], 1);
    EXPECT_EQ(again->DaysPlayed(), (std::map<std::string, int>{{"2024-01-01", 40}}));
    prefs.reset();
    EXPECT_EQ(SqlitePreferenceStore::Open(file, log, events)->GetInt("MusicPref", 1), 0) << "the preferences were lost";
    EXPECT_EQ(logText.str(), "");
    const auto progress = events.Named("progress");
    // Two heard, one traced, one asked and one after_miss; the ignored numbers 0 and 21 emit
    // nothing.
    ASSERT_EQ(progress.size(), 5u);
    EXPECT_EQ(progress[0], (nlohmann::json{{"number", 3}, {"kind", "heard"}}));
    EXPECT_EQ(progress[4], (nlohmann::json{{"number", 1}, {"kind", "after_miss"}}));

    again->Clear();
    EXPECT_EQ(Open()->Number(3)[ProgressKind::Heard], 0) << "Start again did not clear the file";
    EXPECT_TRUE(Open()->DaysPlayed().empty());
}

TEST_F(SqliteProgressStoreTest, PlayTimeLandsOnTheLocalDayAndLongFramesAndIdleTimeAreNotPlay)
{
    auto store = Open();
    store->AddPlayTime(3600, true);  // the machine asleep: one second at most
    store->AddPlayTime(std::nan(""), false);
    store->AddPlayTime(-5, false);
    EXPECT_EQ(store->DaysPlayed(), (std::map<std::string, int>{{"2024-01-01", 1}}));
    // Nobody at the app: a minute after the last touch, the time stops counting.
    // (Whole seconds are shown, so a sum of frames a hair under a second reads one lower.)
    for (int frame = 0; frame < 60 * 300; ++frame) store->AddPlayTime(1.0 / 60, false);
    EXPECT_NEAR(store->DaysPlayed()["2024-01-01"], 61, 1);
    // A touch restarts the idle count, so the ten seconds that follow are play again: 61 + 10 =
    // 71.
    store->AddPlayTime(1.0 / 60, true);
    for (int frame = 0; frame < 60 * 10; ++frame) store->AddPlayTime(1.0 / 60, false);
    EXPECT_NEAR(store->DaysPlayed()["2024-01-01"], 71, 1);
    clock.Advance(86400);
    EXPECT_EQ(store->DayName(0), "2024-01-02");
    EXPECT_EQ(store->DayName(1), "2024-01-01");
}

// A progress table of the app's shape holding rows the app could not have written is renamed, said
// once, and counting starts afresh; the other table and the preferences in the same file are kept.
TEST_F(SqliteProgressStoreTest, ATableOfTheAppsShapeWithRowsItCouldNotHaveWrittenIsRenamed)
{
    // The last value is 2 to the power 32, which would become 0 if cut to 32 bits, so the range
    // must be checked before narrowing. The day rows use REPLACE because play time has already
    // stored a row for that date.
    const char* damaged[] = {
        "INSERT INTO progress VALUES ('x', 'heard', 1)",
        "INSERT INTO progress VALUES (99, 'heard', 1)",
        "INSERT INTO progress VALUES (2, 'eaten', 1)",
        "INSERT INTO progress VALUES (2, 'heard', -4)",
        "REPLACE INTO progress_days VALUES ('2024-01-01', 'long')",
        "REPLACE INTO progress_days VALUES ('2024-01-01', 4294967296)",
    };
    for (const char* sql : damaged) {
        fs::remove(file);
        logText.str("");
        SqlitePreferenceStore::Open(file, log, events)->SetInt("kept", 5);
        {
            // This store must be closed before the damage is done, since its destructor saves the
            // remaining play time.
            auto store = Open();
            store->Traced(4);
            store->AddPlayTime(0.5, true);
            for (int frame = 0; frame < 60 * 40; ++frame) store->AddPlayTime(1.0 / 60, frame % 600 == 0);
        }
        RunSql(file, sql);
        // Drops anything logged so far, so the line count below covers only the open that meets
        // the damaged row.
        logText.str("");
        auto store = Open();
        const std::string said = logText.str();
        EXPECT_NE(said.find("damaged; renamed it to progress"), std::string::npos) << sql << "\n" << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << sql << "\n" << said;
        // Only the table named in the statement is damaged. With a bad day row, the trace of 4
        // stays and the days are empty; with a bad count row it is the other way round.
        const bool countsDamaged = std::string(sql).find("progress_days") == std::string::npos;
        EXPECT_EQ(store->Number(4)[ProgressKind::Traced], countsDamaged ? 0 : 1) << sql;
        EXPECT_EQ(store->DaysPlayed().empty(), !countsDamaged) << sql << ": the table that passed its checks went with the damaged one";
        store->Heard(2);
        EXPECT_EQ(Open()->Number(2)[ProgressKind::Heard], 1) << sql;
        EXPECT_EQ(SqlitePreferenceStore::Open(file, log, events)->GetInt("kept"), 5) << sql;
    }
}

TEST_F(SqliteProgressStoreTest, AnUnusableFileKeepsProgressInMemory)
{
    fs::create_directories(file);  // a folder where the file should be
    auto store = Open();
    store->Answered(4, true);
    EXPECT_EQ(store->Number(4)[ProgressKind::FirstTry], 1);
    EXPECT_NE(logText.str().find("progress will last for this run only"), std::string::npos) << logText.str();
}

// The count written just before kill -9 is on disk.
TEST_F(SqliteProgressStoreTest, TheAnswerBeforeKillNineIsKept)
{
    int ack[2];
    ASSERT_EQ(pipe(ack), 0);
    // The child reports over the pipe once both answers have returned, so the kill cannot come
    // before the writes it is meant to follow.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ack[0]);
        std::ostringstream ignored;
        NullEventSink quiet;
        Log childLog(ignored, quiet);
        auto store = SqliteProgressStore::Open(file, clock, childLog, quiet);
        store->Answered(9, false);
        store->Answered(9, true);
        const char done = 1;
        if (write(ack[1], &done, 1) != 1) _exit(1);
        // Keeps the store open until the signal arrives. SIGKILL runs no destructors, so only what
        // was already committed can be found afterwards.
        pause();
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 and the
    // test fails instead of hanging.
    close(ack[1]);
    char done = 0;
    ASSERT_EQ(read(ack[0], &done, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is gone, and its file locks with it, before the file is opened again.
    waitpid(child, &status, 0);
    close(ack[0]);
    const NumberProgress nine = Open()->Number(9);
    EXPECT_EQ(nine[ProgressKind::Asked], 1);
    EXPECT_EQ(nine[ProgressKind::AfterMiss], 1);
}

}  // namespace
}  // namespace tt
