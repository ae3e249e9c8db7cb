// Fuzz target: the headless driver's script, line by line, through the command and target parsers.
#include "platform/headless/Command.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tt {
namespace {

// Prints the broken rule and the line, then aborts, which libFuzzer records as a crash along with
// the input. The text goes through %s, so a line holding a NUL byte is printed only up to it.
[[noreturn]] void Fail(const char* what, const std::string& line)
{
    std::fprintf(stderr, "%s: line \"%s\"\n", what, line.c_str());
    std::abort();
}

// Looser than a C++ identifier: a leading digit passes, so "9a" is accepted, while empty text is
// refused.
bool IsIdentifier(const std::string& text)
{
    if (text.empty()) return false;
    for (char c : text) {
        // The cast matters: isalnum is undefined for negative values, which a byte above 0x7F
        // becomes where char is signed.
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// What the driver relies on in a parsed target: a trimmed name, a callable action, or a point.
void CheckTarget(const Target& target, const std::string& line)
{
    switch (target.kind) {
    case Target::Kind::Object:
        if (target.name.empty()) Fail("object target without a name", line);
        if (IsBlank(target.name.front()) || IsBlank(target.name.back())) Fail("object name not trimmed", line);
        break;
    case Target::Kind::Action:
        if (!IsIdentifier(target.className) || !IsIdentifier(target.action)) Fail("action target not Class.Action", line);
        break;
    case Target::Kind::Point:
        // Only NaN is refused here; an infinite coordinate passes.
        if (std::isnan(target.x) || std::isnan(target.y)) Fail("point target is not a number", line);
        break;
    }
}

// Restates the skip rule independently of the parser, so the two can be compared: "", " \r" and "
// # note" are skipped, "a # note" is not.
bool ShouldSkip(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t\r\n");
    return first == std::string::npos || line[first] == '#';
}

void CheckLine(const std::string& line)
{
    const ParsedLine parsed = ParseCommandLine(line);
    // Checks both directions: a command must not be skipped, nor a blank or comment line reported
    // as a command or an error.
    if ((parsed.kind == ParsedLine::Kind::Skip) != ShouldSkip(line)) Fail("blank or comment line misread", line);
    if (parsed.kind == ParsedLine::Kind::Error && parsed.error.empty()) Fail("error without a message", line);
    if (parsed.kind == ParsedLine::Kind::Command) {
        const Command& command = parsed.command;
        if (command.frames < 0 || command.frames > kMaxFrames) Fail("frames outside 0..kMaxFrames", line);
        switch (command.kind) {
        case Command::Kind::Tap:
        case Command::Kind::Press:
        case Command::Kind::Move: CheckTarget(command.target, line); break;
        case Command::Kind::Drag:
            CheckTarget(command.target, line);
            CheckTarget(command.to, line);
            break;
        case Command::Kind::Screenshot:
            if (command.name.empty()) Fail("screenshot without a file", line);
            break;
        default: break;
        }
    }

    // The whole line is also tried as a target, whatever the command parser made of it, so this
    // parser meets text that no valid command would pass on.
    Target target;
    std::string error;
    if (ParseTarget(line, &target, &error)) {
        CheckTarget(target, line);
    } else if (error.empty()) {
        Fail("refused target without a message", line);
    }
}

}  // namespace
}  // namespace tt

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    // With <=, empty input still tests one empty line, and "a\n" gives "a" and then "": start goes
    // 0, 2, 3 against a size of 2.
    while (start <= script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        tt::CheckLine(std::string(script.substr(start, end - start)));
        start = end + 1;
    }
    return 0;
}
