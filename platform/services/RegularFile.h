// Reading a whole file that must be a regular file of bounded size (content, clips, pictures).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace tt {

// Reads all of `path` into `bytes`. Anything but a regular file (a FIFO that would block the
// start for ever, a device, a folder) is refused, and so is a file larger than `maxBytes`;
// false with `error` set to a short reason ("it is not a regular file").
bool ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string* bytes, std::string* error);

}  // namespace tt
