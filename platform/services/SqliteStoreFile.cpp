// What a file at the store's path is, and opening it to read only.
#include "platform/services/SqliteStoreFile.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tt {

namespace fs = std::filesystem;

std::optional<StoreProblem> CheckStoreFile(const fs::path& file)
{
    // SQLite itself would take a file of a few bytes for an empty database and overwrite it.
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        return StoreProblem{StoreOutcome::Unusable, std::strerror(errno)};
    }
    struct stat info{};
    std::optional<StoreProblem> problem;
    if (fstat(fd, &info) != 0) {
        problem = StoreProblem{StoreOutcome::Unusable, std::strerror(errno)};
    } else if (!S_ISREG(info.st_mode)) {
        problem = StoreProblem{StoreOutcome::Unusable, "it is not a regular file"};
    } else if (info.st_size > 0) {
        static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its final NUL
        char header[sizeof kMagic] = {};
        const ssize_t got = pread(fd, header, sizeof header, 0);
        if (got != ssize_t(sizeof header) || std::memcmp(header, kMagic, sizeof kMagic) != 0)
            problem = StoreProblem{StoreOutcome::Damaged, "it is not an SQLite database"};
    }
    close(fd);
    return problem;
}

std::optional<StoreProblem> OpenStoreReadOnly(const fs::path& file, int busyTimeoutMs, Connection* db, bool fileAlone)
{
    if (std::optional<StoreProblem> problem = CheckStoreFile(file)) return problem;
    std::error_code ignored;
    const bool hasLog = fs::exists(fs::path(file) += "-wal", ignored);
    // Bytes 18 and 19 of the header (the write and read versions) are 2 for a file in WAL
    // mode; SQLite goes by the read version, a damaged header may set only one of them.
    bool walMode = false;
    if (std::ifstream in{file, std::ios::binary}; in.seekg(18)) {
        char versions[2] = {};
        in.read(versions, 2);
        walMode = in.gcount() == 2 && (versions[0] == 2 || versions[1] == 2);
    }
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        // Percent-encodes every byte that could mean something in a URI.
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += char(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    uri += fileAlone || (walMode && !hasLog) ? "?mode=ro&immutable=1" : "?mode=ro";
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    db->reset(raw);
    if (code != SQLITE_OK) return StoreProblem{StoreOutcome::Unusable, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code)};
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    // Closing must not fold a write-ahead log into the file: a reader changes nothing.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return std::nullopt;
}

}  // namespace tt
