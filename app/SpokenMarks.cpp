// Marks in step with the voice.
#include "app/SpokenMarks.h"

#include "platform/engine/GameObject.h"

#include <algorithm>

namespace tt {

// Keeps one entry for each object shown as speaking: Mark raises the object's look and stores the
// position of its line, replacing an older one, and Follow erases the entry once that position
// falls silent.
void SpokenMarks::Mark(GameObject& object, std::size_t position)
{
    object.spokenLook.Raise();
    for (Entry& entry : marks_) {
        if (entry.object.get() == &object) {
            entry.position = position;
            return;
        }
    }
    marks_.push_back({ObjectRef(&object), position});
}

void SpokenMarks::Follow(const std::function<bool(std::size_t)>& sounding)
{
    std::erase_if(marks_, [&](const Entry& entry) {
        GameObject* object = entry.object.get();
        // A removed object has no look left to lower, so only its entry goes.
        if (!object) return true;
        if (sounding(entry.position)) return false;
        object->spokenLook.Lower();
        return true;
    });
}

}  // namespace tt
