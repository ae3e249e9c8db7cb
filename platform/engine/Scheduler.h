// Named delayed actions: once after a delay, or repeating on a beat, cancelled by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tt {

class Behaviour;
struct ActionEntry;

class Scheduler {
public:
    // Due times are kept in whole microseconds, so that two runs due at the same moment compare
    // equal however their delays were summed, and ties always go in schedule order.
    using Ticks = std::int64_t;
    static constexpr double kTicksPerSecond = 1e6;
    static Ticks ToTicks(double seconds);

    // A run of `action` due `delay` seconds after `now` (then every `period` seconds, when positive).
    // A second schedule of a pending name adds another run; it never replaces the first.
    void Schedule(Behaviour& owner, const std::string& action, double now, double delay, double period = 0);
    // Removes every pending run of the name.
    void Cancel(const Behaviour& owner, const std::string& action);
    // Removes every pending run of the behaviour (it is ending).
    void CancelAll(const Behaviour& owner);
    bool IsPending(const Behaviour& owner, const std::string& action) const;
    // Whether any run of the behaviour is pending.
    bool HasPending(const Behaviour& owner) const;

    // Runs the actions due by `now`, in due order, ties in the order they were scheduled. Runs
    // scheduled while this goes on wait for the next call, so a zero delay means the next frame.
    void RunDue(double now);

    std::size_t PendingCount() const;
    // The earliest due time of a pending run in seconds, or a negative number when none is pending.
    double NextDue() const;

private:
    struct Run {
        Behaviour* owner;
        const ActionEntry* action;
        Ticks due;
        Ticks period;
        std::uint64_t order;
        bool cancelled;
    };

    std::vector<Run> runs_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace tt
