// The menu's greeting.
#include "app/MenuGreeting.h"

#include "app/AudioManager.h"
#include "app/PanelQueue.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace tt {

namespace {

constexpr const char* kHello = "Hello";
constexpr const char* kChooseGame = "ChooseGame";
// The menu's own windows come up just after it starts (the rate-us reminder 0.6 s in): the
// greeting waits past them, so that it never begins under a window about to open.
constexpr double kSettle = 1;

}  // namespace

const ClassInfo& MenuGreeting::Table()
{
    static const ClassTable<MenuGreeting> table = ClassTable<MenuGreeting>("MenuGreeting")
                                                      .Authored("holdBackWhileShown", &MenuGreeting::holdBackWhileShown)
                                                      .Field("toSay", &MenuGreeting::toSay)
                                                      .Field("said", &MenuGreeting::said)
                                                      .Action("Begin", &MenuGreeting::Begin)
                                                      .Action("GiveWay", &MenuGreeting::GiveWay);
    return table;
}

void MenuGreeting::OnStart() { Invoke("Begin", kSettle); }

void MenuGreeting::Begin()
{
    // The registry lasts the whole run: once it has said hello, this run has been greeted.
    const AudioManager* sounds = AudioManager::Instance();
    if (sounds && !sounds->HasPlayed(kHello)) toSay = {kHello, kChooseGame};
    SayNext();
}

void MenuGreeting::OnFrame() { SayNext(); }

void MenuGreeting::SayNext()
{
    if (toSay.empty() || HeldBack()) return;
    // Each line waits for quiet: "ChooseGame" comes once "Hello" has been heard out.
    std::string line = toSay.front();
    if (!AudioManager::SayWhenQuiet(line)) return;
    said = toSay.front();
    toSay.erase(toSay.begin());
}

void MenuGreeting::GiveWay()
{
    CancelInvoke("Begin");
    toSay.clear();
    AudioManager* sounds = AudioManager::Instance();
    if (sounds && !said.empty() && sounds->Sounding(said)) sounds->Stop(said);
}

bool MenuGreeting::HeldBack() const
{
    // Between two panels' turns, or before a window that is due comes up, the menu is not yet the child's.
    if (const PanelQueue* panels = gameObject().Find<PanelQueue>(); panels && panels->Busy()) return true;
    return std::any_of(holdBackWhileShown.begin(), holdBackWhileShown.end(),
                       [](const ObjectRef& panel) { return panel && panel->activeInHierarchy(); });
}

}  // namespace tt
