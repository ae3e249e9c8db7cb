// Fuzz target: arbitrary bytes as a WAV clip, decoded as the content's clips are.
#include "platform/audio/AudioClip.h"
#include "platform/services/TempDir.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

tt::TempDir& Folder()
{
    static tt::TempDir dir;
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = Folder() / "clip.wav";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                    static_cast<std::streamsize>(size));
    std::string error;
    const auto clip = tt::AudioClip::LoadWav(file, &error);
    if (!clip) {
        if (error.empty() || error.find('\n') != std::string::npos) {
            std::fprintf(stderr, "a refusal without its one line: \"%s\"\n", error.c_str());
            std::abort();
        }
        return 0;
    }
    // A clip is never longer than the reader's limit, and every sample is readable.
    if (clip->durationSeconds() > 600.5) {
        std::fprintf(stderr, "a clip of %f seconds was kept\n", clip->durationSeconds());
        std::abort();
    }
    float sum = 0;
    for (std::int64_t i = 0; i < clip->frames(); ++i) sum += clip->sample(i, 0) + clip->sample(i, 1);
    return sum > 1e30f ? 1 : 0;
}
