// The way home that the back key takes on an activity screen: what the screen's home button does.
#pragma once

namespace tt {

class Engine;

class HomeButton {
public:
    // The name every activity screen gives its home button.
    static constexpr const char* kName = "HomeButton";
    // Runs the home button's own bindings (its click, a drawing kept, the way home), as a tap on
    // it would; false when the screen shows no home button that takes taps. The input cover does
    // not stop it: a key is no stray touch.
    static bool Press(const Engine& engine);
};

}  // namespace tt
