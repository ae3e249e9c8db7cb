// Drawings made into pictures with the software renderer, off the frame: paper, then strokes, then PNG.
#pragma once

#include "platform/services/DrawingPainter.h"

#include <filesystem>

namespace tt {

class SdlDrawingPainter final : public DrawingPainter {
public:
    // Papers come from `pictures`/NAME.png, as the canvas draws them.
    explicit SdlDrawingPainter(std::filesystem::path pictures) : pictures_(std::move(pictures)) {}

    bool Paint(const Drawing& drawing, std::vector<unsigned char>* png, std::string* error) override;
    bool Shrink(const std::filesystem::path& file, int maxWidth, int maxHeight, ShelfPicture* out, std::string* error) override;

private:
    std::filesystem::path pictures_;
};

}  // namespace tt
