// The review service stand-in: it answers later, with the chosen code, and says so in the trace.
#include "platform/services/LocalReviewService.h"

#include "platform/services/RecordingEventSink.h"
#include "platform/services/VirtualClock.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// Runs a request through its whole life for each code, on a clock moved by hand so that no real
// time passes. A fresh clock, sink and service per code keep the event counts independent. It
// checks the request event, polls just before and just after the answer time, then checks the
// error, the token and the single result event.
TEST(LocalReviewServiceTest, EachCodeIsAnsweredAfterAMomentAndNamedInTheTrace)
{
    for (ReviewErrorCode code : kReviewErrorCodes) {
        const std::string name(ReviewErrorCodeName(code));
        VirtualClock clock(638396640000000000);
        RecordingEventSink events;
        LocalReviewService service(clock, events, code);
        const auto request = service.RequestReviewFlow();
        ASSERT_EQ(events.Named("review").size(), 1u);
        EXPECT_EQ(events.Named("review")[0], (nlohmann::json{{"op", "request"}, {"code", nullptr}}));

        // At 0.24 s the 0.25 s delay has not run out; the next step brings the clock to 0.26 s.
        clock.Advance(LocalReviewService::kAnswerSeconds - 0.01);
        EXPECT_FALSE(request->IsDone()) << name << ": answered before the store could";
        clock.Advance(0.02);
        EXPECT_TRUE(request->IsDone()) << name;
        EXPECT_TRUE(request->IsDone()) << name << ": stays done";
        EXPECT_EQ(request->Error(), code);
        // Compares two truths, so the token must be empty for an error and filled for NoError.
        EXPECT_EQ(request->Result().token.empty(), code != ReviewErrorCode::NoError) << name << ": info only without error";
        ASSERT_EQ(events.Named("review").size(), 2u) << name << ": one result event, however often it is asked";
        EXPECT_EQ(events.Named("review")[1], (nlohmann::json{{"op", "result"}, {"code", name}}));
        EXPECT_EQ(ReviewErrorCodeNamed(name), code) << "names read back";
    }
    EXPECT_FALSE(ReviewErrorCodeNamed("noerror")) << "names are exact";
    EXPECT_FALSE(ReviewErrorCodeNamed(""));
}

}  // namespace
}  // namespace tt
