// The tracing screen's number chips a page at a time: only the chips of the page that holds the
// shown template are out, so each chip can be as big as a small fingertip needs on any display.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

namespace tt {

class ChipPages : public BehaviourOf<ChipPages> {
public:
    static const ClassInfo& Table();

    // Authored: how many chips a page holds, in the order of the tracing controller's chips
    // (1 to 5, then 6 to 10); below 1, every chip is out at once.
    int perPage = 5;
    // Set by code: the page out now, -1 before the first one is shown.
    int shownPage = -1;

    void OnStart() override;
    // The page follows the template however it was reached: a chip, or the arrows past a page's end.
    void OnFrame() override;

private:
    void ShowPageOfShownTemplate();
};

}  // namespace tt
