// Passing over the user's sound files that would hold the start.
#include "platform/sdl/SoundFiles.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace tt {

namespace {

// The client's files are a few hundred bytes; a far larger one is not one.
constexpr off_t kLargest = 64 * 1024;
constexpr const char* kSystemConfig = "/etc/pulse/client.conf";

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// There, and not a small regular file. Looked at without opening it, which a FIFO would block.
bool Unreadable(const std::string& path)
{
    struct stat info{};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
    return !S_ISREG(info.st_mode) || info.st_size > kLargest;
}

// The user's folder of the client's files, as the library finds it.
std::string ConfigFolder()
{
    const std::string config = Env("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/') return config + "/pulse";
    const std::string home = Env("HOME");
    return home.empty() ? "" : home + "/.config/pulse";
}

}  // namespace

void PassOverUnreadableSoundFiles()
{
    const std::string folder = ConfigFolder();
    const std::string home = Env("HOME");
    const std::string config = !Env("PULSE_CLIENTCONFIG").empty() ? Env("PULSE_CLIENTCONFIG") : folder.empty() ? "" : folder + "/client.conf";
    if (Unreadable(config)) setenv("PULSE_CLIENTCONFIG", Unreadable(kSystemConfig) ? "/dev/null" : kSystemConfig, 1);
    const bool cookie = !Env("PULSE_COOKIE").empty() ? Unreadable(Env("PULSE_COOKIE"))
                                                     : (!folder.empty() && Unreadable(folder + "/cookie")) ||
                                                           (!home.empty() && Unreadable(home + "/.pulse-cookie"));
    if (cookie) setenv("PULSE_COOKIE", "/dev/null", 1);
}

std::string UnreadableAlsaFile()
{
    const std::string home = Env("HOME");
    const std::string config = Env("XDG_CONFIG_HOME");
    const std::string configFolder = !config.empty() && config.front() == '/' ? config : home.empty() ? "" : home + "/.config";
    for (const std::string& file : {home.empty() ? std::string() : home + "/.asoundrc",
                                    configFolder.empty() ? std::string() : configFolder + "/alsa/asoundrc"}) {
        if (Unreadable(file)) return file;
    }
    return {};
}

}  // namespace tt
