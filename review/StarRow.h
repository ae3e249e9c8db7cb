// The row of stars on a rating prompt: a tap on a star lights the stars up to it, and the prompt's
// store button, which only a grown-up's hold opens, gives a nudge to say where the stars are given.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

#include <vector>

namespace tt {

class StarRow : public BehaviourOf<StarRow> {
public:
    static const ClassInfo& Table();

    // Authored: set by the screen file. The stars from the first to the last, their two pictures,
    // and the gated button that takes a grown-up on to the store.
    std::vector<ObjectRef> stars;
    PictureRef lit;
    PictureRef unlit;
    ObjectRef storeButton;
    // Set by code: how many stars are lit; 0 until a star is tapped.
    int chosen = 0;

    // A tap on star `count` (from 1): the stars up to it light, the rest go out. Nothing leaves
    // the app: the store button's hold is still the only way there.
    void Choose(int count);
};

}  // namespace tt
