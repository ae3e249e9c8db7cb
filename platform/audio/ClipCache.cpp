// ClipCache: decodes each path on first request and hands out the shared clip afterwards.
#include "platform/audio/ClipCache.h"

namespace tt {

std::shared_ptr<const AudioClip> ClipCache::Get(const std::filesystem::path& path, std::string* error)
{
    // "a/./b.wav" and "a/b.wav" name the same file and share one entry.
    const std::filesystem::path key = path.lexically_normal();
    if (const auto it = clips_.find(key); it != clips_.end()) {
        return it->second;
    }
    std::shared_ptr<const AudioClip> clip = AudioClip::LoadWav(path, error);
    if (clip) {
        clips_.emplace(key, clip);
    }
    return clip;
}

}  // namespace tt
