// The review requester.
#include "review/RateManager.h"

#include "app/DateForm.h"
#include "app/PrefKeys.h"
#include "platform/engine/ClassTable.h"
#include "review/ReviewFields.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Clock.h"
#include "platform/services/LinkBook.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ReviewService.h"

#include <limits>

namespace tt {

namespace {

// Days until the panel may show again after each of its buttons.
constexpr int kDaysAfterRate = 3;
constexpr int kDaysAfterClose = 2;

}  // namespace

const ClassInfo& RateManager::Table()
{
    static const ClassTable<RateManager> table = ClassTable<RateManager>("RateManager")
                                                     .Field("reviewManager", &RateManager::reviewManager)
                                                     .Field("playReviewInfo", &RateManager::playReviewInfo)
                                                     .Field("launchCount", &RateManager::launchCount)
                                                     .Action("showRequestReview", &RateManager::showRequestReview)
                                                     .Action("hideSelf", &RateManager::hideSelf);
    return table;
}

void RateManager::OnStart()
{
    PreferenceStore& prefs = engine().services().prefs;
    const int stored = prefs.GetInt(prefkeys::kLaunchCount, 0);
    // The count stops at the largest value rather than wrapping round to a negative one.
    launchCount = stored == std::numeric_limits<int>::max() ? stored : stored + 1;
    prefs.SetInt(prefkeys::kLaunchCount, launchCount);
    if (launchCount % kStartsPerRequest == 0 && engine().services().review.HasStore()) RequestReviews();
}

void RateManager::RequestReviews()
{
    reviewManager = &engine().services().review;
    requestFlowOperation = reviewManager->RequestReviewFlow();
    // Suspended until the store answers; the wait ends with this screen if it never does.
    engine().routines().WaitUntil(
        *this, [this] { return requestFlowOperation->IsDone(); }, [this] { ReviewFlowAnswered(); });
}

void RateManager::ReviewFlowAnswered()
{
    const ReviewErrorCode code = requestFlowOperation->Error();
    if (code != ReviewErrorCode::NoError) {
        // Not retried: the next request comes at the next multiple of the count.
        engine().services().log.Write(std::string(ReviewErrorCodeName(code)));
        return;
    }
    playReviewInfo = requestFlowOperation->Result();
}

void RateManager::showRequestReview()
{
    // The due time moves before the link opens, whatever the store does with it.
    MoveDueTime(kDaysAfterRate);
    engine().services().linkBook.Open("reviewPageLink");
}

void RateManager::hideSelf()
{
    engine().services().log.Write("hideself");
    gameObject().SetActive(false);
    MoveDueTime(kDaysAfterClose);
}

void RateManager::MoveDueTime(int days)
{
    Services& services = engine().services();
    const std::int64_t due = Clock::AddDays(services.clock.LocalNowTicks(), days);
    services.prefs.SetString(prefkeys::kLastReviewTime, EncodeDateForm(due, services.clock));
}

}  // namespace tt
