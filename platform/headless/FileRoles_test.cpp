// One file named under two flags is found, however the two names are spelled.
#include "platform/headless/FileRoles.h"

#include "platform/services/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tt {
namespace {

namespace fs = std::filesystem;

TEST(FileRolesTest, OneFileUnderTwoRolesIsAClash)
{
    TempDir dir;
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "prefs.sqlite3") << "x";
    fs::create_symlink(dir / "prefs.sqlite3", dir / "link");
    fs::create_hard_link(dir / "prefs.sqlite3", dir / "hard");
    struct Case {
        const char* what;
        fs::path second;  // named for --trace, beside the store at dir/prefs.sqlite3
        bool clash;
    };
    const std::vector<Case> cases = {
        {"the same path", dir / "prefs.sqlite3", true},
        {"through a dot and a folder", dir / "sub" / ".." / "." / "prefs.sqlite3", true},
        {"through a symbolic link", dir / "link", true},
        {"through a hard link", dir / "hard", true},
        {"the store's write-ahead log", dir / "prefs.sqlite3-wal", true},
        {"the store's journal", dir / "prefs.sqlite3-journal", true},
        {"another file", dir / "trace.jsonl", false},
        {"another file not made yet", dir / "sub" / "prefs.sqlite3", false},
        {"standard output", "-", false},
    };
    for (const Case& c : cases) {
        FileRoles files;
        files.AddStore("--prefs", dir / "prefs.sqlite3");
        files.Add("--trace", c.second);
        const auto clash = files.FirstClash();
        EXPECT_EQ(clash.has_value(), c.clash) << c.what << ": " << clash.value_or("no clash");
        if (clash) {
            EXPECT_NE(clash->find("--prefs and --trace"), std::string::npos) << *clash;
        }
    }

    // Two files that do not exist yet but are one path: --trace and --audio-out.
    FileRoles files;
    files.Add("--trace", dir / "out");
    files.Add("--audio-out", dir / "sub" / ".." / "out");
    EXPECT_TRUE(files.FirstClash().has_value());
    EXPECT_EQ(files.RoleOf(dir / "out").value_or(""), "--trace");
    EXPECT_FALSE(files.RoleOf(dir / "shot.png").has_value());

    // Discarding two outputs into one device destroys nothing.
    FileRoles discarded;
    discarded.Add("--trace", "/dev/null");
    discarded.Add("--audio-out", "/dev/null");
    EXPECT_FALSE(discarded.FirstClash().has_value());
}

}  // namespace
}  // namespace tt
