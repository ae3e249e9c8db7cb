// How far a child's lines went along a numeral: the share of its ink that a drawn line passes near.
#pragma once

#include "platform/engine/Vec.h"

#include <vector>

namespace tt {

// The share, 0 to 1, of the `ink` points (taken along the numeral's strokes) that lie within
// `reach` of a segment of some line of `lines` (each its points in drawing order; a line of one
// point is that point). All in the same units. No ink is nothing traced: 0.
float TracedShare(const std::vector<Vec2>& ink, const std::vector<std::vector<Vec2>>& lines, float reach);

}  // namespace tt
