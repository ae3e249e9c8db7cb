// Where the window keeps the child's drawings.
#include "platform/services/DrawingFolderChoice.h"

#include "platform/services/RegularFile.h"

#include <sstream>

namespace tt {

namespace {

// A variable set to nothing counts as unset. The callers also rely on this when they look at the
// first character of a value.
std::optional<std::string> NonEmpty(const EnvironmentLookup& env, const std::string& name)
{
    std::optional<std::string> value = env(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

// "$HOME/Pictures" or "${HOME}/Pictures" with the home folder put in; an absolute path as it
// stands; anything else (a relative path, $HOME unknown) is no folder.
std::optional<std::filesystem::path> Expanded(const std::string& value, const std::optional<std::string>& home)
{
    for (const std::string prefix : {"$HOME", "${HOME}"}) {
        // The prefix must be the whole value or be followed by a slash, so "$HOMEPAGE/x" is not
        // taken for the home folder.
        if (value.rfind(prefix, 0) == 0 && (value.size() == prefix.size() || value[prefix.size()] == '/')) {
            if (!home) return std::nullopt;
            // Plain text joining, since the rest keeps its slash: "/home/a" and "/Pictures" give
            // "/home/a/Pictures".
            return std::filesystem::path(*home + value.substr(prefix.size()));
        }
    }
    if (!value.empty() && value.front() == '/') return std::filesystem::path(value);
    return std::nullopt;
}

// A user-dirs.dirs is a few hundred bytes; one far larger is not one, and is passed over.
constexpr std::size_t kLargestUserDirs = 64 * 1024;

// The XDG_PICTURES_DIR line of user-dirs.dirs: `XDG_PICTURES_DIR="$HOME/Pictures"`. A file that is
// not a regular file (a FIFO would block the start for ever) or is too large counts as none.
std::optional<std::string> PicturesLine(const std::filesystem::path& file)
{
    std::string bytes;
    std::string error;
    if (!ReadRegularFile(file, kLargestUserDirs, &bytes, &error)) return std::nullopt;
    std::istringstream in(bytes);
    std::string line;
    std::optional<std::string> found;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // The last assignment wins, as when the file is read by a shell.
        found = value;
    }
    return found;
}

bool SameFolder(const std::filesystem::path& a, const std::string& b)
{
    // Joining with an empty path adds a final slash where there is none, so "/home/a" and
    // "/home/a/" compare equal. Only the text is compared, so a symbolic link to the home folder
    // counts as another folder.
    return a.lexically_normal() / "" == std::filesystem::path(b).lexically_normal() / "";
}

}  // namespace

std::filesystem::path ChooseDrawingFolder(const EnvironmentLookup& env, std::string* whyNone)
{
    // A relative home folder would put the drawings wherever the app was started from.
    std::optional<std::string> home = NonEmpty(env, "HOME");
    const std::optional<std::string> givenHome = home;
    if (home && home->front() != '/') home.reset();
    std::optional<std::filesystem::path> pictures;
    if (const auto value = NonEmpty(env, "XDG_PICTURES_DIR")) {
        pictures = Expanded(*value, home);
    } else {
        std::optional<std::filesystem::path> config;
        if (const auto xdg = NonEmpty(env, "XDG_CONFIG_HOME"); xdg && xdg->front() == '/') {
            config = std::filesystem::path(*xdg);
        } else if (home) {
            config = std::filesystem::path(*home) / ".config";
        }
        if (config) {
            if (const auto line = PicturesLine(*config / "user-dirs.dirs")) pictures = Expanded(*line, home);
        }
    }
    if (pictures && !(home && SameFolder(*pictures, *home))) return *pictures / "Tumbletally";

    if (const auto data = NonEmpty(env, "XDG_DATA_HOME"); data && data->front() == '/') {
        return std::filesystem::path(*data) / "tumbletally" / "drawings";
    }
    if (home) return std::filesystem::path(*home) / ".local" / "share" / "tumbletally" / "drawings";
    if (whyNone) {
        *whyNone = std::string("no folder for them: ") +
                   (givenHome ? "HOME (\"" + *givenHome + "\") is not an absolute path" : std::string("HOME is not set")) +
                   ", and neither XDG_PICTURES_DIR nor XDG_DATA_HOME names an absolute one";
    }
    return {};
}

}  // namespace tt
