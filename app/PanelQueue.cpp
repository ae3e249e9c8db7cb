// The grown-ups' panels' turns.
#include "app/PanelQueue.h"

#include "platform/engine/ClassTable.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace tt {

// Gives panels their turns, one at a time. Take passes a due panel to Ask, which files it in turn
// order, and ShowNext moves the front one into up and runs its callback. OnFrame then watches that
// panel and starts the next once it has been seen up and is no longer active. waiting and shows_
// run in parallel, entry for entry, so every insert or erase must touch both.
const ClassInfo& PanelQueue::Table()
{
    static const ClassTable<PanelQueue> table = ClassTable<PanelQueue>("PanelQueue")
                                                    .Authored("turns", &PanelQueue::turns)
                                                    .Field("waiting", &PanelQueue::waiting)
                                                    .Field("up", &PanelQueue::up)
                                                    .Field("upSeen", &PanelQueue::upSeen)
                                                    .Field("held", &PanelQueue::held);
    return table;
}

void PanelQueue::Take(PanelQueue* queue, GameObject* panel, std::function<void()> show)
{
    if (queue && panel) {
        queue->Ask(panel, std::move(show));
    } else {
        show();
    }
}

void PanelQueue::Ask(GameObject* panel, std::function<void()> show)
{
    // Asked again while its turn has come: it is still its turn.
    if (up.get() == panel) {
        show();
        // A sighting is never undone here, so OnFrame can still end the turn if this call leaves
        // the panel inactive.
        upSeen = upSeen || panel->activeInHierarchy();
        return;
    }
    const auto same = std::find_if(waiting.begin(), waiting.end(), [panel](const ObjectRef& p) { return p.get() == panel; });
    if (same != waiting.end()) {
        // A panel already waiting keeps its place; only its callback is replaced by the newer one.
        shows_[static_cast<std::size_t>(same - waiting.begin())] = std::move(show);
        return;
    }
    // Behind every waiting panel of the same or an earlier turn.
    const std::size_t turn = TurnOf(panel);
    // With turns {A, B, C} and A and C waiting, B stops at index 1, ahead of C.
    std::size_t at = 0;
    while (at < waiting.size() && TurnOf(waiting[at]) <= turn) ++at;
    waiting.insert(waiting.begin() + static_cast<std::ptrdiff_t>(at), panel);
    shows_.insert(shows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(show));
    ShowNext();
}

void PanelQueue::Hold() { held = true; }

void PanelQueue::Release()
{
    held = false;
    ShowNext();
}

bool PanelQueue::Busy() const { return !waiting.empty() || (up && (!upSeen || up->activeInHierarchy())); }

void PanelQueue::OnFrame()
{
    if (up && up->activeInHierarchy()) {
        upSeen = true;
        return;
    }
    // Its turn has come and it has not come up yet.
    if (up && !upSeen) return;
    up = nullptr;
    ShowNext();
}

void PanelQueue::ShowNext()
{
    if (held || up || waiting.empty()) return;
    up = waiting.front();
    upSeen = false;
    // Both lists are popped before the call, so a callback that asks for another panel finds them
    // in step.
    std::function<void()> show = std::move(shows_.front());
    waiting.erase(waiting.begin());
    shows_.erase(shows_.begin());
    show();
    if (up) upSeen = up->activeInHierarchy();
}

std::size_t PanelQueue::TurnOf(const GameObject* panel) const
{
    const auto named = std::find_if(turns.begin(), turns.end(), [panel](const ObjectRef& p) { return p.get() == panel; });
    // A panel missing from turns gets turns.size(), which sorts it behind every named one.
    return static_cast<std::size_t>(named - turns.begin());
}

}  // namespace tt
