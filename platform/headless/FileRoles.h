// The files one run reads and writes, each under its role (the store, the trace, the script...):
// one file named in two roles would be destroyed by one of them, so such a run is refused.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tt {

class FileRoles {
public:
    // Adds `file` under `role` ("--trace"); an empty path or "-" (a standard stream) is no file.
    void Add(const std::string& role, const std::filesystem::path& file);
    // The store's own file and the journal files that SQLite keeps beside it.
    void AddStore(const std::string& role, const std::filesystem::path& file);

    // "--trace and --prefs name the same file X" for the first clash, or nothing. A device such
    // as /dev/null may take several roles: it holds nothing to destroy.
    std::optional<std::string> FirstClash() const;
    // The role that already holds `file`, if any.
    std::optional<std::string> RoleOf(const std::filesystem::path& file) const;

    // True when `a` and `b` name one file: the same file on disk, or, for files not made yet,
    // the same absolute path once links and dots are resolved.
    static bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

private:
    struct Entry {
        std::string role;
        std::filesystem::path file;
    };
    std::vector<Entry> entries_;
};

}  // namespace tt
