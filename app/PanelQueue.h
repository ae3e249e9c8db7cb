// The grown-ups' panels that come up by themselves as the menu starts (the parents' welcome, the
// review panel, the rate-us window) take turns: one is up at a time, the next comes when it closes.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

#include <functional>
#include <vector>

namespace tt {

class PanelQueue : public BehaviourOf<PanelQueue> {
public:
    static const ClassInfo& Table();

    // Authored: set by the screen file. The panels in the order they take their turns; a panel
    // not named here comes after them.
    std::vector<ObjectRef> turns;
    // Set by code: the panels that are due and wait for their turn, in turn order; the panel
    // whose turn it is, and whether it has been seen up (a window may come a moment after its turn).
    std::vector<ObjectRef> waiting;
    ObjectRef up;
    bool upSeen = false;
    bool held = false;

    // `panel` is due: `show` puts it up, now when no other panel is up, else when its turn comes.
    // Without a queue, at once.
    static void Take(PanelQueue* queue, GameObject* panel, std::function<void()> show);
    void Ask(GameObject* panel, std::function<void()> show);
    // While held, the panels that fall due only wait; on release the first of them comes up.
    void Hold();
    void Release();
    // A panel is up, about to come up, or waiting: the menu is not yet the child's.
    bool Busy() const;

    void OnFrame() override;

private:
    void ShowNext();
    std::size_t TurnOf(const GameObject* panel) const;
    // What puts each waiting panel up, beside `waiting`.
    std::vector<std::function<void()>> shows_;
};

}  // namespace tt
