// Test helper: drawings kept for a test app.
#include "platform/sdl/TestDrawingAlbum.h"

#include <algorithm>
#include <climits>

namespace tt {

// Members are built in the order of the class, not of this list: the temporary folder comes before
// the path derived from it, and the painter and shelf before the album that receives them.
TestDrawingAlbum::TestDrawingAlbum(TestApp& app, const std::filesystem::path& contentRoot, std::filesystem::path folder)
    : app_(app),
      folder_(folder.empty() ? dir_.Path() / "drawings" : std::move(folder)),
      painter_(contentRoot / "pictures"),
      album_(folder_, painter_, shelf_, app.log(), app.events(), true)
{
    app_.drawings = &album_;
}

TestDrawingAlbum::~TestDrawingAlbum()
{
    // Destroyed before its app: what the worker still reports goes to the app's own trace.
    app_.KeepNoDrawings();
}

std::vector<std::string> TestDrawingAlbum::Files() const
{
    std::vector<std::string> names;
    std::error_code ec;
    // A missing folder or a failed step sets `ec` and ends the loop without throwing, leaving the
    // names read so far. Directory order is unspecified, hence the sort.
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

ShelfPicture TestDrawingAlbum::Decode(const std::filesystem::path& file)
{
    ShelfPicture picture;
    std::string error;
    // The largest possible limits leave no picture too big, so it keeps its size.
    if (!painter_.Shrink(file, INT_MAX, INT_MAX, &picture, &error)) return {};
    return picture;
}

std::uint32_t TestDrawingAlbum::Rgb(const ShelfPicture& picture, int x, int y)
{
    // This value has bits above the lower 24, so it can never equal a masked colour.
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return 0xdeadbeef;
    return picture.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)] & 0xffffffu;
}

}  // namespace tt
