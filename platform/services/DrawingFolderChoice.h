// Where the window keeps the child's drawings when no flag names a folder.
#pragma once

#include "platform/services/Environment.h"

#include <filesystem>
#include <string>

namespace tt {

// The user's pictures folder with "Tumbletally" under it: XDG_PICTURES_DIR from the environment,
// else from user-dirs.dirs ($XDG_CONFIG_HOME, or ~/.config), "$HOME" expanded. With no pictures
// folder (or one that is the home folder itself, which means none), the data folder's
// tumbletally/drawings ($XDG_DATA_HOME, or ~/.local/share). Only absolute paths count, HOME's
// too. Empty when not even HOME is known, with the reason in `whyNone`.
std::filesystem::path ChooseDrawingFolder(const EnvironmentLookup& env, std::string* whyNone = nullptr);

}  // namespace tt
