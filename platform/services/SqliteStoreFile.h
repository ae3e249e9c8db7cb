// The app's SQLite file as both stores meet it: what a file at the path is, and opening it to read only.
#pragma once

#include "platform/services/SqliteHandles.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tt {

// How an attempt to open the file went.
enum class StoreOutcome { Ready, Damaged, Foreign, Unusable };

struct StoreProblem {
    StoreOutcome outcome;
    std::string reason;
};

// A file that is there must be a regular file that starts as an SQLite database does; an empty
// file is a new store, and no file is none. Opened without blocking, so a FIFO is refused at once.
std::optional<StoreProblem> CheckStoreFile(const std::filesystem::path& file);

// Opens the file for reading only, after CheckStoreFile: no folder, file, table or journal is made.
// A file in WAL mode without a write-ahead log beside it is opened as immutable, since a read-only
// connection would otherwise leave new -wal and -shm files behind (and with no log, no writer is at
// work); with a log (a copy of the app is running, or was killed) it is read through that log, and a
// file in rollback mode is read under its usual locks. `fileAlone`: the file is read as immutable
// even beside a log, so that nothing beside it is touched (a damaged copy kept as it was found).
std::optional<StoreProblem> OpenStoreReadOnly(const std::filesystem::path& file, int busyTimeoutMs, Connection* db,
                                              bool fileAlone = false);

}  // namespace tt
