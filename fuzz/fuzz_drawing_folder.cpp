// Fuzz target: the folder of kept drawings with whatever names a restored folder, another program or
// a crash left in it, and a clock anywhere: listing, the name after the newest, one more drawing
// written and the oldest let go, and the parts of cut-off saves cleared away.
#include "platform/services/DrawingFolder.h"
#include "platform/services/TempDir.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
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

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::filesystem::path FastTemporaryFolder()
{
    std::error_code ignored;
    if (std::filesystem::is_directory("/dev/shm", ignored) && access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
    return std::filesystem::temp_directory_path();
}

struct Fixture {
    std::filesystem::path base = FastTemporaryFolder();
    TempDir dir;
    fs::path folder = dir.Path() / "kept";
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

// A part file name of this process: a save under way is never one of those left behind.
bool OwnPart(const std::string& name) { return name.rfind(".tumbletally-" + std::to_string(getpid()) + "-", 0) == 0; }

}  // namespace
}  // namespace tt

// The input: 8 bytes of the clock's ticks, then one file name a line; a name starting with "/" is
// a folder of that name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tt;
    Fixture& f = TheFixture();
    fs::remove_all(f.folder);
    fs::create_directories(f.folder);
    std::int64_t ticks = 0;
    if (size >= sizeof ticks) std::memcpy(&ticks, data, sizeof ticks);
    const std::size_t skip = std::min(size, sizeof ticks);
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data) + skip, size - skip));
    int made = 0;
    for (std::string line; std::getline(lines, line) && made < 300;) {
        const bool folder = !line.empty() && line.front() == '/';
        if (folder) line.erase(0, 1);
        if (line.empty() || line == "." || line == ".." || line.size() > 200 || line.find('/') != std::string::npos ||
            line.find('\0') != std::string::npos || OwnPart(line))
            continue;
        std::error_code ec;
        if (folder) {
            fs::create_directory(f.folder / line, ec);
        } else {
            std::ofstream(f.folder / line) << "an earlier file";
        }
        ++made;
    }
    const std::set<std::string> before = Names(f.folder);
    DrawingFolder drawings(f.folder);

    const std::vector<std::string> newest = drawings.Newest();
    if (!std::is_sorted(newest.rbegin(), newest.rend())) Fail("the listing is not newest first", "");
    for (const std::string& name : newest) {
        if (!DrawingFolder::IsOwnName(name) || !fs::is_regular_file(f.folder / name)) Fail("the listing holds", name);
        if (const auto after = DrawingFolder::NameAfter(name); after && (!DrawingFolder::IsOwnName(*after) || *after <= name))
            Fail("the name after is no name after", name + " -> " + *after);
    }

    drawings.ClearCutOffSaves();
    const std::set<std::string> cleared = Names(f.folder);
    for (const std::string& name : before) {
        if (!cleared.contains(name) && name.rfind(".tumbletally-", 0) != 0) Fail("clearing cut-off saves removed", name);
    }

    std::string error;
    bool sortsFirst = false;
    const std::vector<unsigned char> png = {'d', 'r', 'a', 'w', 'n'};
    const auto kept = drawings.Write(ticks, png, &error, &sortsFirst);
    if (!kept) {
        // Only a folder full of every name a clock could give leaves no name free.
        if (error.empty()) Fail("a drawing was lost without a word", "");
        return 0;
    }
    if (!DrawingFolder::IsOwnName(*kept)) Fail("a drawing was kept under a name not the app's", *kept);
    if (ReadBytes(f.folder / *kept) != "drawn") Fail("the drawing kept is not the one written", *kept);
    const std::set<std::string> after = Names(f.folder);
    int own = 0;
    for (const std::string& name : after) {
        own += DrawingFolder::IsOwnName(name) && fs::is_regular_file(f.folder / name);
        if (name.rfind(".tumbletally-", 0) == 0 && name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0 &&
            !cleared.contains(name))
            Fail("a save left its part behind", name);
    }
    if (own > DrawingFolder::kMostFiles) Fail("more drawings are kept than the most", std::to_string(own));
    for (const std::string& name : cleared) {
        if (!after.contains(name) && !DrawingFolder::IsOwnName(name)) Fail("letting the oldest go removed", name);
    }
    if (before.contains(*kept)) Fail("a drawing was written over", *kept);
    const std::vector<std::string> listed = drawings.Newest();
    if (sortsFirst && (listed.empty() || listed.front() != *kept)) Fail("the drawing said to sort first does not", *kept);
    return 0;
}
