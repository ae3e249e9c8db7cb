// The files of one run under their roles.
#include "platform/headless/FileRoles.h"

#include <system_error>

namespace tt {

namespace fs = std::filesystem;

// Keeps role and path pairs in the order they were added and compares them by file identity, not
// by spelling. Callers add the files first; both queries then search the list from the front and
// return the earliest match. Entries are not merged, so one role can hold several files.
void FileRoles::Add(const std::string& role, const fs::path& file)
{
    if (file.empty() || file == "-") return;
    entries_.push_back({role, file});
}

void FileRoles::AddStore(const std::string& role, const fs::path& file)
{
    Add(role, file);
    // `+=` joins text without a separator, so `p.db` gives `p.db-wal` in the same folder.
    for (const char* companion : {"-wal", "-shm", "-journal"}) Add(role, fs::path(file) += companion);
}

bool FileRoles::SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    if (fs::equivalent(a, b, error) && !error) return true;
    // Resolves the part of the path that exists and tidies the rest as text, so a missing file can
    // be compared too.
    const fs::path left = fs::weakly_canonical(fs::absolute(a, error), error);
    if (error) return false;
    const fs::path right = fs::weakly_canonical(fs::absolute(b, error), error);
    return !error && left == right;
}

std::optional<std::string> FileRoles::FirstClash() const
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        for (std::size_t j = i + 1; j < entries_.size(); ++j) {
            // A store and its companions share one role and cannot clash with each other.
            if (entries_[i].role == entries_[j].role) continue;
            // Two outputs may share a device such as /dev/null: it holds nothing to destroy.
            std::error_code ignored;
            if (fs::is_character_file(entries_[i].file, ignored)) continue;
            if (SameFile(entries_[i].file, entries_[j].file))
                return entries_[i].role + " and " + entries_[j].role + " name the same file " +
                       entries_[j].file.string();
        }
    }
    return std::nullopt;
}

std::optional<std::string> FileRoles::RoleOf(const fs::path& file) const
{
    std::error_code ignored;
    if (fs::is_character_file(file, ignored)) return std::nullopt;
    for (const Entry& entry : entries_) {
        if (SameFile(entry.file, file)) return entry.role;
    }
    return std::nullopt;
}

}  // namespace tt
