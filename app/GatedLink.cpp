// A link that waits for the gate's task.
#include "app/GatedLink.h"

#include "app/GateTask.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Log.h"

namespace tt {

// Holds a link's action back until the gate's task is passed: Ask gives the task this object's
// name, and GateTask later finds the object by it and runs onPassed.
const ClassInfo& GatedLink::Table()
{
    static const ClassTable<GatedLink> table = ClassTable<GatedLink>("GatedLink")
                                                   .Authored("gate", &GatedLink::gate)
                                                   .Authored("onPassed", &GatedLink::onPassed)
                                                   .Action("Ask", &GatedLink::Ask);
    return table;
}

void GatedLink::Ask()
{
    GameObject* holder = gate;
    GateTask* task = holder ? holder->Find<GateTask>() : nullptr;
    if (!task) {
        engine().services().log.Write("GatedLink on " + gameObject().name() + ": \"gate\" names no object with a GateTask; the link stays shut");
        return;
    }
    // A name is handed over, not a pointer, so engine().Find must lead from it back to this
    // object.
    task->BeginFor(gameObject().name());
}

}  // namespace tt
