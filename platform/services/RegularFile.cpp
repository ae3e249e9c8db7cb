// Whole-file reads that refuse FIFOs, devices and oversized files.
#include "platform/services/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tt {

// Opens the file once, checks type and size on that descriptor, then reads through it, so the
// checks hold for the file being read even if the path is replaced meanwhile. After a failed read
// `bytes` may be left partly filled, so callers must go by the return value.
bool ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string* bytes, std::string* error)
{
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = errno == ENOENT ? "cannot open it: missing" : std::string("cannot open it (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat info{};
    bool ok = false;
    if (fstat(fd, &info) != 0) {
        *error = std::string("cannot read it (") + std::strerror(errno) + ")";
    } else if (!S_ISREG(info.st_mode)) {
        *error = "it is not a regular file";
    } else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        *error = "it is larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        // The size is fixed here: bytes appended later are not read, and an empty file skips the
        // loop and succeeds.
        bytes->resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        ok = true;
        // A read may return less than asked: after 400 of 1000 bytes, the next asks for 600 at
        // offset 400.
        while (done < bytes->size()) {
            const ssize_t got = read(fd, bytes->data() + done, bytes->size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                *error = got < 0 ? std::string("cannot read it (") + std::strerror(errno) + ")" : "it shrank while read";
                ok = false;
                break;
            }
            done += static_cast<std::size_t>(got);
        }
    }
    close(fd);
    return ok;
}

}  // namespace tt
