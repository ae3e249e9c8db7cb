// The folder of kept drawings: where it is, and names that sort by time and never meet.
#include "platform/services/Clock.h"
#include "platform/services/DrawingFolder.h"
#include "platform/services/DrawingFolderChoice.h"
#include "platform/services/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace tt {
namespace {

TEST(DrawingFolderTest, TheFolderComesFromTheEnvironmentThenUserDirsThenTheDataFolder)
{
    TempDir dir;
    const std::string home = (dir / "home").string();
    const std::string config = (dir / "config").string();
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        // user-dirs.dirs in the config folder the case names, or none.
        const char* userDirs;
        std::string expected;
    };
    const Case cases[] = {
        {"the environment's pictures folder", {{"HOME", home}, {"XDG_PICTURES_DIR", "/srv/pics"}}, nullptr, "/srv/pics/Tumbletally"},
        {"the environment's, with $HOME", {{"HOME", home}, {"XDG_PICTURES_DIR", "$HOME/Bilder"}}, nullptr, home + "/Bilder/Tumbletally"},
        {"user-dirs.dirs in XDG_CONFIG_HOME", {{"HOME", home}, {"XDG_CONFIG_HOME", config}},
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Images\"\n",
         home + "/Images/Tumbletally"},
        {"user-dirs.dirs in ~/.config", {{"HOME", home}}, "XDG_PICTURES_DIR=\"/media/photos\"\n", "/media/photos/Tumbletally"},
        {"the environment before user-dirs.dirs", {{"HOME", home}, {"XDG_PICTURES_DIR", "/srv/pics"}},
         "XDG_PICTURES_DIR=\"$HOME/Images\"\n", "/srv/pics/Tumbletally"},
        {"pictures set to the home folder means none", {{"HOME", home}, {"XDG_DATA_HOME", "/data"}}, "XDG_PICTURES_DIR=\"$HOME/\"\n",
         "/data/tumbletally/drawings"},
        {"a relative pictures folder is none", {{"HOME", home}}, "XDG_PICTURES_DIR=\"Pictures\"\n",
         home + "/.local/share/tumbletally/drawings"},
        {"no user-dirs.dirs: XDG_DATA_HOME", {{"HOME", home}, {"XDG_DATA_HOME", "/data"}}, nullptr, "/data/tumbletally/drawings"},
        {"no user-dirs.dirs: ~/.local/share", {{"HOME", home}, {"XDG_PICTURES_DIR", ""}}, nullptr, home + "/.local/share/tumbletally/drawings"},
        {"no HOME and nothing else", {}, nullptr, ""},
        {"a relative HOME is no home", {{"HOME", "rel/home"}}, nullptr, ""},
        {"nor is it one in the pictures folder", {{"HOME", "rel"}, {"XDG_PICTURES_DIR", "$HOME/Pics"}, {"XDG_DATA_HOME", "/data"}},
         nullptr, "/data/tumbletally/drawings"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir / "home");
        std::filesystem::remove_all(dir / "config");
        if (c.userDirs) {
            const std::filesystem::path folder = c.env.contains("XDG_CONFIG_HOME") ? config : home + "/.config";
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "user-dirs.dirs") << c.userDirs;
        }
        const EnvironmentLookup env = [&](const std::string& name) -> std::optional<std::string> {
            const auto found = c.env.find(name);
            return found == c.env.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        EXPECT_EQ(ChooseDrawingFolder(env).string(), c.expected) << c.what;
    }
}

