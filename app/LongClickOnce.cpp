// Once per completed hold.
#include "app/LongClickOnce.h"

#include "platform/engine/ClassTable.h"

namespace tt {

const ClassInfo& LongClickOnce::Table()
{
    static const ClassTable<LongClickOnce> table = ClassTable<LongClickOnce>("LongClickOnce")
                                                       .Authored("onHeld", &LongClickOnce::onHeld)
                                                       .Field("armed", &LongClickOnce::armed)
                                                       .Action("Arm", &LongClickOnce::Arm)
                                                       .Action("Held", &LongClickOnce::Held);
    return table;
}

void LongClickOnce::Arm() { armed = true; }

void LongClickOnce::Held()
{
    if (!armed) return;
    // Disarmed first: the actions may hide this button or leave the screen.
    armed = false;
    onHeld.Run();
}

}  // namespace tt
