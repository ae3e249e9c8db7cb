// The folder of kept drawings.
#include "platform/services/DrawingFolder.h"

#include "platform/services/CivilTime.h"
#include "platform/services/Clock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tt {

namespace {

constexpr const char* kPrefix = "tumbletally-";
constexpr const char* kSuffix = ".png";
// Names within one second.
constexpr int kSequences = 1000;
// How many names a save tries before it gives up: every one was taken by another copy of the app.
constexpr int kTries = 1000;
// A save under way is written under ".tumbletally-PID-N.part" where the folder's file system has no
// file without a name to write it in.
constexpr const char* kPartPrefix = ".tumbletally-";
constexpr const char* kPartSuffix = ".part";

// The length test comes first, so the iterators are never moved past the end of a short text.
bool Digits(const std::string& text, std::size_t from, std::size_t count)
{
    return from + count <= text.size() &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

int Number(const std::string& text, std::size_t from, std::size_t count) { return std::stoi(text.substr(from, count)); }

std::string Failure(const std::string& what, const std::filesystem::path& path, int error)
{
    return "cannot keep the drawing: cannot " + what + " " + path.string() + ": " + std::strerror(error);
}

// Writes all of the bytes to an open file and makes them durable; 0 or the errno.
int WriteAll(int fd, const std::vector<unsigned char>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    // On disk before it has a name: a drawing reported saved is there after a power cut too.
    return ::fdatasync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

// Writes all of the bytes to a new file of that name; a file left half written is removed.
bool WriteNew(const std::filesystem::path& path, const std::vector<unsigned char>& bytes, std::string* error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = Failure("write", path, errno);
        return false;
    }
    int failed = WriteAll(fd, bytes);
    if (::close(fd) != 0 && !failed) failed = errno;
    if (!failed) return true;
    ::unlink(path.c_str());
    *error = Failure("write", path, failed);
    return false;
}

// The process number of a part file's name, or nothing when the name is not one the app makes.
std::optional<pid_t> PartOwner(const std::string& name)
{
    const std::size_t p = std::strlen(kPartPrefix);
    const std::size_t s = std::strlen(kPartSuffix);
    if (name.size() <= p + s || name.rfind(kPartPrefix, 0) != 0 || name.compare(name.size() - s, s, kPartSuffix) != 0) return std::nullopt;
    const std::string middle = name.substr(p, name.size() - p - s);
    const std::size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 9 || !Digits(middle, 0, dash) || dash + 1 == middle.size() ||
        !Digits(middle, dash + 1, middle.size() - dash - 1))
        return std::nullopt;
    return static_cast<pid_t>(std::stol(middle.substr(0, dash)));
}

}  // namespace

std::string DrawingFolder::FileName(std::int64_t utcTicks, int sequence)
{
    const CivilTime t = CivilFromTicks(utcTicks);
    char name[64];
    // Every field is padded with zeros to a fixed width, which makes text order the same as time
    // order. Clamping the sequence to 0 to 999 keeps NNN at three digits, as IsOwnName requires.
    std::snprintf(name, sizeof name, "%s%04d%02d%02d-%02d%02d%02d-%03d%s", kPrefix, t.year, t.month, t.day, t.hour, t.minute,
                  t.second, std::clamp(sequence, 0, kSequences - 1), kSuffix);
    return name;
}

bool DrawingFolder::IsOwnName(const std::string& name)
{
    // tumbletally-YYYYMMDD-HHMMSS-NNN.png
    const std::size_t p = std::strlen(kPrefix);
    // The prefix is 12 characters, so the whole name must be 35. The length is tested first, which
    // keeps the fixed positions after it within the text. A change to the format in FileName has
    // to be made here as well, or new drawings would be neither listed nor pruned.
    return name.size() == p + 8 + 1 + 6 + 1 + 3 + 4 && name.rfind(kPrefix, 0) == 0 && Digits(name, p, 8) && name[p + 8] == '-' &&
           Digits(name, p + 9, 6) && name[p + 15] == '-' && Digits(name, p + 16, 3) && name.compare(p + 19, 4, kSuffix) == 0;
}

std::optional<std::string> DrawingFolder::NameAfter(const std::string& newest)
{
    if (!IsOwnName(newest)) return std::nullopt;
    const std::size_t p = std::strlen(kPrefix);
    const int sequence = Number(newest, p + 16, 3);
    if (sequence + 1 < kSequences) {
        // The same second, the next number: the same name up to it, so it sorts right after.
        std::string next = newest;
        const std::string digits = std::to_string(sequence + 1);
        next.replace(p + 16, 3, std::string(3 - digits.size(), '0') + digits);
        return next;
    }
    const CivilTime time{Number(newest, p, 4), Number(newest, p + 4, 2), Number(newest, p + 6, 2),
                         Number(newest, p + 9, 2), Number(newest, p + 11, 2), Number(newest, p + 13, 2)};
    if (!IsValidCivilTime(time)) return std::nullopt;
    std::string next = FileName(TicksFromCivil(time) + kTicksPerSecond, 0);
    if (next <= newest) return std::nullopt;
    return next;
}

