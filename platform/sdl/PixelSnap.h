// Triangle corners moved onto whole pixels before the software renderer fills them.
#pragma once

#include <SDL.h>

#include <vector>

namespace tt {

// SDL's software triangle filler (2.26) sizes each triangle's box from the distance between its
// corners, and so skips the last column or row of pixels of any triangle whose corners do not lie
// on whole pixels: a band of triangles then shows a line of background where a round end meets
// the body, or along a shared edge. On whole pixels every pixel is visited. Corners that were the
// same stay the same, so triangles that met still meet; each moves by at most half a pixel.
void SnapToPixels(SDL_Renderer* renderer, std::vector<SDL_Vertex>& vertices);

}  // namespace tt
