// The back key's way home.
#include "app/HomeButton.h"

#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace tt {

bool HomeButton::Press(const Engine& engine)
{
    const GameObject* home = engine.Find(kName);
    // A hidden, buttonless or disabled home object gives false before any click, so the caller can
    // tell that nothing was run.
    if (!home || !home->activeInHierarchy() || !home->button() || !home->button()->interactable) return false;
    home->button()->Click();
    return true;
}

}  // namespace tt
