// Which window system the window opens on, read from the environment before SDL is asked: with none
// named the message says which variables are missing, and the one named is the only one tried, so
// that no other window system's library prints a line about a variable of its own.
#pragma once

#include "platform/services/Environment.h"

#include <string>

namespace tt {

struct DisplayChoice {
    // SDL's video driver to use ("x11", "wayland"), or empty for SDL's own order (both are named,
    // or SDL_VIDEODRIVER chose).
    std::string driver;
    // The display as named, for a message: "\":0\" (DISPLAY)".
    std::string named;
    // Why no window can be opened, before trying; empty when one may be.
    std::string problem;
};

DisplayChoice ChooseDisplay(const EnvironmentLookup& env);

}  // namespace tt
