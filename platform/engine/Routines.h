// Routines that wait across frames: a behaviour's step that resumes once its condition holds.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace tt {

class Behaviour;

class Routines {
public:
    // Suspends a routine of `owner` until `ready` holds; then `resume` runs once, on the frame loop's
    // thread, and the routine is done. `ready` is first asked on the next frame. `resume` may wait
    // again for a further step.
    void WaitUntil(Behaviour& owner, std::function<bool()> ready, std::function<void()> resume);
    // Ends every waiting routine of the behaviour (it is ending), whether or not its answer came.
    void EndAll(const Behaviour& owner);
    bool IsWaiting(const Behaviour& owner) const;

    // Asks each waiting routine once and resumes those that are ready, in the order they began to
    // wait. A routine that begins to wait during this call is first asked on the next call.
    void Resume();

    std::size_t WaitingCount() const;

private:
    struct Waiting {
        const Behaviour* owner;
        std::function<bool()> ready;
        std::function<void()> resume;
        bool ended;
    };

    std::vector<Waiting> waiting_;
};

}  // namespace tt
