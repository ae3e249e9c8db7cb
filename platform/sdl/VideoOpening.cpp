// Steering SDL's video opening past what the app does not use.
#include "platform/sdl/VideoOpening.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tt {

namespace {

// A session bus address of no known kind: the bus library gives up at once, where with none at all
// it would run dbus-launch to start a bus for this display. SDL then does without the bus for the
// whole run, as it would after a failed start.
constexpr const char* kNoSessionBus = "disabled:";

// Whether a session bus can be found without starting one: named in the environment, or the
// user's bus at its usual place.
bool SessionBusKnown()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

}  // namespace

VideoOpening::VideoOpening()
{
    // The input method reads this file whole when the window system opens; with no typed text
    // in the app, an empty one does the same work.
    Set("XCOMPOSEFILE", "/dev/null");
    if (!SessionBusKnown()) Set("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus);
}

VideoOpening::~VideoOpening()
{
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->value) {
            setenv(it->name.c_str(), it->value->c_str(), 1);
        } else {
            unsetenv(it->name.c_str());
        }
    }
}

void VideoOpening::Set(const char* name, const char* value)
{
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value, 1);
}

}  // namespace tt
