// Drawings not kept: the album when there is no folder to keep them in.
#pragma once

#include "platform/services/DrawingAlbum.h"

namespace tt {

class NoDrawingAlbum final : public DrawingAlbum {
public:
    void Keep(Drawing) override {}
    std::vector<std::string> Newest(int) override { return {}; }
    DrawingThumbnail Thumbnail(const std::string&) const override { return {DrawingThumbnail::State::Failed, 0, 0}; }
    void Deliver() override {}
};

}  // namespace tt
