// The click-through marker; the engine's hit test looks for it by name.
#include "app/MouseUIClickThrough.h"

#include "platform/engine/ClassTable.h"

namespace tt {

const ClassInfo& MouseUIClickThrough::Table()
{
    static const ClassTable<MouseUIClickThrough> table = ClassTable<MouseUIClickThrough>("MouseUIClickThrough");
    return table;
}

}  // namespace tt
