// A parent's settled children (finished strokes): kept apart from the others, so that the frame loop
// passes them by and drawing can keep them drawn as they are.
#pragma once

#include "platform/engine/RibbonMesh.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tt {

class GameObject;

class SettledChildren {
public:
    SettledChildren();

    // A number of this record's own, never given to another in the run.
    std::uint64_t id() const { return id_; }
    // Grows whenever a settled child goes, or is shown or hidden; not when one settles.
    std::uint64_t generation() const { return generation_; }
    // The settled children, oldest first, with those gone since left out.
    const std::vector<GameObject*>& settled() const;
    // The children that have not settled, in order.
    const std::vector<GameObject*>& awake() const { return awake_; }

    // Where the settled children's strokes can leave pixels (design pixels), as the drawing last
    // worked it out for this generation and count; kept here so that it is worked out once.
    struct Reach {
        std::uint64_t generation = ~std::uint64_t{0};
        std::size_t count = 0;
        MeshBounds bounds;
    };
    Reach& reach() const { return reach_; }

private:
    friend class GameObject;
    void Changed() { ++generation_; }
    // Adds a child that settles, in its place by its order.
    void Add(GameObject& child, std::uint64_t order);
    // Forgets a settled child that goes; read no more from here on.
    void Remove(std::uint64_t order);

    struct Entry {
        std::uint64_t order;
        // Null once the child has gone.
        GameObject* child;
    };
    std::uint64_t id_;
    std::uint64_t generation_ = 0;
    // By order; a child that went leaves a hole until the next read, so that removing many lines
    // one by one stays linear.
    mutable std::vector<Entry> entries_;
    // The children of the entries, made again from them after a hole or an insertion.
    mutable std::vector<GameObject*> settled_;
    mutable bool stale_ = false;
    std::vector<GameObject*> awake_;
    mutable Reach reach_;
};

}  // namespace tt
