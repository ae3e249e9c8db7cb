// Fuzz target: arbitrary bytes as the preference file that holds the progress tables: printed as
// --print-progress prints them, opened beside the preference store, counted in, and added up as the
// grown-ups' page adds them up.
#include "app/ProgressPage.h"
#include "platform/services/EventSink.h"
#include "platform/services/Log.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/services/SqliteProgressStore.h"
#include "platform/services/TempDir.h"
#include "platform/services/VirtualClock.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace tt {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// In memory (/dev/shm, where a sync costs nothing) the fuzzer runs many times faster.
std::filesystem::path FastTemporaryFolder()
{
    std::error_code ignored;
    if (std::filesystem::is_directory("/dev/shm", ignored) && access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
    return std::filesystem::temp_directory_path();
}

struct Fixture {
    std::filesystem::path base = FastTemporaryFolder();
    TempDir dir;
    fs::path folder = dir.Path() / "store";
    fs::path file = folder / "prefs.sqlite3";
    std::ostringstream logText;
    NullEventSink events;
    Log log{logText, events};
    // 2024-01-04 10:00 UTC, in the week the seeds' days lie in.
    VirtualClock clock{638399232000000000};
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

// What the store hands out is what the file may hold, and the page adds it up as it does.
void CheckProgress(const ProgressStore& progress)
{
    std::int64_t week = 0;
    for (int n = 1; n <= kProgressNumbers; ++n) {
        const NumberProgress number = progress.Number(n);
        for (const int count : number.counts) {
            if (count < 0) Fail("a count below nothing was read", std::to_string(count));
        }
        SurenessOf(number);
    }
    for (const auto& [day, seconds] : progress.DaysPlayed()) {
        if (seconds < 0) Fail("a day of less than no play was read", day);
        week += seconds;
    }
    PlayTimeText(week);
}

}  // namespace
}  // namespace tt

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tt;
    Fixture& f = TheFixture();
    fs::remove_all(f.folder);
    fs::create_directories(f.folder);
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::ofstream(f.file, std::ios::binary) << input;

    // Printing only reads, whatever the file holds: nothing changes and nothing is left beside it.
    std::string error;
    if (const auto printed = SqliteProgressStore::Read(f.file, f.clock, f.log, f.events, &error)) {
        CheckProgress(*printed);
    } else if (error.empty()) {
        Fail("printing failed without saying why", std::to_string(size) + " bytes");
    }
    if (ReadBytes(f.file) != input) Fail("printing changed the file", std::to_string(size) + " bytes");
    for (const char* companion : {"-wal", "-shm", "-journal"})
        if (fs::exists(fs::path(f.file) += companion)) Fail("printing left a file behind", companion);

    bool writes = false;
    {
        auto prefs = SqlitePreferenceStore::Open(f.file, f.log, f.events);
        writes = static_cast<SqlitePreferenceStore&>(*prefs).WritesFile();
        auto progress = SqliteProgressStore::OpenBeside(*prefs, f.file, f.clock, f.log, f.events);
        CheckProgress(*progress);
        const int heard = progress->Number(3)[ProgressKind::Heard];
        progress->Heard(3);
        progress->Answered(5, false);
        progress->Answered(5, true);
        progress->Traced(20);
        for (int frame = 0; frame < 40; ++frame) progress->AddPlayTime(1, frame % 20 == 0);
        CheckProgress(*progress);
        if (heard < INT_MAX && progress->Number(3)[ProgressKind::Heard] != heard + 1) Fail("a count was not counted", "heard");
    }
    // A file the app does not write (another program's, or one it cannot use) is left byte for
    // byte; a damaged one is set aside exactly as it was found.
    bool setAside = false;
    for (const auto& entry : fs::directory_iterator(f.folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".damaged-") == std::string::npos || name.find("-wal") != std::string::npos ||
            name.find("-shm") != std::string::npos)
            continue;
        setAside = true;
        if (ReadBytes(entry.path()) != input) Fail("a damaged file was changed before it was set aside", name);
    }
    if (!writes && !setAside && ReadBytes(f.file) != input) Fail("a file the app does not write was changed", std::to_string(size) + " bytes");
    if (writes) {
        auto prefs = SqlitePreferenceStore::Open(f.file, f.log, f.events);
        auto again = SqliteProgressStore::OpenBeside(*prefs, f.file, f.clock, f.log, f.events);
        CheckProgress(*again);
        if (again->Number(20)[ProgressKind::Traced] < 1) Fail("a count written was not read back", "traced");
    }
    f.logText.str("");
    return 0;
}
