// Screenshots without a window: the software renderer on a surface of the display's size, saved as PNG.
#pragma once

#include "platform/headless/FrameCapture.h"

#include <filesystem>
#include <memory>

namespace tt {

class PictureShelf;
class SdlCanvas;

class OffscreenCapture final : public FrameCapture {
public:
    // `shelf`: pictures made while the app runs, drawn by name like the content's own.
    OffscreenCapture(std::filesystem::path pictures, std::filesystem::path font, const PictureShelf* shelf = nullptr);
    ~OffscreenCapture() override;

    bool Save(const Engine& engine, const std::string& path, std::string* error) override;
    // Draws the running screen into the offscreen frame without saving it.
    bool Draw(const Engine& engine, std::string* error);

private:
    struct Target;
    std::unique_ptr<Target> target_;
};

}  // namespace tt
