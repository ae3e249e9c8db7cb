// The demonstration finger's times: its stroke starts at 0.5 s and it is hidden at 5 s.
#include "app/AllBehaviours.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Trail.h"
#include "platform/headless/TestApp.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// Plays a small scene with one finger object and looks at it just before and just after each of
// its two timed events. The scene and its clip are made here, so the test depends on no built
// content. The moments are visited in rising order on a single app, and the totals at the end rely
// on that whole run.
TEST(FingerTracing, ShowsItsStrokeFromHalfASecondAndIsHiddenAtFiveSeconds)
{
    BehaviourRegistry registry;
    RegisterAllBehaviours(registry);
    TestContent content;
    content.Picture("hand");
    // The clip lasts 2 s, so when it starts at 0.5 s it is over at 2.5 s, well before the finger
    // is hidden.
    content.File("clips.json", R"({"Finger_A": {"tracks": {"position": [[0, 0, 0], [2, 400, 0]]}}})");
    content.Scene("Demo", R"({"objects": [{"name": "Canvas", "position": [960, 540], "size": [1920, 1080], "children": [
        {"name": "Finger", "position": [-400, 0], "clips": ["Finger_A"], "components": [{"type": "FingerTracing"}],
         "trail": {"width": 20, "colors": ["#ff8800"]},
         "children": [{"name": "Hand", "position": [0, 70], "size": [160, 160], "picture": "hand"}]}]}]})");
    TestApp app(content.root(), registry);
    ASSERT_TRUE(app.Start("Demo"));
    GameObject& finger = *app.engine().Find("Finger");
    struct Moment {
        double at;
        bool animating;
        bool shown;
    };
    const Moment moments[] = {
        {0.48, false, true},   // still, waiting to show the stroke
        {0.52, true, true},    // the stroke has begun
        {4.98, false, true},   // the clip is over, the finger stays
        {5.02, false, false},  // hidden, with its stroke
    };
    for (const Moment& m : moments) {
        // RunFor takes a duration while the table holds absolute times, so the time already passed
        // is subtracted. From 0.52 to 4.98 that is about 4.46 s.
        app.RunFor(m.at - app.engine().time());
        const auto clips = app.events().Named("anim");
        EXPECT_EQ(!clips.empty(), m.at > 0.5) << "at " << m.at << " s";
        EXPECT_EQ(finger.activeSelf(), m.shown) << "at " << m.at << " s";
        if (m.at < 2.5) {
            EXPECT_EQ(finger.animator()->playing(), m.animating) << "at " << m.at << " s";
        }
    }
    const auto clips = app.events().Named("anim");
    ASSERT_EQ(clips.size(), 1U) << "the stroke is shown once";
    EXPECT_EQ(clips[0]["clip"], "Finger_A");
    EXPECT_EQ(clips[0]["object"], "Finger");
    EXPECT_NEAR(app.events().Named("active").size(), 1, 0) << "hidden once";
    // Hiding the object does not clear its trail, so the points can still be counted after 5 s.
    EXPECT_GT(finger.trail()->points().size(), 20U) << "the finger drew its stroke as it went";
    EXPECT_NE(app.engine().Find("Finger"), nullptr) << "hidden, not removed";
}

}  // namespace
}  // namespace tt
