// Draws the running screen onto a canvas: every shown interface element, back to front.
#pragma once

namespace tt {

class Canvas;
class Engine;
struct Color;

// The colour behind everything, seen where no picture covers the screen.
extern const Color kBackdrop;

void DrawScene(const Engine& engine, Canvas& canvas);

}  // namespace tt
