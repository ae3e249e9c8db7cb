// Shows the window's surface on the page's canvas, only the parts that changed: a phone's screen at
// three times its CSS size is some twelve megabytes a frame, where a floating balloon changes a few
// hundred kilobytes of it.
#pragma once

struct SDL_Rect;
struct SDL_Surface;

namespace tt {

// The surface's pixels in `rects` (all of it when `count` is 0) put on the canvas at the same
// place. A surface of another size than the canvas (a resize on its way) shows nothing: the frame
// after the resize is drawn whole.
void PresentOnCanvas(const SDL_Surface& surface, const SDL_Rect* rects, int count);

}  // namespace tt
