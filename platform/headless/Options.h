// The program's command-line flags.
#pragma once

#include "platform/services/Display.h"
#include "platform/services/ReviewErrorCode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tt {

struct Options {
    bool headless = false;
    std::string script;      // "" or "-": standard input
    std::string trace;       // "" none, "-" standard output
    std::string audioOut;
    std::string prefs;       // "" the default path
    std::string content;     // "" the built-in content folder
    std::string drawings;    // "" the default folder (headless: beside --prefs, or none)
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::optional<std::int64_t> clockUtcTicks;
    std::string scene = "MainMenu";
    Display display;
    bool fullscreen = false;
    // How the store review stand-in answers a request.
    ReviewErrorCode reviewAnswer = ReviewErrorCode::NoError;
    bool printPrefs = false;
    bool printProgress = false;
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program name; on failure returns nothing and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);

// The text of --help.
std::string UsageText();

}  // namespace tt
