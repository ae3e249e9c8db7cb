// The review requester: counts its starts, asks the store for a review flow at every 20th, and
// answers the review panel's two buttons.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/services/ReviewRequest.h"

#include <memory>
#include <optional>

namespace tt {

class ReviewService;

class RateManager : public BehaviourOf<RateManager> {
public:
    static const ClassInfo& Table();
    // A review flow is asked for at every start whose count is a multiple of this.
    static constexpr int kStartsPerRequest = 20;

    // Set by code.
    ReviewService* reviewManager = nullptr;
    std::optional<ReviewInfo> playReviewInfo;
    int launchCount = 0;

    void OnStart() override;

    // The panel's rate button: the panel may show again in 3 days; then the store page opens.
    void showRequestReview();
    // The panel's close button: hides the panel; it may show again in 2 days.
    void hideSelf();

private:
    // Asks for a review flow, then waits across frames for the store's answer.
    void RequestReviews();
    void ReviewFlowAnswered();
    void MoveDueTime(int days);

    std::shared_ptr<ReviewRequest> requestFlowOperation;
};

}  // namespace tt
