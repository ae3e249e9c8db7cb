// The typing board's marks on its shown text: a friendly marker where the cursor is, and the
// newest character popping in, bigger for a moment, as its key is pressed.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

#include <cstddef>
#include <string>

namespace tt {

class TypedTextMarks : public BehaviourOf<TypedTextMarks> {
public:
    static const ClassInfo& Table();
    // How long a new character takes to pop in, in seconds.
    static constexpr double kPopSeconds = 0.35;
    // How long the cursor's marker pulses after the screen opens or a key is pressed; it then
    // ends the pulse it is in and rests, so that a board nobody types on stands still.
    static constexpr double kPulseSeconds = 4;
    // The new character's size, as a share of the others', at `t` from 0 to 1 through its pop:
    // from small, past full size, back to it.
    static float PopScale(double t);

    // Authored: set by the screen file.
    ObjectRef typedText;
    ObjectRef shownText;
    // Put where the cursor is drawn, its centre on the cursor's place; its own clip makes it pulse.
    ObjectRef cursorMark;
    // Set by code: how long the newest character has been popping, or -1 when none is.
    float popAge = -1;

    void OnStart() override;
    void OnFrame() override;
    // The marker ends its pulse and rests (a delayed action).
    void RestCursor();

private:
    void FollowCursor();
    // The marker pulses from now on for kPulseSeconds.
    void PulseCursor();

    // The size of the typed text when last seen: it grows with a key, and shrinks with a delete
    // or a clear.
    std::size_t typedSize_ = 0;
    bool seen_ = false;
};

}  // namespace tt
