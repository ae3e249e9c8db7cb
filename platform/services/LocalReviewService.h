// The app's own review service stand-in: it asks no store, and answers on a later frame with a chosen code.
#pragma once

#include "platform/services/ReviewService.h"

namespace tt {

class Clock;
class EventSink;

class LocalReviewService final : public ReviewService {
public:
    // How long the stand-in takes to answer, as a store would take a moment.
    static constexpr double kAnswerSeconds = 0.25;

    LocalReviewService(const Clock& clock, EventSink& events, ReviewErrorCode answer = ReviewErrorCode::NoError);

    // The code that later requests answer with.
    void SetAnswer(ReviewErrorCode answer) { answer_ = answer; }
    // False where the app runs with no store to rate it in (the browser).
    void SetHasStore(bool hasStore) { hasStore_ = hasStore; }

    std::string Name() const override { return "LocalReviewService"; }
    // Emits `review` {op: "request"}; the answer comes kAnswerSeconds later on the clock, with a
    // `review` {op: "result", code} event when the request first reports itself done.
    std::shared_ptr<ReviewRequest> RequestReviewFlow() override;
    bool HasStore() const override { return hasStore_; }

private:
    const Clock& clock_;
    EventSink& events_;
    ReviewErrorCode answer_;
    int requests_ = 0;
    bool hasStore_ = true;
};

}  // namespace tt
