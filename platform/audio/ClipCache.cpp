// ClipCache: decodes each path (Opus or WAV, by its extension) on first request and hands out the shared clip afterwards.
#include "platform/audio/ClipCache.h"

#include "platform/audio/OpusDecoder.h"

namespace tt {

std::shared_ptr<const AudioClip> ClipCache::Get(const std::filesystem::path& path, std::string* error)
{
    // "a/./b.wav" and "a/b.wav" name the same file and share one entry.
    const std::filesystem::path key = path.lexically_normal();
    if (const auto it = clips_.find(key); it != clips_.end()) {
        return it->second;
    }
    std::shared_ptr<const AudioClip> clip =
        path.extension() == ".opus" ? OpusDecoder::Load(path, error) : AudioClip::LoadWav(path, error);
    if (clip) {
        clips_.emplace(key, clip);
    }
    return clip;
}

}  // namespace tt
