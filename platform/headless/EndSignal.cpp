// Ending a headless run from outside as its input's end does.
#include "platform/headless/EndSignal.h"

#include <csignal>
#include <initializer_list>
#include <fcntl.h>
#include <unistd.h>

namespace tt {

namespace {

volatile std::sig_atomic_t raised = 0;

// Only calls that are safe in a handler: standard input becomes an empty file in its place.
void Handle(int)
{
    raised = 1;
    const int empty = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (empty >= 0) {
        dup2(empty, STDIN_FILENO);
        if (empty != STDIN_FILENO) close(empty);
    }
}

}  // namespace

void EndSignal::Install()
{
    struct sigaction action{};
    action.sa_handler = Handle;
    sigemptyset(&action.sa_mask);
    // A read of standard input that was under way starts again, on the empty file.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool EndSignal::Raised() { return raised != 0; }

}  // namespace tt
