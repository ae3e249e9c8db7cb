// Decoding a PNG picture to an SDL surface, with its declared size checked before decoding.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace tt {

// The surface of a PNG held in `bytes`; null with `error` set when it is not a PNG, declares a
// size past kMaxPictureSide / kMaxPicturePixels, has a cut or damaged chunk, or does not
// decode. The caller frees it.
SDL_Surface* DecodePng(std::string_view bytes, std::string* error);
// The same for a file, which must be a regular file of at most 64 MB.
SDL_Surface* LoadPng(const std::filesystem::path& file, std::string* error);

}  // namespace tt
