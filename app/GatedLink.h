// A way out of the app (a web page, a store page) that opens only once a grown-up has passed the
// gate's task: the link's hold asks the task, and the task, passed, runs what the link does.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

namespace tt {

class GatedLink : public BehaviourOf<GatedLink> {
public:
    static const ClassInfo& Table();

    // Authored: set by the screen file.
    // The object that carries the gate's task.
    ObjectRef gate;
    // What the link does once the task is passed.
    ActionList onPassed;

    // Bound to the link's hold: asks the task on the link's behalf. Without a task to ask the link
    // stays shut and says so in the log.
    void Ask();
};

}  // namespace tt
