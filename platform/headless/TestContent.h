// Test harness: a small content folder made on the fly, with screens, list files, pictures and clips.
#pragma once

#include "platform/services/TempDir.h"

#include <filesystem>
#include <string>

namespace tt {

// A content folder in a temporary directory: screens, list files, pictures and clips.
class TestContent {
public:
    TestContent();
    const std::filesystem::path& root() const { return dir_.Path(); }

    void Scene(const std::string& name, const std::string& json) const;
    void File(const std::string& relativePath, const std::string& text) const;
    void Picture(const std::string& name) const;
    // A clip at audio/NAME.wav: a quiet tone lasting `seconds`.
    void Clip(const std::string& name, double seconds = 0.5) const;

private:
    TempDir dir_;
};

}  // namespace tt
