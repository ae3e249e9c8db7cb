// Drawings not kept: the album when there is no folder to keep them in.
#pragma once

#include "platform/services/DrawingAlbum.h"

#include <string>
#include <utility>

namespace tt {

class NoDrawingAlbum final : public DrawingAlbum {
public:
    // `why`: what the grown-ups' page says of it.
    explicit NoDrawingAlbum(std::string why = "this copy of the app has no folder for them") : why_(std::move(why)) {}
    void Keep(Drawing) override {}
    std::vector<std::string> Newest(int) override { return {}; }
    DrawingThumbnail Thumbnail(const std::string&) const override { return {DrawingThumbnail::State::Failed, 0, 0}; }
    DrawingPlace Place() const override { return {{}, why_}; }
    void Deliver() override {}

private:
    std::string why_;
};

}  // namespace tt
