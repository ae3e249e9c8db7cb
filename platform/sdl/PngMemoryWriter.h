// Encoding an SDL surface as PNG into memory, so that the file is whole before any of it is written.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace tt {

// The surface as the bytes of a PNG file; false with `error` set when it cannot be encoded.
bool EncodePng(SDL_Surface* surface, std::vector<unsigned char>* bytes, std::string* error);

}  // namespace tt
