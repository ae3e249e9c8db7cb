/*
 * Checks that the environment is changed only during the lifetime of a VideoOpening and is
 * restored exactly afterwards. Each case sets three variables, opens a scope holding the object,
 * compares what is visible inside it, and compares again once the scope has ended. The variables
 * belong to the whole process, so the test saves their real values first and puts them back last.
 */
#include "platform/sdl/VideoOpening.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace tt {
namespace {

// Copies the text, because later changes to the environment may invalidate the pointer. An absent
// variable stays distinct from an empty one.
std::optional<std::string> Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void SetEnv(const char* name, const std::optional<std::string>& value)
{
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

// While the window system opens, the compose table is empty and no session bus is started; after
// it, programs the app starts get the user's environment back, values and absences alike.
TEST(VideoOpeningTest, SteersOnlyWhileItLivesAndGivesTheEnvironmentBack)
{
    struct Case {
        const char* what;
        std::optional<std::string> compose;
        std::optional<std::string> bus;
        std::optional<std::string> runtime;
        // Empty means the variable stays unset: in the last case the bus is found through the
        // runtime folder, so nothing replaces its address.
        std::optional<std::string> busWhileOpening;
    };
    const std::string folder = ::testing::TempDir();
    const Case cases[] = {
        {"nothing set: no bus to find", std::nullopt, std::nullopt, std::nullopt, "disabled:"},
        {"the user's own compose file and bus", "/home/x/.XCompose", "unix:path=/run/user/1/bus", std::nullopt,
         "unix:path=/run/user/1/bus"},
        {"a runtime folder without a bus", std::nullopt, std::nullopt, folder + "/no-such-folder", "disabled:"},
        {"the user's bus in the runtime folder", std::nullopt, std::nullopt, folder + "/runtime", std::nullopt},
    };
    std::filesystem::create_directories(folder + "/runtime");
    // An empty plain file will do for the bus, as only its existence is tested.
    std::ofstream(folder + "/runtime/bus") << "";
    const auto savedCompose = Env("XCOMPOSEFILE");
    const auto savedBus = Env("DBUS_SESSION_BUS_ADDRESS");
    const auto savedRuntime = Env("XDG_RUNTIME_DIR");
    for (const Case& c : cases) {
        SetEnv("XCOMPOSEFILE", c.compose);
        SetEnv("DBUS_SESSION_BUS_ADDRESS", c.bus);
        SetEnv("XDG_RUNTIME_DIR", c.runtime);
        {
            const VideoOpening opening;
            // These checks do not stop the test on failure, so the restoring lines at the end are
            // still reached.
            EXPECT_EQ(Env("XCOMPOSEFILE"), "/dev/null") << c.what;
            EXPECT_EQ(Env("DBUS_SESSION_BUS_ADDRESS"), c.busWhileOpening) << c.what;
        }
        EXPECT_EQ(Env("XCOMPOSEFILE"), c.compose) << c.what << ": a started program would see another compose file";
        EXPECT_EQ(Env("DBUS_SESSION_BUS_ADDRESS"), c.bus) << c.what << ": a started program would miss its session bus";
        EXPECT_EQ(Env("XDG_RUNTIME_DIR"), c.runtime) << c.what;
    }
    SetEnv("XCOMPOSEFILE", savedCompose);
    SetEnv("DBUS_SESSION_BUS_ADDRESS", savedBus);
    SetEnv("XDG_RUNTIME_DIR", savedRuntime);
}

}  // namespace
}  // namespace tt
