// Encoding an SDL surface as PNG into memory.
#include "platform/sdl/PngMemoryWriter.h"

#include <SDL_image.h>

namespace tt {

namespace {

// An SDL stream that collects what is written into memory.
SDL_RWops* OpenMemoryWriter(std::vector<unsigned char>* bytes)
{
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    // Borrowed, not owned: the vector must outlive the stream. The callbacks capture nothing, so
    // write finds it through this pointer.
    rw->hidden.unknown.data1 = bytes;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto* out = static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1);
        const auto* p = static_cast<const unsigned char*>(data);
        // Appends size * count bytes: size 1 and count 500 add 500. Returning count reports them
        // all written.
        out->insert(out->end(), p, p + size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

}  // namespace

bool EncodePng(SDL_Surface* surface, std::vector<unsigned char>* bytes, std::string* error)
{
    // The stream only appends, so older bytes would end up ahead of the PNG.
    bytes->clear();
    SDL_RWops* memory = OpenMemoryWriter(bytes);
    // The 1 has SDL_image close the stream, which frees it. After a failure `bytes` may hold part
    // of a picture.
    if (!memory || IMG_SavePNG_RW(surface, memory, 1) != 0) {
        *error = std::string("cannot make the PNG: ") + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace tt
