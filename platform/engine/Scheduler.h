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
    // A second schedule of a pending name adds another run; it never replaces the first.
    void Schedule(Behaviour& owner, const std::string& action, double due, double period = 0);
    // Removes every pending run of the name.
    void Cancel(const Behaviour& owner, const std::string& action);
    // Removes every pending run of the behaviour (it is ending).
    void CancelAll(const Behaviour& owner);
    bool IsPending(const Behaviour& owner, const std::string& action) const;

    // Runs the actions due by `now`, in due order, ties in the order they were scheduled. Runs
    // scheduled while this goes on wait for the next call, so a zero delay means the next frame.
    void RunDue(double now);

    std::size_t PendingCount() const;
    // The earliest due time of a pending run, or a negative number when none is pending.
    double NextDue() const;

private:
    struct Run {
        Behaviour* owner;
        const ActionEntry* action;
        double due;
        double period;
        std::uint64_t order;
        bool cancelled;
    };

    std::vector<Run> runs_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace tt
