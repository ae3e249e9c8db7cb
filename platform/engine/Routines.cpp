// Routines that wait across frames.
#include "platform/engine/Routines.h"

#include <algorithm>

namespace tt {

void Routines::WaitUntil(Behaviour& owner, std::function<bool()> ready, std::function<void()> resume)
{
    waiting_.push_back({&owner, std::move(ready), std::move(resume), false});
}

void Routines::EndAll(const Behaviour& owner)
{
    for (Waiting& w : waiting_) {
        if (w.owner == &owner) w.ended = true;
    }
}

bool Routines::IsWaiting(const Behaviour& owner) const
{
    return std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.owner == &owner && !w.ended; });
}

void Routines::Resume()
{
    // Only the routines waiting when the call began; a step run here may add more or end some.
    const std::size_t count = waiting_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (waiting_[i].ended || !waiting_[i].ready()) continue;
        waiting_[i].ended = true;
        // Moved out first: the step may add routines, and the vector may move.
        const std::function<void()> resume = std::move(waiting_[i].resume);
        resume();
    }
    std::erase_if(waiting_, [](const Waiting& w) { return w.ended; });
}

std::size_t Routines::WaitingCount() const
{
    return static_cast<std::size_t>(std::count_if(waiting_.begin(), waiting_.end(), [](const Waiting& w) { return !w.ended; }));
}

}  // namespace tt
