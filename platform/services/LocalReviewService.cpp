// The app's own review service stand-in.
#include "platform/services/LocalReviewService.h"

#include "platform/services/Clock.h"
#include "platform/services/EventSink.h"

#include <cmath>

namespace tt {

namespace {

// Done once the clock reaches its answer time; the answer is fixed when it is asked for.
class TimedReviewRequest final : public ReviewRequest {
public:
    // The clock and sink are kept by reference and must outlive the request, which callers may
    // hold longer than the service.
    TimedReviewRequest(const Clock& clock, EventSink& events, std::int64_t answerAt, ReviewErrorCode code, ReviewInfo info)
        : clock_(clock), events_(events), answerAt_(answerAt), code_(code), info_(std::move(info))
    {
    }

    bool IsDone() override
    {
        // Time is only looked at when the caller polls, so the result event comes with the first
        // poll at or after `answerAt_`; `done_` then keeps later polls from emitting it again.
        if (!done_ && clock_.UtcNowTicks() >= answerAt_) {
            done_ = true;
            events_.Emit("review", {{"op", "result"}, {"code", std::string(ReviewErrorCodeName(code_))}});
        }
        return done_;
    }
    // Readable before the request is done, since the code is set from the start.
    ReviewErrorCode Error() const override { return code_; }
    ReviewInfo Result() const override { return code_ == ReviewErrorCode::NoError ? info_ : ReviewInfo{}; }

private:
    const Clock& clock_;
    EventSink& events_;
    std::int64_t answerAt_;
    ReviewErrorCode code_;
    ReviewInfo info_;
    bool done_ = false;
};

}  // namespace

LocalReviewService::LocalReviewService(const Clock& clock, EventSink& events, ReviewErrorCode answer)
    : clock_(clock), events_(events), answer_(answer)
{
}

// Emits the request event at once, then returns a request that holds its own copy of `answer_`, so
// a later SetAnswer leaves it unchanged.
std::shared_ptr<ReviewRequest> LocalReviewService::RequestReviewFlow()
{
    events_.Emit("review", {{"op", "request"}, {"code", nullptr}});
    // Counted before the token is built, so the first token ends in 1.
    ++requests_;
    const auto delay = static_cast<std::int64_t>(std::llround(kAnswerSeconds * static_cast<double>(kTicksPerSecond)));
    return std::make_shared<TimedReviewRequest>(clock_, events_, clock_.UtcNowTicks() + delay, answer_,
                                                ReviewInfo{"local-review-flow-" + std::to_string(requests_)});
}

}  // namespace tt
