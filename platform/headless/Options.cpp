// The program's command-line flags.
#include "platform/headless/Options.h"

#include "platform/services/ClockArgument.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <map>

namespace tt {

namespace {

// The largest display side taken: past any real screen, and far from the integer limits so
// that sums of positions and sizes cannot overflow.
constexpr int kMaxDisplaySide = 32768;

// Reads exactly `count` decimal numbers from 0 to kMaxDisplaySide with one separator between them:
// `100x200` gives 100 and 200. On failure `out` may hold the numbers read so far.
bool ParseInts(const std::string& text, char separator, std::size_t count, std::vector<int>* out)
{
    out->clear();
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (out->size() < count) {
        int value = 0;
        auto [next, ec] = std::from_chars(p, end, value);
        // from_chars takes no leading space or plus sign and reports a number too large for int
        // through `ec`. It does read a minus sign, hence the test for negatives.
        if (ec != std::errc() || value < 0 || value > kMaxDisplaySide) return false;
        out->push_back(value);
        p = next;
        if (out->size() < count) {
            if (p == end || *p != separator) return false;
            ++p;
        }
    }
    // Text left after the last number is refused, such as the third part of `10x20x30`.
    return p == end;
}

// Builds the list from the same table of codes as the enum's names, so the help text follows when
// a code is added.
std::string ReviewCodeList()
{
    std::string list;
    for (ReviewErrorCode code : kReviewErrorCodes) list += (list.empty() ? "" : ", ") + std::string(ReviewErrorCodeName(code));
    return list;
}

}  // namespace

// Apart from the review codes this text is fixed: flags, defaults and the 32768 limit must be kept
// in step with ParseOptions, Options and kMaxDisplaySide by hand.
std::string UsageText()
{
    return "usage: tumbletally [--headless] [--script FILE|-] [--trace FILE|-] [--audio-out FILE.wav]\n"
           "                   [--prefs FILE] [--content DIR] [--seed N] [--clock YYYY-MM-DDTHH:MM:SS[Z]]\n"
           "                   [--scene NAME] [--size WxH] [--safe-area X,Y,W,H] [--fullscreen]\n"
           "                   [--print-prefs] [--print-progress] [--help] [--version] [--review-answer CODE]\n"
           "                   [--drawings DIR]\n"
           "\n"
           "  --headless        no window and no audio device; a virtual clock of 1/60 s a frame,\n"
           "                    commands from --script or standard input, one answer line each\n"
           "  --script FILE|-   the headless commands (default: standard input)\n"
           "  --trace FILE|-    write every observable event as one JSON line\n"
           "  --audio-out FILE  headless: write the mixed sound (48 kHz, 16-bit, stereo) as it is mixed\n"
           "  --prefs FILE      the preference store (default: $XDG_DATA_HOME/tumbletally/prefs.sqlite3)\n"
           "  --drawings DIR    where the child's drawings are kept (default: $XDG_PICTURES_DIR/Tumbletally;\n"
           "                    headless: a folder drawings beside the --prefs file, none without one)\n"
           "  --content DIR     the content folder (default: ../share/tumbletally beside the program)\n"
           "  --seed N          seed of the random source\n"
           "  --clock T         the local date-time at launch (in TZ, or UTC with a final Z)\n"
           "  --scene NAME      the first screen (default: MainMenu)\n"
           "  --size WxH        the display's size in pixels, each up to 32768 (default: 1920x1080)\n"
           "  --safe-area X,Y,W,H  the display's safe area, origin bottom-left (default: all of it)\n"
           "  --fullscreen      open the window full screen\n"
           "  --review-answer CODE  how the store review stand-in answers a request, one of\n"
           "                    " + ReviewCodeList() + " (default: NoError)\n"
           "  --print-prefs     print the preference store as one JSON object and exit\n"
           "  --print-progress  print the child's progress (from the --prefs file) as one JSON object and exit\n"
           "  --help            this text\n"
           "  --version         the program's version\n";
}

// Looks each argument up in two tables, switches without a value and flags with one, then checks
// the safe area against the display once everything is read. A repeated flag overwrites the
// earlier value. The first error ends parsing, even when --help was given before it.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error)
{
    Options options;
    bool safeAreaGiven = false;
    const auto fail = [&](const std::string& message) {
        *error = message;
        return std::optional<Options>();
    };

    using Setter = std::function<bool(const std::string&)>;
    // These pointers, like the setters' captures below, refer to the local `options`, so neither
    // table may outlive this call.
    const std::map<std::string, bool*> switches = {
        {"--headless", &options.headless}, {"--fullscreen", &options.fullscreen},
        {"--print-prefs", &options.printPrefs}, {"--print-progress", &options.printProgress}, {"--help", &options.help}, {"--version", &options.version}};
    // A setter returns false to refuse its value; the loop below then writes the message.
    const std::map<std::string, Setter> values = {
        {"--script", [&](const std::string& v) { options.script = v; return true; }},
        {"--trace", [&](const std::string& v) { options.trace = v; return true; }},
        {"--audio-out", [&](const std::string& v) { options.audioOut = v; return true; }},
        {"--prefs", [&](const std::string& v) { options.prefs = v; return true; }},
        {"--content", [&](const std::string& v) { options.content = v; return true; }},
        {"--drawings", [&](const std::string& v) { options.drawings = v; return !v.empty(); }},
        {"--scene", [&](const std::string& v) { options.scene = v; return true; }},
        {"--seed",
         [&](const std::string& v) {
             auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), options.seed);
             options.seedGiven = true;
             // The whole text must be used up, so `12x` fails although 12 was read. An unsigned
             // target makes from_chars refuse `-1`, and a number past 64 bits sets `ec`.
             return ec == std::errc() && p == v.data() + v.size();
         }},
        {"--clock",
         [&](const std::string& v) {
             std::int64_t ticks = 0;
             std::string clockError;
             // The detailed reason in `clockError` is not passed on; the user sees the common
             // message for a bad value.
             if (!ParseClockArgument(v, &ticks, &clockError)) return false;
             options.clockUtcTicks = ticks;
             return true;
         }},
        {"--size",
         [&](const std::string& v) {
             std::vector<int> n;
             // Zero is refused here and not in ParseInts, because a safe area may start at 0.
             // `0x10` is read as the sides 0 and 10, not as a hexadecimal number, and fails for
             // that zero.
             if (!ParseInts(v, 'x', 2, &n) || n[0] == 0 || n[1] == 0) return false;
             options.display.width = n[0];
             options.display.height = n[1];
             return true;
         }},
        {"--review-answer",
         [&](const std::string& v) {
             const auto code = ReviewErrorCodeNamed(v);
             if (code) options.reviewAnswer = *code;
             return code.has_value();
         }},
        {"--safe-area",
         [&](const std::string& v) {
             std::vector<int> n;
             if (!ParseInts(v, ',', 4, &n)) return false;
             options.display.safeArea = {n[0], n[1], n[2], n[3]};
             // Only recorded here: whether the area fits is decided after the loop, as --size may
             // still follow.
             safeAreaGiven = true;
             return true;
         }},
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first `=`, so `--trace=a=b` has the value `a=b`. Only arguments starting
        // with `--` are split.
        if (const std::size_t eq = flag.find('='); eq != std::string::npos && flag.rfind("--", 0) == 0) {
            inlineValue = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
        }
        if (auto it = switches.find(flag); it != switches.end()) {
            if (inlineValue) return fail(flag + " takes no value");
            *it->second = true;
            continue;
        }
        auto it = values.find(flag);
        if (it == values.end()) return fail("unknown argument \"" + args[i] + "\" (see --help)");
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else {
            if (i + 1 >= args.size()) return fail(flag + " needs a value (see --help)");
            // The next argument is taken as the value whatever it looks like, even another flag.
            // The increment keeps the loop from reading it again.
            value = args[++i];
        }
        // The empty test comes first, so no flag accepts an empty value, not even one whose setter
        // would take it.
        if (value.empty() || !it->second(value)) return fail("bad value \"" + value + "\" for " + flag + " (see --help)");
    }

    // Waits for the final display size, so the order of the flags does not matter.
    if (!safeAreaGiven) options.display.safeArea = {0, 0, options.display.width, options.display.height};
    // Every value is at most kMaxDisplaySide, so these sums cannot overflow.
    const PixelRect& area = options.display.safeArea;
    if (area.width == 0 || area.height == 0) return fail("--safe-area must have a width and a height");
    // An area may reach the edge exactly: x 80 and width 2240 end at 2320, inside 2400, while x 99
    // and width 2 end at 101 and fail for a width of 100.
    if (area.x + area.width > options.display.width || area.y + area.height > options.display.height) {
        return fail("--safe-area lies outside the display of --size");
    }
    return options;
}

}  // namespace tt
