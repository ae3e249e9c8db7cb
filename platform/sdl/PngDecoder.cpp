// PNG decoding through SDL_image, after the header's size check.
#include "platform/sdl/PngDecoder.h"

#include "platform/services/PngSize.h"
#include "platform/services/RegularFile.h"

#include <SDL_image.h>

namespace tt {

namespace {
// Turns PNG bytes into an SDL surface, with the header, the declared size and the chunks checked
// in that order before SDL_image decodes anything. LoadPng reads the file whole, up to this limit,
// and then takes the same path.
constexpr std::size_t kMaxPngFileBytes = 64u << 20;
}  // namespace

SDL_Surface* DecodePng(std::string_view bytes, std::string* error)
{
    const std::optional<PngSize> size = ReadPngSize(bytes);
    if (!size) {
        *error = "not a PNG picture";
        return nullptr;
    }
    if (const std::string_view problem = PictureSizeProblem(*size); !problem.empty()) {
        *error = std::string(problem);
        return nullptr;
    }
    if (const std::string_view problem = PngStructureProblem(bytes); !problem.empty()) {
        *error = std::string(problem);
        return nullptr;
    }
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 has SDL_image close the stream even when decoding fails. The stream reads `bytes` in
    // place, so they must stay alive until this returns.
    SDL_Surface* surface = memory ? IMG_LoadTyped_RW(memory, 1, "PNG") : nullptr;
    if (!surface) *error = IMG_GetError();
    return surface;
}

SDL_Surface* LoadPng(const std::filesystem::path& file, std::string* error)
{
    std::string bytes;
    if (!ReadRegularFile(file, kMaxPngFileBytes, &bytes, error)) return nullptr;
    return DecodePng(bytes, error);
}

}  // namespace tt
