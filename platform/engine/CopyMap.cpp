// Remapping references into a copied tree.
#include "platform/engine/CopyMap.h"

namespace tt {

// Swaps pointers to originals for pointers to their copies and keeps those it does not find, so
// the maps must be filled before anything is remapped.
ObjectRef CopyMap::Remap(const ObjectRef& ref) const
{
    if (auto it = objects.find(ref.target()); it != objects.end()) return ObjectRef(it->second);
    return ref;
}

ActionBinding CopyMap::Remap(const ActionBinding& binding) const
{
    ActionBinding copied = binding;
    copied.object = Remap(binding.object);
    // Looked up separately from the object, because behaviours have a map of their own.
    if (auto it = behaviours.find(binding.target); it != behaviours.end()) copied.target = it->second;
    copied.arg.object = Remap(binding.arg.object);
    return copied;
}

}  // namespace tt
