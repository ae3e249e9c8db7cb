// Pictures made while the app runs.
#include "platform/services/PictureShelf.h"

#include <algorithm>

namespace tt {

// Holds each picture as a shared, unchanging object, so a reader keeps what Find gave it even
// after Put replaces it or KeepOnly drops it.
void PictureShelf::Put(const std::string& name, ShelfPicture picture)
{
    // Allocated before locking, so readers wait only for the map update.
    auto held = std::make_shared<const ShelfPicture>(std::move(picture));
    const std::lock_guard<std::mutex> lock(mutex_);
    pictures_[name] = std::move(held);
}

std::shared_ptr<const ShelfPicture> PictureShelf::Find(const std::string& name) const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = pictures_.find(name);
    return found == pictures_.end() ? nullptr : found->second;
}

// An empty list clears the shelf; names with no picture are ignored.
void PictureShelf::KeepOnly(const std::vector<std::string>& names)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(pictures_, [&](const auto& entry) { return std::find(names.begin(), names.end(), entry.first) == names.end(); });
}

}  // namespace tt
