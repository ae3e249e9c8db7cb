// Triangle corners on whole pixels.
#include "platform/sdl/PixelSnap.h"

#include <cmath>

namespace tt {

void SnapToPixels(SDL_Renderer* renderer, std::vector<SDL_Vertex>& vertices)
{
    // The renderer's own scale applies after this: whole pixels of the target are what count.
    float scaleX = 1;
    float scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    if (!(scaleX > 0) || !(scaleY > 0)) return;
    for (SDL_Vertex& v : vertices) {
        v.position.x = std::round(v.position.x * scaleX) / scaleX;
        v.position.y = std::round(v.position.y * scaleY) / scaleY;
    }
}

}  // namespace tt
