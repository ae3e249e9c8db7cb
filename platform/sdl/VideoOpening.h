// What SDL's video opening does on X11 that this app has no use for, and that costs a large part of
// its start: the X input method's compose table (the app takes no typed text: its keys are on the
// screen) and, where no session bus runs, starting one through dbus-launch. For as long as it lives,
// the environment steers SDL past both; afterwards the environment is as it was, so that programs
// the app starts (the parents' links) see the user's own.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tt {

class VideoOpening {
public:
    VideoOpening();
    ~VideoOpening();
    VideoOpening(const VideoOpening&) = delete;
    VideoOpening& operator=(const VideoOpening&) = delete;

private:
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    void Set(const char* name, const char* value);
    std::vector<Saved> saved_;
};

}  // namespace tt
