// Where the program finds its content: beside the program, so an installed prefix can move.
#include "platform/services/ContentFolder.h"

namespace fs = std::filesystem;

namespace tt {

fs::path ContentFolderFor(const fs::path& program)
{
    const fs::path up = program.parent_path().parent_path();
    const fs::path installed = up / "share" / "tumbletally";
    const fs::path built = up / "content";
    std::error_code ec;
    if (fs::is_directory(installed, ec)) return installed;
    if (fs::is_directory(built, ec)) return built;
    return installed;
}

fs::path DefaultContentFolder()
{
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    // Without /proc the program's own folder is unknown; the working folder is the best guess.
    if (ec) return ContentFolderFor(fs::current_path(ec) / "bin" / "tumbletally");
    return ContentFolderFor(program);
}

}  // namespace tt
