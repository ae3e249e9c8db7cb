// The copy of a drawing on screen that the album keeps: the paper's picture and the lines over it.
#pragma once

#include "platform/services/DrawingAlbum.h"

namespace tt {

class GameObject;

// The paper (an interface element with a picture) and every shown line among `strokes`'
// children: tracing lines (polylines, in world units) and painted trails (design pixels). The
// drawing is the paper's size, its lines placed from the paper's top-left corner, cut off at
// the sheet that `strokes` keeps to on screen (its clipTo) where it has one. No strokes when
// nothing was drawn.
Drawing DrawingSnapshot(const GameObject& paper, const GameObject& strokes);

}  // namespace tt
