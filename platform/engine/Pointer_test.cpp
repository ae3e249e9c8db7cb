// The first touch's phase, as the engine derives it frame by frame from the backend's pointer.
#include "platform/headless/TestApp.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

TEST(FirstTouchPhase, FollowsAPressFromItsBeginningToItsEnd)
{
    BehaviourRegistry registry;
    TestContent content;
    content.Scene("Empty", R"({"objects": []})");
    TestApp app(content.root(), registry);
    ASSERT_TRUE(app.Start("Empty"));
    struct Step {
        const char* command;
        TouchPhase phase;
        const char* meaning;
    };
    const Step steps[] = {
        {"frames 1", TouchPhase::None, "no touch yet"},
        {"press 100,100", TouchPhase::Began, "the finger lands"},
        {"frames 1", TouchPhase::Stationary, "held still"},
        {"move 100,100", TouchPhase::Stationary, "moved to where it already is"},
        {"move 140,90", TouchPhase::Moved, "moved"},
        {"frames 1", TouchPhase::Stationary, "held still again"},
        {"release", TouchPhase::Ended, "lifted, seen once more"},
        {"frames 1", TouchPhase::None, "gone"},
        {"tap 300,300", TouchPhase::Ended, "a tap ends in its second frame"},
    };
    for (const Step& step : steps) {
        ASSERT_EQ(app.Do(step.command), "ok");
        EXPECT_EQ(app.engine().pointer().firstTouchPhase, step.phase) << step.command << ": " << step.meaning;
    }
}

TEST(FirstTouchPhase, APointerDownWithoutTouchesHasNoPhase)
{
    // A backend that reports a press but no touch (a pen, say) gives the pointer but no first touch.
    Pointer before;
    EXPECT_EQ(FirstTouchPhase(before, {true, {1, 1}, 0}), TouchPhase::None);
    before.isDown = true;
    EXPECT_EQ(FirstTouchPhase(before, {true, {2, 2}, 0}), TouchPhase::None);
    EXPECT_EQ(FirstTouchPhase(before, {false, {2, 2}, 0}), TouchPhase::None);
}

}  // namespace
}  // namespace tt
