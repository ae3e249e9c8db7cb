// A cache of decoded clips: each Opus or WAV path is decoded once and the clip shared afterwards.
#pragma once

#include "platform/audio/AudioClip.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace tt {

class ClipCache {
public:
    // The clip for `path`, decoding it on first use. Failures are not remembered, so a file
    // that appears later loads on a later call; on failure returns null and sets `error`.
    std::shared_ptr<const AudioClip> Get(const std::filesystem::path& path, std::string* error);

    std::size_t size() const { return clips_.size(); }
    void Clear() { clips_.clear(); }

private:
    std::map<std::filesystem::path, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace tt
