// Pictures made while the app runs (the drawings' small pictures), held by name for the canvas to draw.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tt {

// Straight (not premultiplied) colour, one 32-bit word a pixel: 0xAARRGGBB, rows top down.
struct ShelfPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// Filled from a worker thread, read by the frame: each call takes the shelf's lock.
class PictureShelf {
public:
    void Put(const std::string& name, ShelfPicture picture);
    // Null when the shelf has nothing of that name.
    std::shared_ptr<const ShelfPicture> Find(const std::string& name) const;
    // Lets go of every picture whose name is not in `names`.
    void KeepOnly(const std::vector<std::string>& names);

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const ShelfPicture>> pictures_;
};

}  // namespace tt
