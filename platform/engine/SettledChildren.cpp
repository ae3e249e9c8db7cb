// A parent's settled children.
#include "platform/engine/SettledChildren.h"

#include "platform/engine/GameObject.h"

#include <algorithm>

namespace tt {

namespace {

std::uint64_t NextId()
{
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace

SettledChildren::SettledChildren() : id_(NextId()) {}

const std::vector<GameObject*>& SettledChildren::settled() const
{
    // Removals and insertions out of order only mark the list stale; the rebuild waits until
    // someone reads it, so several changes cost one pass.
    if (stale_) {
        std::erase_if(entries_, [](const Entry& entry) { return entry.child == nullptr; });
        settled_.clear();
        for (const Entry& entry : entries_) settled_.push_back(entry.child);
        stale_ = false;
    }
    return settled_;
}

void SettledChildren::Add(GameObject& child, std::uint64_t order)
{
    // A child with the highest order yet goes at the end, so what was listed before still starts
    // the list and Changed() isn't called.
    if (entries_.empty() || entries_.back().order < order) {
        entries_.push_back({order, &child});
        // A stale list is left alone, since the rebuild takes this child from entries_.
        if (!stale_) settled_.push_back(&child);
        return;
    }
    // Out of order: what was drawn no longer starts the list.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), order,
                                     [](std::uint64_t o, const Entry& entry) { return o < entry.order; });
    entries_.insert(at, {order, &child});
    stale_ = true;
    Changed();
}

void SettledChildren::Remove(std::uint64_t order)
{
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), order,
                                     [](const Entry& entry, std::uint64_t o) { return entry.order < o; });
    if (at == entries_.end() || at->order != order) return;
    // The entry stays with its order, so the searches still see a sorted list; settled() erases it
    // later.
    at->child = nullptr;
    stale_ = true;
    Changed();
}

}  // namespace tt
