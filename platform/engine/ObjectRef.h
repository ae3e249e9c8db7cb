// A reference to a screen object that reads as nothing once the object is removed.
#pragma once

#include <cstddef>
#include <memory>

namespace tt {

class GameObject;

// Shared by an object and every reference to it; the object clears it when it goes.
struct ObjectAnchor {
    GameObject* object = nullptr;
};

// Fields, bindings and arguments hold objects through this, never through a raw pointer: once
// the object is marked for removal (or gone) the reference reads as null, so every "a missing
// object is skipped" rule of the controllers holds by construction.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    // Implicit, so that a lookup can be stored as it is: `field = engine().Find("X");`.
    ObjectRef(GameObject* object);
    ObjectRef(GameObject& object) : ObjectRef(&object) {}

    // The object, or null once it is removed or waits for removal at the end of the frame.
    GameObject* get() const;
    // The object while it still exists, even when it waits for removal (copies remap by it).
    GameObject* target() const { return anchor_ ? anchor_->object : nullptr; }

    operator GameObject*() const { return get(); }
    GameObject* operator->() const { return get(); }

private:
    std::shared_ptr<ObjectAnchor> anchor_;
};

}  // namespace tt