// A user-dirs.dirs that is a FIFO (which would block the start for ever), a folder, or far larger
// than such a file ever is, is passed over at once as if there were none.
TEST(DrawingFolderTest, AUserDirsFileThatIsNotASmallPlainFileIsPassedOverAtOnce)
{
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::filesystem::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
        {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directories(file); }},
        {"a huge file",
         [](const std::filesystem::path& file) {
             std::ofstream out(file);
             for (int i = 0; i < 100000; ++i) out << "# a comment line of a file no tool ever writes this long\n";
             out << "XDG_PICTURES_DIR=\"/media/photos\"\n";
         }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::filesystem::path file = dir / "config" / "user-dirs.dirs";
        std::filesystem::create_directories(file.parent_path());
        c.make(file);
        const std::map<std::string, std::string> vars = {{"HOME", (dir / "home").string()}, {"XDG_CONFIG_HOME", (dir / "config").string()},
                                                         {"XDG_DATA_HOME", "/data"}};
        const EnvironmentLookup env = [&](const std::string& name) -> std::optional<std::string> {
            const auto found = vars.find(name);
            return found == vars.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        auto chosen = std::async(std::launch::async, [&] { return ChooseDrawingFolder(env).string(); });
        if (chosen.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << c.what << ": the choice of the folder waits on user-dirs.dirs";
            // A writer lets the blocked open go, so that the test itself can end.
            close(open(file.c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_EQ(chosen.get(), "/data/tumbletally/drawings") << c.what;
    }
}

// Three writes, two of them within one second, check the numbering, the order of the list, the
// contents and the clean-up together.
TEST(DrawingFolderTest, DrawingsOfOneSecondGetNamesOfTheirOwnThatSortByTime)
{
    TempDir dir;
    // The folder does not exist yet, so the first Write also has to create it.
    DrawingFolder folder(dir / "kept");
    // The large number is midnight on 2024-01-01 in ticks, to which nine hours are added.
    const std::int64_t second = 638396640000000000 + 9 * 3600 * kTicksPerSecond;  // 2024-01-01 09:00:00
    std::string error;
    const auto first = folder.Write(second, {'a'}, &error);
    // Half a second later is still 09:00:00 in the name, since names hold whole seconds, so only
    // NNN can tell the two apart.
    const auto again = folder.Write(second + kTicksPerSecond / 2, {'b'}, &error);
    const auto later = folder.Write(second + kTicksPerSecond, {'c'}, &error);
    // Stops the test here if any write failed, because the lines below read the names out of the
    // optionals.
    ASSERT_TRUE(first && again && later) << error;
    EXPECT_EQ(*first, "tumbletally-20240101-090000-000.png");
    EXPECT_EQ(*again, "tumbletally-20240101-090000-001.png") << "the second drawing of the second took the first one's name";
    EXPECT_EQ(*later, "tumbletally-20240101-090001-000.png");
    // The later second comes first although its number is 000: the time stands before NNN in the
    // name and decides the order.
    EXPECT_EQ(folder.Newest(), (std::vector<std::string>{*later, *again, *first}));
    // Names alone would not show an overwrite, so the bytes of the first file are read back.
    std::ifstream kept(dir / "kept" / *first);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "a") << "the first drawing was overwritten";
    // Only the drawings themselves are in the folder: nothing half written is left about.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "kept"), {}), 3);
}

// The name after the newest one, for a drawing made while the clock stands behind it: the next
// number within the second, then the next second, across a day, a year and a leap day.
TEST(DrawingFolderTest, TheNameAfterANameSortsRightAfterIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"tumbletally-20240101-090000-000.png", "tumbletally-20240101-090000-001.png"},
        {"tumbletally-20240101-090000-998.png", "tumbletally-20240101-090000-999.png"},
        {"tumbletally-20240101-090059-999.png", "tumbletally-20240101-090100-000.png"},
        {"tumbletally-20231231-235959-999.png", "tumbletally-20240101-000000-000.png"},
        {"tumbletally-20240228-235959-999.png", "tumbletally-20240229-000000-000.png"},
        // No name can follow these: a time that is none, and the last second there is.
        {"tumbletally-20241399-120000-999.png", ""},
        {"tumbletally-99991231-235959-999.png", ""},
        {"holiday.png", ""},
    };
    for (const auto& [name, after] : cases) {
        const std::optional<std::string> next = DrawingFolder::NameAfter(name);
        EXPECT_EQ(next.value_or(""), after) << name;
        if (next) {
            EXPECT_GT(*next, std::string(name));
        }
    }
}

}  // namespace
}  // namespace tt
