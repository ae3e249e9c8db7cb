// Spoken encouragement on the tracing screen: praise once the child's lines have gone along most
// of the numeral, and an invitation to trace again when the child wipes a drawing away.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

#include <string>
#include <vector>

namespace tt {

class TracingPraise : public BehaviourOf<TracingPraise> {
public:
    static const ClassInfo& Table();
    // The share of a numeral's ink that the lines must pass near for the tracing to be done.
    static constexpr float kTracedEnough = 0.75f;

    // Authored: set by the screen file. For each template, in the order of the tracing
    // screen's pictures: points along its numeral's strokes, in the picture's pixels from its
    // top-left corner.
    std::vector<std::vector<Vec2>> ink;
    // How near, in design pixels, a line must pass an ink point to have traced it: about half
    // the width of the numeral's stroke, so a line anywhere on the stroke counts.
    float reach = 0;
    // Set by code.
    ObjectRef drawer;
    // The template the praise is for; a new one is traced afresh.
    int shownTemplate = -1;
    // The share of the numeral traced when the last line ended.
    float traced = 0;
    // The praise has been said (or waits) for this drawing on this template.
    bool praised = false;
    // The line waiting for quiet; empty when none waits.
    std::string waiting;

    void OnStart() override;
    void OnFrame() override;

    // Bound to the clear button, before the drawer's Reset: a drawing with lines on it is about
    // to be wiped, and the child is asked to trace the number again.
    void TraceAgain();

private:
    float Traced() const;
};

}  // namespace tt
