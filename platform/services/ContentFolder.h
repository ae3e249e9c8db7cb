// Where the program finds its content: beside the program, so an installed prefix can move.
#pragma once

#include <filesystem>

namespace tt {

// The content folder for the program at `program`: `../share/tumbletally` of an installed
// program, else `../content` of a program in its build folder (app/ beside content/). When
// neither exists it names the installed place, so the error message says where it looked.
std::filesystem::path ContentFolderFor(const std::filesystem::path& program);

// ContentFolderFor the running program (/proc/self/exe, with every link resolved).
std::filesystem::path DefaultContentFolder();

}  // namespace tt
