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
    // The first name after `newest` (an own name) in the names' order, or nothing when none can
    // follow it (its time is not a real one, or the last second of year 9999 is full).
    static std::optional<std::string> NameAfter(const std::string& newest);

    // The app's own drawings in the folder, file names newest first; none when it cannot be read.
    std::vector<std::string> Newest() const;
    // Why drawings cannot be written into the folder now ("cannot make the folder F (Permission
    // denied)"), found without making anything; empty when they can.
    std::string Problem() const;
    // Writes the PNG whole or not at all, then lets the oldest own files go past kMostFiles (never
    // the one just written). Its name is the first free one for the time, or, when a clock behind
    // the folder's newest name would sort it among the old ones, the first one after that name: the
    // names keep the order the drawings were made in. The file name, or nothing with `error` set;
    // `sortsFirst` (when given) says whether the name sorts before every other of the app's own
    // (it does not only when no name can follow the newest one there).
    std::optional<std::string> Write(std::int64_t utcTicks, const std::vector<unsigned char>& png, std::string* error,
                                     bool* sortsFirst = nullptr);
    // Removes what saves cut off by a crash left behind: the part files of copies of the app that
    // no longer run (or that had this process's number in an earlier life). Nothing else is touched.
    void ClearCutOffSaves() const;

private:
    void Prune(const std::string& kept) const;

    std::filesystem::path folder_;
};

}  // namespace tt
