// The long-click button.
#include "app/LongClickButton.h"

#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace tt {

// Times how long the button is held, fills an image in step and runs the actions once the hold
// time is reached. PointerDown and PointerUp change the state, and OnFrame does the timing while
// `pointerDown` is true. After a release the panel stays up for a second, until the
// RemovePressHoldPanel call scheduled by name, which a new press cancels.
const ClassInfo& LongClickButton::Table()
{
    static const ClassTable<LongClickButton> table = ClassTable<LongClickButton>("LongClickButton")
                                                         .Field("pointerDown", &LongClickButton::pointerDown)
                                                         .Field("pointerDownTimer", &LongClickButton::pointerDownTimer)
                                                         .Authored("requiredHoldTime", &LongClickButton::requiredHoldTime)
                                                         .Authored("onLongClick", &LongClickButton::onLongClick)
                                                         .Authored("pressHoldPanel", &LongClickButton::pressHoldPanel)
                                                         .Authored("fillImage", &LongClickButton::fillImage)
                                                         .Action("PointerDown", &LongClickButton::PointerDown)
                                                         .Action("PointerUp", &LongClickButton::PointerUp)
                                                         .Action("RemovePressHoldPanel", &LongClickButton::RemovePressHoldPanel);
    return table;
}

void LongClickButton::PointerDown()
{
    // A press within a second of the last release keeps the panel that is still up.
    if (pressHoldPanel && pressHoldPanel->activeInHierarchy()) {
        CancelInvoke("RemovePressHoldPanel");
    } else if (pressHoldPanel) {
        pressHoldPanel->SetActive(true);
    }
    pointerDown = true;
}

void LongClickButton::OnFrame()
{
    if (!pointerDown) return;
    pointerDownTimer += static_cast<float>(engine().frameTime());
    // The timer runs on after this, so the actions repeat on each later frame until the release. A
    // hold time of 0 runs them on the first held frame, and the test below then avoids dividing by
    // zero.
    if (pointerDownTimer >= requiredHoldTime) onLongClick.Run();
    // Half a second into a hold time of 2 gives a fill of 0.25.
    if (fillImage && requiredHoldTime > 0) fillImage->SetFill(pointerDownTimer / requiredHoldTime);
}

void LongClickButton::PointerUp() { Reset(); }

void LongClickButton::Reset()
{
    // Only the panel waits; the timer and the fill go back to zero at once, so the next press
    // starts from nothing.
    Invoke("RemovePressHoldPanel", 1);
    pointerDown = false;
    pointerDownTimer = 0;
    if (fillImage) fillImage->SetFill(0);
}

void LongClickButton::RemovePressHoldPanel()
{
    if (pressHoldPanel) pressHoldPanel->SetActive(false);
}

}  // namespace tt
