// Painting with a trail: every touch makes a fresh copy of a trail object that follows the finger.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Camera.h"
#include "platform/engine/FieldCodec.h"

#include <string>

namespace tt {

class DrawManager : public BehaviourOf<DrawManager> {
public:
    static const ClassInfo& Table();

    // Authored: set by the screen file.
    ObjectRef lineTemplate;
    // The sheet of paper (an interface element): strokes are drawn within its rectangle only.
    ObjectRef sheet;
    // Set by code.
    ObjectRef theTrail;
    Plane planeObj;
    int lineCount = 0;
    std::string lineToKill;
    ObjectRef lineKill;
    // The current press began on a button or another interface element: it paints nothing.
    bool faultyLineStart = false;
    // The spoken invitation to paint, waiting for quiet; empty once said.
    std::string prompt;

    void OnStart() override;
    void OnFrame() override;
    // The app's end is a way out too: the painting is kept on the paper the sheet lies on.
    void OnQuit() override;

    // Asks for the invitation to paint, said as soon as no other line sounds.
    void PaintingPrompt();
    void Undo();
    // Bound to the way home: keeps the painting, `paper` under the strokes, when there is one.
    void KeepDrawing(GameObject* paper);

private:
    void BeginTrail();
    void FollowFinger();
    static std::string LineName(int count);
};

}  // namespace tt
