// The child's drawings, kept as pictures: saved off the frame, listed and shown small for the grown-ups.
#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Vec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tt {

// One finger line as it was seen, in design pixels from the drawing's top-left corner.
struct DrawingStroke {
    std::vector<Vec2> points;
    float width = 1;
    // Spread evenly along the line from its first point to its last.
    std::vector<Color> colors;
    // A tracing line: smoothed through far-apart points, as the screen draws it; otherwise a
    // trail's ribbon.
    bool smooth = false;
};

// What the frame that takes the tap copies: everything the picture is made from.
struct Drawing {
    // The picture under the lines, stretched over the whole drawing.
    std::string paper;
    int width = 0;
    int height = 0;
    // Oldest first, each drawn over the ones before.
    std::vector<DrawingStroke> strokes;
    // When it was left, in UTC ticks: the file's name tells it.
    std::int64_t utcTicks = 0;
    // The sheet of paper on the picture, from its top-left corner: strokes are cut off at its
    // edge, as on screen. No width: the whole drawing.
    int sheetX = 0;
    int sheetY = 0;
    int sheetWidth = 0;
    int sheetHeight = 0;
};

// How far a drawing's small picture has come.
struct DrawingThumbnail {
    enum class State { Coming, Ready, Failed };
    State state = State::Coming;
    int width = 0;
    int height = 0;
};

// How far a grown-up's errand on one drawing has come (its removal, or a copy of it put out):
// when done, `said` is the copy's file name under the folder it went into ("Pictures/NAME.png");
// when failed, why.
struct DrawingErrand {
    enum class State { None, Coming, Done, Failed };
    State state = State::None;
    std::string said;
};

// Where the drawings go, for the grown-ups' page: the folder, and why they cannot be kept now
// (no folder at all, or one that cannot be made or written); no reason when they can.
struct DrawingPlace {
    std::string folder;
    std::string problem;
};

class DrawingAlbum {
public:
    virtual ~DrawingAlbum() = default;

    // Keeps the drawing. Only the copy is taken here; the picture is made and written later,
    // away from the frame, and a failure is one log line.
    virtual void Keep(Drawing drawing) = 0;
    // The picture names of the newest `count` drawings kept, newest first; their small pictures
    // are made away from the frame, to be drawn under the same names once Thumbnail says so.
    virtual std::vector<std::string> Newest(int count) = 0;
    virtual DrawingThumbnail Thumbnail(const std::string& picture) const = 0;
    // Known without waiting for the disk.
    virtual DrawingPlace Place() const = 0;
    // Once a frame: reports what was finished since (the trace event and any failure's log line).
    virtual void Deliver() = 0;

    // The grown-ups' errands, each done away from the frame. An album that keeps no files does
    // none of them: Errand says so.
    // The name of a large picture of the drawing, at most `width` x `height`, made like the small
    // ones: Thumbnail tells when it can be drawn.
    virtual std::string Large(const std::string& picture, int width, int height)
    {
        (void)width;
        (void)height;
        return picture;
    }
    // Deletes the drawing's file.
    virtual void Remove(const std::string& picture) { (void)picture; }
    // Copies the drawing's file out of the album's folder, to where the user keeps pictures,
    // under `plainName` (".png" added; " (2)" and so on when the name is taken).
    virtual void CopyOut(const std::string& picture, const std::string& plainName)
    {
        (void)picture;
        (void)plainName;
    }
    virtual DrawingErrand Errand(const std::string& picture) const
    {
        (void)picture;
        return {DrawingErrand::State::Failed, "drawings are not kept on this device"};
    }
};

}  // namespace tt
