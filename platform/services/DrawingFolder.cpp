// The folder of kept drawings.
#include "platform/services/DrawingFolder.h"

#include "platform/services/CivilTime.h"
#include "platform/services/Clock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tt {

namespace {

constexpr const char* kPrefix = "tumbletally-";
constexpr const char* kSuffix = ".png";
// Names within one second: past this many a drawing is not kept.
constexpr int kSequences = 1000;

// The length test comes first, so the iterators are never moved past the end of a short text.
bool Digits(const std::string& text, std::size_t from, std::size_t count)
{
    return from + count <= text.size() &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

std::string Failure(const std::string& what, const std::filesystem::path& path, int error)
{
    return "cannot keep the drawing: cannot " + what + " " + path.string() + ": " + std::strerror(error);
}

// Writes all of the bytes to a new file of that name; a file left half written is removed.
bool WriteNew(const std::filesystem::path& path, const std::vector<unsigned char>& bytes, std::string* error)
{
    // O_EXCL makes the open fail when the name already exists, so this never writes into a file
    // that someone else made.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = Failure("write", path, errno);
        return false;
    }
    std::size_t done = 0;
    int failed = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal that interrupts the write before any byte went out is no failure; the same
        // bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full disk; without the
            // break the loop could spin for ever.
            failed = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Closing can bring up a write error that was held back until then, so it counts too, but an
    // earlier error is kept as the first cause.
    if (::close(fd) != 0 && !failed) failed = errno;
    if (!failed) return true;
    ::unlink(path.c_str());
    *error = Failure("write", path, failed);
    return false;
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

std::optional<std::string> DrawingFolder::Write(std::int64_t utcTicks, const std::vector<unsigned char>& png,
                                                std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        *error = Failure("make the folder", folder_, ec.value());
        return std::nullopt;
    }
    // Written whole under a name of its own first, then linked under the drawing's name, which
    // fails rather than replace a drawing already there: the list never shows a half-written file.
    static std::atomic<unsigned> parts{0};
    // The process id and the counter keep two writers apart, in one process or in several. The
    // leading dot and the .part ending fail IsOwnName, so Newest and Prune pass over the file.
    const std::filesystem::path part =
        folder_ / (".tumbletally-" + std::to_string(::getpid()) + "-" + std::to_string(parts++) + ".part");
    ::unlink(part.c_str());
    if (!WriteNew(part, png, error)) return std::nullopt;
    std::optional<std::string> kept;
    // Starts at 000 and takes the first number still free: with 000 and 001 taken in the same
    // second, the drawing becomes 002.
    for (int sequence = 0; sequence < kSequences && !kept; ++sequence) {
        const std::string name = FileName(utcTicks, sequence);
        const std::filesystem::path target = folder_ / name;
        // Linking tests for the name and takes it in one step, so two writers cannot both get it.
        // EEXIST simply moves on to the next number.
        if (::link(part.c_str(), target.c_str()) == 0) {
            kept = name;
        } else if (errno != EEXIST) {
            // A file system without hard links: the name is taken only when it is still free.
            if (std::filesystem::exists(target, ec)) continue;
            // The part file itself becomes the drawing here, so the unlink after the loop finds
            // nothing to remove.
            std::filesystem::rename(part, target, ec);
            if (ec) {
                *error = Failure("write", target, ec.value());
                break;
            }
            kept = name;
        }
    }
    ::unlink(part.c_str());
    if (!kept) {
        // With `error` empty on entry, it is still empty here only when all the names of that
        // second were taken; a failed rename has already set its own text.
        if (error->empty()) *error = Failure("name", folder_ / FileName(utcTicks, kSequences - 1), EEXIST);
        return std::nullopt;
    }
    // Runs only once the new drawing is in place, so a failed write never costs an older one.
    Prune();
    return kept;
}

void DrawingFolder::Prune() const
{
    const std::vector<std::string> names = Newest();
    std::error_code ec;
    // The names come newest first, so everything from index 100 on is the oldest: with 101 files
    // only the last goes. A file that cannot be removed is skipped and comes up again after the
    // next Write.
    for (std::size_t i = kMostFiles; i < names.size(); ++i) std::filesystem::remove(folder_ / names[i], ec);
}

}  // namespace tt
