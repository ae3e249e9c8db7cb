// Named delayed actions.
#include "platform/engine/Scheduler.h"

#include "platform/engine/Behaviour.h"

#include <algorithm>
#include <stdexcept>

namespace tt {

namespace {
// Due times are sums of frame steps; this keeps 3.5 s due at exactly frame 210.
constexpr double kTimeEpsilon = 1e-9;
// A repeat shorter than this would run many times a frame; no controller asks for one.
constexpr double kShortestPeriod = 1e-3;
}  // namespace

void Scheduler::Schedule(Behaviour& owner, const std::string& action, double due, double period)
{
    const ActionEntry* entry = owner.Info().FindAction(action);
    if (!entry || entry->arg != ArgKind::None) {
        throw std::logic_error(owner.Info().name + " has no action \"" + action + "\" to schedule");
    }
    if (period > 0) period = std::max(period, kShortestPeriod);
    runs_.push_back({&owner, entry, due, period, nextOrder_++, false});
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
    const std::uint64_t limit = nextOrder_;
    for (;;) {
        // The earliest eligible run; the list is short, so a scan is cheapest.
        Run* next = nullptr;
        for (Run& run : runs_) {
            if (run.cancelled || run.order >= limit || run.due > now + kTimeEpsilon) continue;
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

}  // namespace tt

namespace tt {

double Scheduler::NextDue() const
{
    double next = -1;
    for (const Run& run : runs_) {
        if (!run.cancelled && (next < 0 || run.due < next)) next = run.due;
    }
    return next;
}

}  // namespace tt
