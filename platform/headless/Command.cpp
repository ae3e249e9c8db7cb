// Parsing the headless driver's command lines.
#include "platform/headless/Command.h"

#include "platform/services/Utf8.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cerrno>
#include <sstream>
#include <vector>

namespace tt {

namespace {

// Turns one line of script into a command, a skip or an error with a message. ParseCommandLine
// splits off the first word and picks the rule for what follows it; targets go through ParseTarget
// and durations through SecondsToFrames, both of which fill the error themselves when they return
// false. Nothing is thrown for bad input and no state is kept between lines, so each line can be
// parsed on its own.
std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

bool ParseNumber(const std::string& text, double* value)
{
    if (text.empty()) return false;
#ifdef __EMSCRIPTEN__
    // The browser build's library reads no floating-point numbers with from_chars; strtod in the
    // C locale reads the same decimal forms once its extras (a sign of +, hexadecimal) are refused.
    if (text.find_first_of("+xX") != std::string::npos || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    // strtod sets errno when a number is out of range but never clears it, so a value left from an
    // earlier call would refuse a good number.
    errno = 0;
    *value = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(*value);
#else
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    // The whole text must be used up, so "1 2" and "5s" fail. from_chars also reads "inf" and
    // "nan", which the last test refuses.
    return ec == std::errc() && p == text.data() + text.size() && std::isfinite(*value);
#endif
}

// Seconds to whole frames at 60 a second.
bool SecondsToFrames(const std::string& text, long* frames, std::string* error)
{
    double seconds = 0;
    if (!ParseNumber(text, &seconds) || seconds < 0) {
        *error = "expected a number of seconds, not " + QuoteForMessage(text);
        return false;
    }
    // Compared while still a double, because 1e300 seconds would not fit the long that lround
    // returns. 86400 * 60 equals kMaxFrames, 5184000, and passes. The result is rounded to the
    // nearest frame: 0.01 s is 0.6 and gives 1, while 0.005 s is 0.3 and gives 0.
    if (seconds * 60 > static_cast<double>(kMaxFrames)) {
        *error = "at most 86400 seconds at a time";
        return false;
    }
    *frames = std::lround(seconds * 60);
    return true;
}

bool IsIdentifier(const std::string& text)
{
    if (text.empty()) return false;
    for (char c : text) {
        // The cast is needed because isalnum is undefined for negative values, which the bytes of
        // non-ASCII text can be where char is signed.
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    }
    return true;
}

}  // namespace

bool ParseTarget(const std::string& raw, Target* target, std::string* error)
{
    const std::string text = Trim(raw);
    *target = Target{};
    if (text.empty()) {
        *error = "expected a target: an object name, @Class.Action(argument) or X,Y";
        return false;
    }
    // Actions are told apart before the search for a comma, so an argument may hold commas without
    // being read as a point.
    if (text.front() == '@') {
        std::string call = text.substr(1);
        if (const std::size_t open = call.find('('); open != std::string::npos) {
            if (call.back() != ')') {
                *error = "an argument ends with ')'";
                return false;
            }
            // The length leaves out both brackets: "A.B()" has 5 characters with the bracket at 3,
            // giving 0. The argument is then set but empty, which differs from having none.
            target->argument = call.substr(open + 1, call.size() - open - 2);
            call = call.substr(0, open);
        }
        const std::size_t dot = call.find('.');
        // The split is at the first dot, and a second one is refused because "B.C" is no
        // identifier.
        if (dot == std::string::npos || !IsIdentifier(call.substr(0, dot)) || !IsIdentifier(call.substr(dot + 1))) {
            *error = "expected @Class.Action, not " + QuoteForMessage(text);
            return false;
        }
        target->kind = Target::Kind::Action;
        target->className = call.substr(0, dot);
        target->action = call.substr(dot + 1);
        return true;
    }
    if (const std::size_t comma = text.find(','); comma != std::string::npos) {
        double x = 0;
        double y = 0;
        // A point far off any screen is still a point, but it must fit the float it becomes.
        constexpr double kFarthest = 1e9;
        if (ParseNumber(Trim(text.substr(0, comma)), &x) && ParseNumber(Trim(text.substr(comma + 1)), &y) &&
            std::abs(x) <= kFarthest && std::abs(y) <= kFarthest) {
            target->kind = Target::Kind::Point;
            target->x = static_cast<float>(x);
            target->y = static_cast<float>(y);
            return true;
        }
    }
    // Everything else is an object's name, including "a,b" and "1e300,5", whose comma did not
    // yield a usable point. Whether such an object exists is not checked here.
    target->kind = Target::Kind::Object;
    target->name = text;
    return true;
}

ParsedLine ParseCommandLine(const std::string& line)
{
    ParsedLine parsed;
    const std::string text = Trim(line);
    if (text.empty() || text.front() == '#') return parsed;

    // An error until a branch has accepted the whole line, so an early return needs only to set
    // its message.
    parsed.kind = ParsedLine::Kind::Error;
    const std::size_t space = text.find_first_of(" \t");
    const std::string verb = text.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : Trim(text.substr(space + 1));
    Command& command = parsed.command;
    const auto noArguments = [&](Command::Kind kind) {
        if (!rest.empty()) {
            parsed.error = verb + " takes no argument";
            return parsed;
        }
        command.kind = kind;
        parsed.kind = ParsedLine::Kind::Command;
        return parsed;
    };
    // The whole rest of the line is the target, so "tap Balloon 1" works with a name of two words.
    // An empty rest is refused by ParseTarget.
    const auto withTarget = [&](Command::Kind kind) {
        command.kind = kind;
        if (ParseTarget(rest, &command.target, &parsed.error)) parsed.kind = ParsedLine::Kind::Command;
        return parsed;
    };

    if (verb == "wait") {
        command.kind = Command::Kind::Wait;
        if (SecondsToFrames(rest, &command.frames, &parsed.error)) parsed.kind = ParsedLine::Kind::Command;
        return parsed;
    }
    if (verb == "frames") {
        command.kind = Command::Kind::Frames;
        double n = 0;
        // All limits are tested before the cast to long, which is undefined for a double out of
        // its range.
        if (!ParseNumber(rest, &n) || n < 0 || n != std::floor(n) || n > static_cast<double>(kMaxFrames)) {
            parsed.error = "expected a whole number of frames from 0 to " + std::to_string(kMaxFrames);
            return parsed;
        }
        command.frames = static_cast<long>(n);
        parsed.kind = ParsedLine::Kind::Command;
        return parsed;
    }
    if (verb == "tap") return withTarget(Command::Kind::Tap);
    if (verb == "press") return withTarget(Command::Kind::Press);
    if (verb == "move") return withTarget(Command::Kind::Move);
    if (verb == "release") return noArguments(Command::Kind::Release);
    if (verb == "back") return noArguments(Command::Kind::Back);
    if (verb == "prefs") return noArguments(Command::Kind::Prefs);
    if (verb == "quit") return noArguments(Command::Kind::Quit);
    if (verb == "dump") {
        command.kind = Command::Kind::Dump;
        command.name = rest;
        parsed.kind = ParsedLine::Kind::Command;
        return parsed;
    }
    if (verb == "screenshot") {
        command.kind = Command::Kind::Screenshot;
        if (rest.empty()) {
            parsed.error = "screenshot needs a FILE.png";
            return parsed;
        }
        command.name = rest;
        parsed.kind = ParsedLine::Kind::Command;
        return parsed;
    }
    if (verb == "drag") {
        command.kind = Command::Kind::Drag;
        // Unlike the single-target commands, this splits at every space, so neither target may
        // contain one: "drag Balloon 1 B 0.5" has four words and is refused.
        const std::vector<std::string> words = Words(rest);
        if (words.size() != 3) {
            parsed.error = "drag takes TARGET TARGET SECONDS";
            return parsed;
        }
        // Parsing stops at the first part that fails, so the message is about that part.
        if (ParseTarget(words[0], &command.target, &parsed.error) && ParseTarget(words[1], &command.to, &parsed.error) &&
            SecondsToFrames(words[2], &command.frames, &parsed.error)) {
            parsed.kind = ParsedLine::Kind::Command;
        }
        return parsed;
    }
    parsed.error = "unknown command " + QuoteForMessage(verb);
    return parsed;
}

}  // namespace tt
