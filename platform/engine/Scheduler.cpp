// Named delayed actions.
#include "platform/engine/Scheduler.h"

#include "platform/engine/Behaviour.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tt {

namespace {
// A repeat shorter than this would run many times a frame; no controller asks for one.
constexpr Scheduler::Ticks kShortestPeriod = 1000;
}  // namespace

Scheduler::Ticks Scheduler::ToTicks(double seconds) { return std::llround(seconds * kTicksPerSecond); }

void Scheduler::Schedule(Behaviour& owner, const std::string& action, double now, double delay, double period)
{
    const ActionEntry* entry = owner.Info().FindAction(action);
    if (!entry || entry->arg != ArgKind::None) {
        throw std::logic_error(owner.Info().name + " has no action \"" + action + "\" to schedule");
    }
    // The moment is rounded once and the delay once: 2.3 s + 0.5 s is due exactly with 0 s + 2.8 s.
    const Ticks due = ToTicks(now) + ToTicks(std::max(delay, 0.0));
    const Ticks beat = period > 0 ? std::max(ToTicks(period), kShortestPeriod) : 0;
    runs_.push_back({&owner, entry, due, beat, nextOrder_++, false});
}

void Scheduler::Cancel(const Behaviour& owner, const std::string& action)
{
    for (Run& run : runs_) {
        if (run.owner == &owner && run.action->name == action) run.cancelled = true;
    }
}

void Scheduler::CancelAll(const Behaviour& owner)
{
    for (Run& run : runs_) {
        if (run.owner == &owner) run.cancelled = true;
    }
}

bool Scheduler::IsPending(const Behaviour& owner, const std::string& action) const
{
    return std::any_of(runs_.begin(), runs_.end(), [&](const Run& run) {
        return !run.cancelled && run.owner == &owner && run.action->name == action;
    });
}

void Scheduler::RunDue(double now)
{
    const Ticks nowTicks = ToTicks(now);
    const std::uint64_t limit = nextOrder_;
    for (;;) {
        // The earliest eligible run; the list is short, so a scan is cheapest.
        Run* next = nullptr;
        for (Run& run : runs_) {
            if (run.cancelled || run.order >= limit || run.due > nowTicks) continue;
            if (!next || run.due < next->due || (run.due == next->due && run.order < next->order)) next = &run;
        }
        if (!next) break;
        Behaviour* owner = next->owner;
        const ActionEntry* action = next->action;
        if (next->period > 0) {
            next->due += next->period;
        } else {
            next->cancelled = true;
        }
        // The action may schedule or cancel runs, so nothing of `next` is used after this call.
        action->call(*owner, ActionArg{});
    }
    std::erase_if(runs_, [](const Run& run) { return run.cancelled; });
}

std::size_t Scheduler::PendingCount() const
{
    return static_cast<std::size_t>(std::count_if(runs_.begin(), runs_.end(), [](const Run& run) { return !run.cancelled; }));
}

double Scheduler::NextDue() const
{
    bool any = false;
    Ticks next = 0;
    for (const Run& run : runs_) {
        if (run.cancelled || (any && run.due >= next)) continue;
        next = run.due;
        any = true;
    }
    return any ? static_cast<double>(next) / kTicksPerSecond : -1;
}

bool Scheduler::HasPending(const Behaviour& owner) const
{
    return std::any_of(runs_.begin(), runs_.end(), [&](const Run& run) { return run.owner == &owner && !run.cancelled; });
}

}  // namespace tt
