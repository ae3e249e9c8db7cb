// The mark on the current choice.
#include "tracing/ChoiceMark.h"

#include "platform/engine/ClassTable.h"
#include "platform/engine/GameObject.h"

namespace tt {

const ClassInfo& ChoiceMark::Table()
{
    static const ClassTable<ChoiceMark> table =
        ClassTable<ChoiceMark>("ChoiceMark").Authored("chosen", &ChoiceMark::chosen).Action("Mark", &ChoiceMark::Mark);
    return table;
}

void ChoiceMark::OnStart() { Mark(chosen); }

void ChoiceMark::Mark(GameObject* choice)
{
    if (!choice) return;
    chosen = *choice;
    GameObject& mark = gameObject();
    // The choice's own place, not where a press animation has it bouncing right now.
    if (mark.parent() == choice->parent()) {
        mark.SetLocalPosition({choice->localPosition.x, choice->localPosition.y, mark.localPosition.z});
        return;
    }
    const Vec3 at = choice->WorldPosition();
    const Vec3 base = mark.parent() ? mark.parent()->WorldPosition() : Vec3{};
    mark.SetLocalPosition({at.x - base.x, at.y - base.y, mark.localPosition.z});
}

}  // namespace tt
