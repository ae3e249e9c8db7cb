// A button's tap.
#include "platform/engine/Button.h"

#include "platform/engine/Behaviour.h"

namespace tt {

void Button::Click() const
{
    // Copy first: an action may end the screen, but removal waits for the end of the frame.
    const std::vector<ActionBinding> bindings = onClick;
    for (const ActionBinding& binding : bindings) {
        if (binding.target && binding.action) binding.action->call(*binding.target, binding.arg);
    }
}

}  // namespace tt
