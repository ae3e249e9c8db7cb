// Starts the opener program for a link, without a shell and without waiting for it.
#include "platform/services/ProcessLinkOpener.h"

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

extern char** environ;

namespace tt {

ProcessLinkOpener::ProcessLinkOpener(Log& log, EventSink& events, std::string program, std::string storeScheme)
    : log_(&log), events_(&events), program_(std::move(program)), storeScheme_(std::move(storeScheme))
{
}

bool ProcessLinkOpener::Open(const std::string& url)
{
    if (!CheckLink(url, storeScheme_, *log_)) return false;

    // posix_spawnp wants writable strings; copies keep the caller's untouched.
    std::string program = program_;
    std::string link = url;
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        log_->Write("cannot start " + program_ + " to open a link: " + std::strerror(error));
        return false;
    }
    // The opener may run for a while (it can become the browser); a detached thread reaps
    // it so it never lingers as a zombie and the app never waits for it.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    events_->Emit("url", {{"url", url}});
    return true;
}

}  // namespace tt
