// Which window system the window opens on.
#include "platform/sdl/DisplayChoice.h"

namespace tt {

namespace {

std::string Value(const EnvironmentLookup& env, const char* name) { return env(name).value_or(""); }

}  // namespace

DisplayChoice ChooseDisplay(const EnvironmentLookup& env)
{
    DisplayChoice choice;
    const std::string x11 = Value(env, "DISPLAY");
    const std::string wayland = Value(env, "WAYLAND_DISPLAY");
    if (!x11.empty()) choice.named = "\"" + x11 + "\" (DISPLAY)";
    if (!wayland.empty()) choice.named += (choice.named.empty() ? "\"" : " or \"") + wayland + "\" (WAYLAND_DISPLAY)";
    // Asked for by name (the tests' dummy driver, a kiosk's own): SDL goes by that alone.
    if (!Value(env, "SDL_VIDEODRIVER").empty()) return choice;
    if (x11.empty() && wayland.empty()) {
        choice.problem = "no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else if (wayland.empty()) {
        choice.driver = "x11";
    } else if (x11.empty()) {
        // A display name that is not a path lies in the runtime folder.
        if (wayland.front() != '/' && Value(env, "XDG_RUNTIME_DIR").empty()) {
            choice.problem = "no display to open a window on: WAYLAND_DISPLAY names \"" + wayland +
                             "\", but XDG_RUNTIME_DIR, the folder where it lies, is not set";
        } else {
            choice.driver = "wayland";
        }
    }
    return choice;
}

}  // namespace tt
