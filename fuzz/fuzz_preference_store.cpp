// Fuzz target: arbitrary bytes as the preference file, opened, written, read back and read only.
#include "platform/services/EventSink.h"
#include "platform/services/Log.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/services/TempDir.h"
#include "platform/services/Utf8.h"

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

// Every value a store hands out is valid text, whatever the file held.
void CheckValues(const std::map<std::string, PrefValue>& values)
{
    for (const auto& [key, value] : values) {
        if (!IsValidUtf8(key)) Fail("a key that is not UTF-8 was read", RepairUtf8(key));
        if (const auto* text = std::get_if<std::string>(&value); text && !IsValidUtf8(*text))
            Fail("a value that is not UTF-8 was read", RepairUtf8(*text));
    }
}

// Every run commits and syncs the file several times; on a disk that is most of its time. In
// memory (/dev/shm, where a sync costs nothing) the fuzzer runs many times faster.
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
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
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

    // Reading only changes nothing on disk, whatever the file holds.
    std::string error;
    const auto read = SqlitePreferenceStore::Read(f.file, f.log, &error);
    if (read) CheckValues(*read);
    if (ReadBytes(f.file) != input) Fail("reading changed the file", std::to_string(size) + " bytes");
    for (const char* companion : {"-wal", "-shm", "-journal"})
        if (fs::exists(fs::path(f.file) += companion)) Fail("reading left a file behind", companion);

    {
        auto store = SqlitePreferenceStore::Open(f.file, f.log, f.events);
        CheckValues(store->All());
        store->SetInt("SessionCount", 7);
        store->SetString("lastReviewTime", "-8584975396854775808");
        if (store->GetInt("SessionCount") != 7) Fail("a written value did not read back", "SessionCount");
    }
    // A file that was set aside keeps the input's bytes exactly.
    for (const auto& entry : fs::directory_iterator(f.folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".damaged-") != std::string::npos && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos && ReadBytes(entry.path()) != input)
            Fail("a damaged file was changed before it was set aside", name);
    }
    f.logText.str("");
    return 0;
}
