// The menu's greeting: once a run, "Hello" and then "ChooseGame", spoken only while the menu is
// the child's, with no grown-ups' panel up, and never over another spoken line.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

#include <string>
#include <vector>

namespace tt {

class MenuGreeting : public BehaviourOf<MenuGreeting> {
public:
    static const ClassInfo& Table();

    // Authored: set by the screen file. The grown-ups' panels and the menu's screen shield:
    // while any of them is shown, the greeting holds back.
    std::vector<ObjectRef> holdBackWhileShown;
    // Set by code: the greeting's lines still to say on this visit, in order, and the one said last.
    std::vector<std::string> toSay;
    std::string said;

    void OnStart() override;
    void OnFrame() override;

    // Once the menu has settled: the greeting, unless this run has had it.
    void Begin();
    // The child has chosen: the line that sounds stops, and the rest is not said.
    void GiveWay();

private:
    void SayNext();
    bool HeldBack() const;
};

}  // namespace tt
