// The grown-ups' gate's small task after the hold: a written instruction to tap three of the shown
// numbers in a given order, which a child who cannot yet read does not pass by chance.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

#include <string>
#include <vector>

namespace tt {

class Random;

// One task: the numbers on the buttons, left to right, and the three to tap, in order.
struct GatePuzzle {
    std::vector<int> shown;
    std::vector<int> order;
};
// `buttons` distinct numbers from 1 to 9 in a random order, and `taps` distinct ones of them.
GatePuzzle DrawGatePuzzle(Random& random, int buttons, int taps);
// "Tap 7, then 2, then 9".
std::string GateInstruction(const std::vector<int>& order);

class GateTask : public BehaviourOf<GateTask> {
public:
    static const ClassInfo& Table();
    static constexpr int kTaps = 3;

    // Authored: set by the screen file.
    // Shown while the task is asked: a veil, the instruction and the number buttons.
    ObjectRef panel;
    ObjectRef instruction;
    // The number buttons, left to right; each binds Tap with its place, 1 first.
    std::vector<ObjectRef> buttons;
    // The text child of each button.
    std::vector<ObjectRef> labels;
    // A button not yet tapped, and one tapped in its turn.
    PictureRef untapped;
    PictureRef tapped;
    // Run once the three numbers are tapped in order.
    ActionList onPassed;

    // Set by code.
    std::vector<int> shown;
    std::vector<int> order;
    // How many of the order have been tapped.
    int done = 0;
    // The object of the GatedLink that asked the task, or empty when the corner's hold asked it.
    std::string askedFor;

    // Bound to the gate's hold, which runs it every frame past the hold time: a task already
    // asked stays as it is.
    void Begin();
    // Asked by a link out of the app (a GatedLink on `link`): passed, the task runs that link's
    // action instead of `onPassed`.
    void BeginFor(const std::string& link);
    // A number button, by its place (1 first). A wrong one starts over with a new task.
    void Tap(int place);
    void Cancel();

private:
    void NewTask();
};

}  // namespace tt
