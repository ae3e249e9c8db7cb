// The folder of kept drawings: the app's own file names in it, writing one more, letting the oldest go.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tt {

class DrawingFolder {
public:
    // The most drawings kept; past it the oldest of the app's own files go.
    static constexpr int kMostFiles = 100;

    explicit DrawingFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
    const std::filesystem::path& path() const { return folder_; }

    // "tumbletally-YYYYMMDD-HHMMSS-NNN.png" in UTC: names sort as the drawings were made, and NNN
    // tells apart the ones made within one second.
    static std::string FileName(std::int64_t utcTicks, int sequence);
    // Whether a file name is one FileName makes: nothing else in the folder is ever touched.
    static bool IsOwnName(const std::string& name);

    // The app's own drawings in the folder, file names newest first; none when it cannot be read.
    std::vector<std::string> Newest() const;
    // Writes the PNG under the first free name for the time, whole or not at all, then lets the
    // oldest own files go past kMostFiles. The file name, or nothing with `error` set.
    std::optional<std::string> Write(std::int64_t utcTicks, const std::vector<unsigned char>& png, std::string* error);

private:
    void Prune() const;

    std::filesystem::path folder_;
};

}  // namespace tt
