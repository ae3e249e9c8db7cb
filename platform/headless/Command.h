// One line of the headless driver's script, parsed.
#pragma once

#include <optional>
#include <string>

namespace tt {

// Where a pointer command acts: an object by name, the first shown button bound to an action, or a point.
struct Target {
    enum class Kind { Object, Action, Point };
    Kind kind = Kind::Object;
    std::string name;        // Object
    std::string className;   // Action: "@Class.Action" or "@Class.Action(argument)"
    std::string action;
    std::optional<std::string> argument;
    float x = 0;             // Point, in design pixels
    float y = 0;
};

struct Command {
    enum class Kind { Wait, Frames, Tap, Press, Move, Release, Drag, Back, Dump, Prefs, Screenshot, Quit };
    Kind kind = Kind::Quit;
    long frames = 0;          // Wait, Frames, Drag (the movement's frames)
    Target target;            // Tap, Press, Move, Drag (from)
    Target to;                // Drag
    std::string name;         // Dump (empty: the whole screen), Screenshot (the file)
};

// The longest run one command may ask for: a day of frames.
inline constexpr long kMaxFrames = 24L * 60 * 60 * 60;

struct ParsedLine {
    enum class Kind { Command, Skip, Error };
    Kind kind = Kind::Skip;
    Command command;
    std::string error;
};

// Blank lines and lines starting with '#' are skipped; anything else is a command or an error.
ParsedLine ParseCommandLine(const std::string& line);
// Parses a TARGET; false with `error` set when it is malformed.
bool ParseTarget(const std::string& text, Target* target, std::string* error);

}  // namespace tt
