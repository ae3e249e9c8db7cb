// The rate-us reminder.
#include "review/RateUsMngr.h"

#include "app/PanelQueue.h"
#include "app/PrefKeys.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/LinkBook.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ReviewService.h"

#include <algorithm>
#include <array>
#include <string>

namespace tt {

namespace {

// The launches that remind, each at most once; its mark is "RateUsNotificationDay" and the number.
constexpr std::array kReminderLaunches = {3, 8, 15, 20, 25, 30, 35};
// The launch counter is raised when the first screen starts; the check comes after it.
constexpr double kCheckDelay = 0.1;
constexpr double kWindowDelay = 0.5;
// The store button comes a moment after the panel, so a tap meant for the screen below cannot hit it.
constexpr double kButtonDelay = 0.1;

void Show(GameObject* object, bool shown)
{
    if (object) object->SetActive(shown);
}

std::string MarkKey(int launch) { return prefkeys::kRateUsNotificationDay + std::to_string(launch); }

}  // namespace

const ClassInfo& RateUsMngr::Table()
{
    static const ClassTable<RateUsMngr> table = ClassTable<RateUsMngr>("RateUsMngr")
                                                    .Field("sessionCount", &RateUsMngr::sessionCount)
                                                    .Authored("rateUsPanel", &RateUsMngr::rateUsPanel)
                                                    .Authored("popUpBackGround", &RateUsMngr::popUpBackGround)
                                                    .Authored("rateUsFinalButton", &RateUsMngr::rateUsFinalButton)
                                                    .Authored("panelQueue", &RateUsMngr::panelQueue)
                                                    .Action("RateUsCheck", &RateUsMngr::RateUsCheck)
                                                    .Action("RateUs", &RateUsMngr::RateUs)
                                                    .Action("ShowRateUsButton", &RateUsMngr::ShowRateUsButton)
                                                    .Action("LoadReviewWebsite", &RateUsMngr::LoadReviewWebsite)
                                                    .Action("CloseRateUsWindow", &RateUsMngr::CloseRateUsWindow);
    return table;
}

void RateUsMngr::OnStart() { Invoke("RateUsCheck", kCheckDelay); }

void RateUsMngr::RateUsCheck()
{
    PreferenceStore& prefs = engine().services().prefs;
    if (!engine().services().review.HasStore() || prefs.GetInt(prefkeys::kHasPlayerRatedUs) == 1) return;
    sessionCount = prefs.GetInt(prefkeys::kSessionCount);
    const bool reminds =
        std::find(kReminderLaunches.begin(), kReminderLaunches.end(), sessionCount) != kReminderLaunches.end();
    if (!reminds || prefs.GetInt(MarkKey(sessionCount)) == 1) return;
    // Another grown-ups' panel may be up: the window then waits for its turn.
    PanelQueue* queue = panelQueue ? panelQueue->Find<PanelQueue>() : nullptr;
    PanelQueue::Take(queue, rateUsPanel, [self = ObjectRef(gameObject()), this, mark = MarkKey(sessionCount)] {
        if (!self) return;
        // Marked now, so a screen left within the delay still counts this launch's reminder as given.
        Invoke("RateUs", kWindowDelay);
        engine().services().prefs.SetInt(mark, 1);
    });
}

void RateUsMngr::RateUs()
{
    Show(popUpBackGround, true);
    Show(rateUsPanel, true);
    Invoke("ShowRateUsButton", kButtonDelay);
}

void RateUsMngr::ShowRateUsButton() { Show(rateUsFinalButton, true); }

void RateUsMngr::LoadReviewWebsite()
{
    // Written before the link opens, so a parent who went to the store is never reminded again.
    engine().services().prefs.SetInt(prefkeys::kHasPlayerRatedUs, 1);
    engine().services().linkBook.Open("rateUsStoreLink");
    CloseRateUsWindow();
}

void RateUsMngr::CloseRateUsWindow()
{
    Show(rateUsFinalButton, false);
    Show(rateUsPanel, false);
    Show(popUpBackGround, false);
}

}  // namespace tt
