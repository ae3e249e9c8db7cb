// Which window system the window opens on, and what a missing one is called.
#include "platform/sdl/DisplayChoice.h"

#include <gtest/gtest.h>

#include <map>

namespace tt {
namespace {

TEST(DisplayChoiceTest, TheDisplayNamedIsTheOneTriedAndAMissingOneIsNamed)
{
    struct Case {
        std::map<std::string, std::string> env;
        const char* driver;
        const char* named;
        // A part of the reason no window may be opened; empty when one may.
        const char* problem;
    };
    const Case cases[] = {
        {{}, "", "", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, "", "", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {{{"DISPLAY", ":0"}}, "x11", "\":0\" (DISPLAY)", ""},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}, "wayland", "\"wayland-0\" (WAYLAND_DISPLAY)", ""},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, "", "\"wayland-0\" (WAYLAND_DISPLAY)", "XDG_RUNTIME_DIR, the folder where it lies, is not set"},
        {{{"WAYLAND_DISPLAY", "/run/w.sock"}}, "wayland", "\"/run/w.sock\" (WAYLAND_DISPLAY)", ""},
        // Both: SDL's own order. Asked for by name: that driver alone, even with no display named.
        {{{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-1"}}, "", "\":1\" (DISPLAY) or \"wayland-1\" (WAYLAND_DISPLAY)", ""},
        {{{"SDL_VIDEODRIVER", "dummy"}}, "", "", ""},
    };
    for (const Case& c : cases) {
        const EnvironmentLookup env = [&](const std::string& name) -> std::optional<std::string> {
            const auto found = c.env.find(name);
            return found == c.env.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        const DisplayChoice choice = ChooseDisplay(env);
        std::string shown;
        for (const auto& [name, value] : c.env) shown += name + "=" + value + " ";
        EXPECT_EQ(choice.driver, c.driver) << shown;
        EXPECT_EQ(choice.named, c.named) << shown;
        if (*c.problem) {
            EXPECT_NE(choice.problem.find(c.problem), std::string::npos) << shown << ": " << choice.problem;
        } else {
            EXPECT_EQ(choice.problem, "") << shown;
        }
    }
}

}  // namespace
}  // namespace tt
