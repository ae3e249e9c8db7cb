// Playing clips on an object: frame steps, finishing and holding, looping, replacing and stopping.
#include "platform/engine/Animator.h"

#include "platform/engine/ClipLibrary.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

constexpr double kFrame = 1.0 / 60;

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest()
        : library(ClipLibrary::Read(nlohmann::json::parse(R"({
              "Grow": {"tracks": {"scale": [[0, 1], [0.5, 2]]}},
              "Spin": {"loop": true, "tracks": {"rotation": [[0, 0], [1, 90], [2, 0]]}},
              "Slide": {"tracks": {"position": [[0, 0, 0], [1, 100, 0]]}},
              "Elsewhere": {"tracks": {"opacity": [[0, 1], [1, 0]]}}
          })"),
                                    "clips.json")),
          animator({library.Find("Grow"), library.Find("Spin"), library.Find("Slide")})
    {
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) animator.Advance(kFrame);
    }

    ClipLibrary library;
    Animator animator;
};

TEST_F(AnimatorTest, NothingPlayingIsNeutralAndStill)
{
    Frames(3);
    EXPECT_EQ(animator.pose(), Pose{});
    EXPECT_EQ(animator.current(), "");
    EXPECT_FALSE(animator.playing());
    EXPECT_FALSE(animator.animating());
}

TEST_F(AnimatorTest, ClipTheObjectLacksDoesNothing)
{
    ASSERT_TRUE(animator.Play("Slide"));
    Frames(30);
    const Pose before = animator.pose();
    for (const char* name : {"Elsewhere", "Missing", ""}) {
        EXPECT_FALSE(animator.Play(name)) << name;
        EXPECT_FALSE(animator.Stop(name)) << name;
    }
    EXPECT_EQ(animator.current(), "Slide");
    EXPECT_EQ(animator.pose(), before);
    Frames(15);
    EXPECT_NEAR(animator.pose().offset.x, 75, 1e-3);  // its time ran on undisturbed
}

TEST_F(AnimatorTest, NonLoopingClipFinishesOnItsLastFrameAndHolds)
{
    animator.Play("Grow");
    Frames(29);  // 29 steps of 1/60 s fall just short of 0.5 s
    EXPECT_TRUE(animator.playing());
    EXPECT_LT(animator.pose().scale.x, 2);

    Frames(1);  // the sum of 30 steps is a hair under 0.5 s, and still counts as the end
    EXPECT_FALSE(animator.playing());
    EXPECT_TRUE(animator.animating()) << "the last pose has yet to be drawn";
    EXPECT_EQ(animator.pose().scale, (Vec2{2, 2}));

    Frames(1);
    EXPECT_FALSE(animator.animating());
    Frames(100);
    EXPECT_EQ(animator.current(), "Grow");
    EXPECT_EQ(animator.pose().scale, (Vec2{2, 2}));
}

TEST_F(AnimatorTest, LoopingClipWrapsWithoutDrift)
{
    animator.Play("Spin");
    struct Case {
        int frames;
        float rotation;
    };
    // Cumulative frames: 0.5 s, 1 s, 2 s (the wrap), 2.5 s, and 100 loops later.
    const std::vector<Case> cases = {{30, 45}, {30, 90}, {60, 0}, {30, 45}, {12000, 45}};
    for (const Case& c : cases) {
        Frames(c.frames);
        EXPECT_NEAR(animator.pose().rotation, c.rotation, 1e-3) << "after " << c.frames << " more frames";
        EXPECT_TRUE(animator.playing());
        EXPECT_TRUE(animator.animating());
    }
}

TEST_F(AnimatorTest, PlayingReplacesOrRestartsFromTheStart)
{
    animator.Play("Slide");
    Frames(30);
    EXPECT_NEAR(animator.pose().offset.x, 50, 1e-3);

    animator.Play("Slide");  // the same clip again starts over
    EXPECT_EQ(animator.pose().offset, (Vec2{0, 0}));
    Frames(15);
    EXPECT_NEAR(animator.pose().offset.x, 25, 1e-3);

    animator.Play("Grow");  // another clip takes over, and the first one's offset is gone
    Frames(15);
    EXPECT_EQ(animator.current(), "Grow");
    EXPECT_EQ(animator.pose().offset, (Vec2{0, 0}));
    EXPECT_NEAR(animator.pose().scale.x, 1.5, 1e-3);

    Frames(60);
    animator.Play("Grow");  // a finished clip can be played again
    EXPECT_TRUE(animator.playing());
    EXPECT_EQ(animator.pose().scale, (Vec2{1, 1}));
}

TEST_F(AnimatorTest, StoppingReturnsToNeutral)
{
    animator.Play("Slide");
    Frames(30);
    EXPECT_FALSE(animator.Stop("Grow"));
    EXPECT_EQ(animator.current(), "Slide");

    EXPECT_TRUE(animator.Stop("Slide"));
    EXPECT_EQ(animator.current(), "");
    EXPECT_EQ(animator.pose(), Pose{});
    EXPECT_TRUE(animator.animating()) << "the neutral pose has yet to be drawn";
    Frames(1);
    EXPECT_TRUE(animator.animating()) << "the frame that stopped it has yet to be drawn";
    Frames(1);
    EXPECT_FALSE(animator.animating());

    animator.Play("Grow");
    Frames(60);
    animator.Stop();  // a finished clip too lets go of its held pose
    EXPECT_EQ(animator.pose(), Pose{});
    EXPECT_FALSE(animator.playing());
}

TEST_F(AnimatorTest, ALoopAskedToEndWithItsTurnHoldsItsLastPoseUntilItLoopsAgain)
{
    // Spin turns to 90 degrees in its first second and back to 0 in its second, round and round.
    ASSERT_TRUE(animator.Play("Spin"));
    Frames(150);  // 2.5 s: a quarter into the second turn
    animator.EndWithTurn(true);
    Frames(80);   // 3.83 s: still turning
    EXPECT_TRUE(animator.playing());
    EXPECT_GT(animator.pose().rotation, 1);
    Frames(11);   // past 4 s: the turn is over
    EXPECT_FALSE(animator.playing());
    EXPECT_EQ(animator.current(), "Spin");
    EXPECT_NEAR(animator.pose().rotation, 0, 1e-3) << "it rests on the clip's last pose";
    Frames(1);
    EXPECT_FALSE(animator.animating()) << "a rested clip asks for no more frames";

    // Asked again before its turn ends, a loop goes on round.
    ASSERT_TRUE(animator.Play("Spin"));
    animator.EndWithTurn(true);
    Frames(60);
    animator.EndWithTurn(false);
    Frames(120);
    EXPECT_TRUE(animator.playing()) << "loops on past the turn it was in";
    // A clip that does not loop is not changed by it.
    ASSERT_TRUE(animator.Play("Grow"));
    animator.EndWithTurn(false);
    Frames(31);
    EXPECT_FALSE(animator.playing());
}

}  // namespace
}  // namespace tt