std::vector<std::string> DrawingFolder::Newest() const
{
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms report trouble through ec instead of throwing: a missing folder gives
    // an empty list, and an error on the way ends the loop with the names found so far.
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (IsOwnName(name) && it->is_regular_file(ec)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

std::string DrawingFolder::Problem() const
{
    // The folder itself, or the nearest of its parents that is there: it must be a folder this
    // user may write in.
    std::filesystem::path there = folder_;
    std::error_code ec;
    while (!std::filesystem::exists(std::filesystem::symlink_status(there, ec)) && there.has_relative_path() &&
           there.parent_path() != there) {
        there = there.parent_path();
    }
    const bool itself = there == folder_;
    const std::string what = itself ? "write in the folder" : "make the folder";
    struct stat info{};
    if (::stat(there.c_str(), &info) != 0) return Failure(what, folder_, errno).substr(std::strlen("cannot keep the drawing: "));
    if (!S_ISDIR(info.st_mode)) return Failure("make the folder", folder_, ENOTDIR).substr(std::strlen("cannot keep the drawing: "));
    if (::access(there.c_str(), W_OK | X_OK) != 0) return Failure(what, folder_, errno).substr(std::strlen("cannot keep the drawing: "));
    return {};
}

std::optional<std::string> DrawingFolder::Write(std::int64_t utcTicks, const std::vector<unsigned char>& png,
                                                std::string* error, bool* sortsFirst)
{
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        *error = Failure("make the folder", folder_, ec.value());
        return std::nullopt;
    }
    // The clock's own name, unless the folder's newest name lies at or past it (a clock set back):
    // then the first name after that one, so that the names keep the order of the drawings.
    std::string candidate = FileName(utcTicks, 0);
    const std::vector<std::string> names = Newest();
    if (!names.empty() && names.front() >= candidate) {
        if (const auto after = NameAfter(names.front())) candidate = *after;
    }
    const auto done = [&](const std::string& name) {
        if (sortsFirst) *sortsFirst = names.empty() || name > names.front();
        Prune(name);
        return std::optional<std::string>(name);
    };
    const auto next = [&candidate]() {
        const auto after = NameAfter(candidate);
        if (!after) return false;
        candidate = *after;
        return true;
    };

    // Written whole into a file with no name first, then given the drawing's name, which fails
    // rather than replace a drawing already there: the list never shows a half-written file, and a
    // crash leaves nothing behind. Where the file system has no nameless files, a part file of
    // its own name stands in, and a later run clears it away if a crash leaves it.
    std::optional<std::string> kept;
#ifdef O_TMPFILE
    const int nameless = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (nameless >= 0) {
        if (const int failed = WriteAll(nameless, png)) {
            ::close(nameless);
            *error = Failure("write in", folder_, failed);
            return std::nullopt;
        }
        const std::string self = "/proc/self/fd/" + std::to_string(nameless);
        bool linkable = true;
        for (int tries = 0; tries < kTries && !kept; ++tries) {
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, (folder_ / candidate).c_str(), AT_SYMLINK_FOLLOW) == 0) {
                kept = candidate;
            } else if (errno != EEXIST) {
                linkable = false;
                break;
            } else if (!next()) {
                break;
            }
        }
        ::close(nameless);
        if (kept) return done(*kept);
        if (linkable) {
            *error = Failure("name", folder_ / candidate, EEXIST);
            return std::nullopt;
        }
    }
#endif

    static std::atomic<unsigned> parts{0};
    const std::filesystem::path part =
        folder_ / (kPartPrefix + std::to_string(::getpid()) + "-" + std::to_string(parts++) + kPartSuffix);
    ::unlink(part.c_str());
    if (!WriteNew(part, png, error)) return std::nullopt;
    for (int tries = 0; tries < kTries && !kept; ++tries) {
        const std::filesystem::path target = folder_ / candidate;
        if (::link(part.c_str(), target.c_str()) == 0) {
            kept = candidate;
        } else if (errno != EEXIST) {
            // A file system without hard links: the name is taken only when it is still free.
            if (!std::filesystem::exists(target, ec)) {
                std::filesystem::rename(part, target, ec);
                if (ec) {
                    *error = Failure("write", target, ec.value());
                    break;
                }
                kept = candidate;
            } else if (!next()) {
                break;
            }
        } else if (!next()) {
            break;
        }
    }
    ::unlink(part.c_str());
    if (!kept) {
        if (error->empty()) *error = Failure("name", folder_ / candidate, EEXIST);
        return std::nullopt;
    }
    return done(*kept);
}

void DrawingFolder::ClearCutOffSaves() const
{
    std::error_code ec;
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<pid_t> owner = PartOwner(it->path().filename().string());
        if (!owner || !it->is_regular_file(ec)) continue;
        // This process writes its parts one at a time, on the thread that calls this before it
        // writes: one of its number is from an earlier process of the same number.
        if (*owner == ::getpid() || (::kill(*owner, 0) != 0 && errno == ESRCH)) stale.push_back(it->path());
    }
    for (const std::filesystem::path& path : stale) std::filesystem::remove(path, ec);
}

void DrawingFolder::Prune(const std::string& kept) const
{
    std::vector<std::string> names = Newest();
    // The drawing just written stays, whatever its name says of its age.
    std::erase(names, kept);
    std::error_code ec;
    for (std::size_t i = kMostFiles - 1; i < names.size(); ++i) std::filesystem::remove(folder_ / names[i], ec);
}

}  // namespace tt
