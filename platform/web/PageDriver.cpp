// Command lines from the page's script to the headless driver, and their answers back.
#include "platform/web/PageDriver.h"

#include "platform/headless/HeadlessDriver.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

namespace tt {

namespace {

HeadlessDriver* pageDriver = nullptr;
bool ended = false;
// The last answer, kept until the next command so that the page can read it.
std::string answer;

}  // namespace

}  // namespace tt

// One command line, answered as the desktop answers it on standard output (without the line end);
// an empty answer for a line that is skipped. After `quit` every line is refused.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tt_command(const char* line)
{
    using namespace tt;
    if (!pageDriver || ended) {
        answer = "error the run has ended";
    } else {
        bool quit = false;
        answer = pageDriver->Execute(line ? std::string(line) : std::string(), &quit);
        ended = quit;
    }
    return answer.c_str();
}

namespace tt {

void DriveFromPage(HeadlessDriver& driver)
{
    pageDriver = &driver;
    EM_ASM({
        Module.ttCommand = function(line) { return Module.ccall('tt_command', 'string', ['string'], [line]); };
        if (Module.ttDriverReady) Module.ttDriverReady();
    });
    // Ends main here without unwinding its stack: the driver and all it drives stay alive.
    emscripten_exit_with_live_runtime();
    std::abort();  // not reached
}

}  // namespace tt
