// Finger drawing: every press on the open part of the screen starts a line that follows the finger.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/FieldCodec.h"

#include <string>
#include <vector>

namespace tt {

class Polyline;

class LineDrawer : public BehaviourOf<LineDrawer> {
public:
    static const ClassInfo& Table();
    static constexpr Color kBlack{0, 0, 0, 1};
    static constexpr Color kRed{1, 0, 0, 1};
    static constexpr Color kBlue{0, 0, 1, 1};
    static constexpr Color kGreen{0, 1, 0, 1};
    static constexpr Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    static constexpr Color kMagenta{1, 0, 1, 1};

    // Authored: set by the screen file.
    ObjectRef lineTemplate;
    // The sheet of paper (an interface element): strokes are drawn within its rectangle only.
    ObjectRef sheet;
    // Set by code.
    ObjectRef currentLine;
    // The object whose polyline is the current line's (the current line itself).
    ObjectRef lineRenderer;
    std::vector<Vec2> fingerPositions;
    int lineCount = 0;
    std::string lineToKill;
    ObjectRef lineKill;
    Color lineColor = kYellow;
    bool faultyLineStart = false;
    // Lines the bin took off the paper, hidden and kept until the next undo can bring them back:
    // how many (named "BinnedLine" and their old number); 0 when there are none.
    int binnedLines = 0;

    void OnStart() override;
    void OnFrame() override;

    void Undo();
    void Reset();
    // Clears the paper as the bin does: every line goes at once, and an undo before any new line
    // brings all of them back at once.
    void Bin();
    void Black();
    void Red();
    void Blue();
    void Green();
    void Yellow();
    void Magenta();

    bool IsMouseOverUIWithIgnores() const;
    void CreateLine();
    void UpdateLine(Vec2 point);

private:
    Vec2 PointerWorld() const;
    Polyline* CurrentPolyline() const;
    void BringBackBinned();
    void DropBinned();
};

}  // namespace tt
