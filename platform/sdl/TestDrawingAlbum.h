// Test helper: drawings kept for a test app in a fresh folder, made as the program makes them.
#pragma once

#include "platform/headless/TestApp.h"
#include "platform/sdl/SdlDrawingPainter.h"
#include "platform/services/FolderDrawingAlbum.h"
#include "platform/services/PictureShelf.h"
#include "platform/services/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tt {

class TestDrawingAlbum {
public:
    // Puts itself in as `app`'s album, until it goes, which must be before the app does; `folder` empty: a folder of its own. Each frame waits for
    // the worker, so a save is in the folder by the next frame.
    TestDrawingAlbum(TestApp& app, const std::filesystem::path& contentRoot, std::filesystem::path folder = {});
    ~TestDrawingAlbum();

    FolderDrawingAlbum& album() { return album_; }
    const std::filesystem::path& folder() const { return folder_; }
    // Every file in the folder, by name, sorted.
    std::vector<std::string> Files() const;
    // The picture in a PNG file, pixel for pixel; empty when it does not decode.
    ShelfPicture Decode(const std::filesystem::path& file);
    // The pixel's colour as 0xRRGGBB, leaving out its alpha.
    static std::uint32_t Rgb(const ShelfPicture& picture, int x, int y);

private:
    TestApp& app_;
    TempDir dir_;
    std::filesystem::path folder_;
    PictureShelf shelf_;
    SdlDrawingPainter painter_;
    FolderDrawingAlbum album_;
};

}  // namespace tt
