// The browser owns the frame loop: the window steps once per animation frame.
#pragma once

#include <functional>

namespace tt {

class Engine;
class SdlWindow;

// Hands the frame loop to the browser and never returns to the caller; whatever the caller holds
// on its stack stays alive for as long as the page runs.
[[noreturn]] void RunInBrowser(SdlWindow& window, Engine& engine, std::function<void(double)> advanceClock,
                               std::function<bool()> animating);

}  // namespace tt
