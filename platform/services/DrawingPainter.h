// What makes a drawing's picture and its small copy; called on the album's worker thread only.
#pragma once

#include "platform/services/DrawingAlbum.h"
#include "platform/services/PictureShelf.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tt {

class DrawingPainter {
public:
    virtual ~DrawingPainter() = default;
    // The paper with the strokes over it, at the drawing's size, as the bytes of a PNG file.
    virtual bool Paint(const Drawing& drawing, std::vector<unsigned char>* png, std::string* error) = 0;
    // The PNG file shrunk to fit within the box, keeping its shape.
    virtual bool Shrink(const std::filesystem::path& file, int maxWidth, int maxHeight, ShelfPicture* out,
                        std::string* error) = 0;
};

}  // namespace tt
