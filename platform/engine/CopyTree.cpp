// Copying an object tree.
#include "platform/engine/CopyTree.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "platform/engine/Trail.h"

#include <stdexcept>

namespace tt {

namespace {

// The object with its children and the components that refer to nothing else.
std::unique_ptr<GameObject> CopyShape(const GameObject& original, CopyMap& map)
{
    auto copy = std::make_unique<GameObject>(original.name());
    copy->InitActive(original.activeSelf());
    copy->localPosition = original.localPosition;
    copy->scale = original.scale;
    copy->rotation = original.rotation;
    copy->hasRect = original.hasRect;
    copy->size = original.size;
    // The layout record goes along: without it LayOutTree would take the original's present
    // rectangle, perhaps already fitted to a wider display, as the authored one.
    copy->fit = original.fit;
    if (original.hasPicture()) copy->InitPicture(original.picture(), original.fill());
    if (original.hasText()) copy->InitText(original.text());
    copy->textStyle = original.textStyle;
    copy->ringsTaps = original.ringsTaps;
    if (original.polyline()) copy->SetPolyline(std::make_unique<Polyline>(*original.polyline()));
    if (original.animator()) copy->SetAnimator(std::make_unique<Animator>(original.animator()->clips()));
    if (original.trail()) copy->SetTrail(original.trail()->CopySettings());
    // This address stays good as the copy passes from owner to owner, since the unique_ptr moves
    // and the object does not.
    map.objects[&original] = copy.get();
    for (const auto& child : original.children()) copy->AddChild(CopyShape(*child, map));
    return copy;
}

std::vector<ActionBinding> Remapped(const std::vector<ActionBinding>& bindings, const CopyMap& map)
{
    std::vector<ActionBinding> copied;
    copied.reserve(bindings.size());
    for (const ActionBinding& binding : bindings) copied.push_back(map.Remap(binding));
    return copied;
}

}  // namespace

// `map` must come in empty: the loops below go over all it holds, so pairs left from an earlier
// copy would get their behaviours a second time.
std::unique_ptr<GameObject> CopyTree(const GameObject& original, CopyMap& map)
{
    std::unique_ptr<GameObject> copy = CopyShape(original, map);
    // Behaviours first, so that field values and bindings can point at the copied ones.
    for (const auto& [from, to] : map.objects) {
        // The map runs in address order, not tree order, but the behaviours of one object keep
        // their order, and no creation step runs here.
        for (const auto& behaviour : from->behaviours()) {
            map.behaviours[behaviour.get()] = &to->AddBehaviour(behaviour->Info().create());
        }
    }
    for (const auto& [from, to] : map.behaviours) {
        for (const FieldEntry& field : from->Info().fields) {
            // Calling an empty function would throw too, but without naming the field. After a
            // throw the half-made copy is freed, so the map's pointers into it must not be used.
            if (!field.copy) throw std::logic_error(from->Info().name + "." + field.name + " cannot be copied");
            field.copy(*from, *to, map);
        }
    }
    for (const auto& [from, to] : map.objects) {
        to->onPress = Remapped(from->onPress, map);
        to->onRelease = Remapped(from->onRelease, map);
        // An object without a button may still listen for presses, so those two lists are copied
        // before this skip.
        if (!from->button()) continue;
        Button& button = to->AddButton();
        button.interactable = from->button()->interactable;
        button.onClick = Remapped(from->button()->onClick, map);
    }
    return copy;
}

}  // namespace tt
