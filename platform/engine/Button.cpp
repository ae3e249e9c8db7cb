// A button's tap.
#include "platform/engine/Button.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/GameObject.h"

namespace tt {

void RunBindings(const std::vector<ActionBinding>& list)
{
    // Copy first: an action may end the screen, but removal waits for the end of the frame.
    const std::vector<ActionBinding> bindings = list;
    for (const ActionBinding& binding : bindings) {
        // An earlier action of the list may have removed the next one's object.
        if (Behaviour* target = binding.live(); target && binding.action) binding.action->call(*target, binding.arg);
    }
}

}  // namespace tt

namespace tt {

nlohmann::json FieldCodec<ActionList>::Save(const ActionList& list)
{
    nlohmann::json out = nlohmann::json::array();
    for (const ActionBinding& binding : list.bindings) {
        nlohmann::json one;
        const Behaviour* target = binding.live();
        one["target"] = target ? nlohmann::json(target->gameObject().name()) : nlohmann::json(nullptr);
        one["action"] = binding.action && binding.target ? binding.target->Info().name + "." + binding.action->name : "";
        switch (binding.action ? binding.action->arg : ArgKind::None) {
        case ArgKind::None: break;
        case ArgKind::String: one["arg"] = binding.arg.text; break;
        case ArgKind::Object: one["arg"] = FieldCodec<ObjectRef>::Save(binding.arg.object); break;
        case ArgKind::Int:
        case ArgKind::Float: one["arg"] = binding.arg.number; break;
        case ArgKind::Bool: one["arg"] = binding.arg.flag; break;
        }
        out.push_back(one);
    }
    return out;
}

}  // namespace tt
