// Sampling clips: interpolation around keys, easing, wrapping, holding and neutral channels.
#include "platform/engine/AnimationClip.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

using Channel = AnimationClip::Channel;
using Ease = AnimationClip::Ease;

// Checks sampled poses against values worked out by hand. Walk builds the three-key position clip
// that the first three tests share, and ExpectOffset compares its offset within 1e-3. This step to
// either side of a key moves the offset by at most 0.00002, so the neighbouring samples must still
// match the key itself.
constexpr double kJust = 1e-6;

// Offset keys (0 s: 0,0) (1 s: 10,-20) (3 s: 30,20).
AnimationClip Walk(bool loop, Ease ease = Ease::Linear)
{
    AnimationClip clip("Walk", loop, ease);
    clip.SetTrack(Channel::Position, {{0, {0, 0}}, {1, {10, -20}}, {3, {30, 20}}});
    return clip;
}

void ExpectOffset(const AnimationClip& clip, double t, Vec2 expected)
{
    const Pose pose = clip.Sample(t);
    EXPECT_NEAR(pose.offset.x, expected.x, 1e-3) << "at t = " << t;
    EXPECT_NEAR(pose.offset.y, expected.y, 1e-3) << "at t = " << t;
}

TEST(AnimationClipTest, InterpolatesLinearlyAroundKeys)
{
    struct Case {
        double t;
        Vec2 offset;
    };
    // Covers both segments and each key from both sides; at 2.5 s, u = (2.5 - 1) / 2 = 0.75,
    // giving x = 10 + 20 * 0.75 = 25.
    const std::vector<Case> cases = {
        {0, {0, 0}},
        {0.5, {5, -10}},
        {1 - kJust, {10, -20}},
        {1, {10, -20}},
        {1 + kJust, {10, -20}},
        {2, {20, 0}},
        {2.5, {25, 10}},
        {3 - kJust, {30, 20}},
        {3, {30, 20}},
        {7, {30, 20}},  // held after the end
        {-1, {0, 0}},   // the first pose before the start
    };
    const AnimationClip clip = Walk(false);
    EXPECT_DOUBLE_EQ(clip.duration(), 3);
    for (const Case& c : cases) ExpectOffset(clip, c.t, c.offset);
}

TEST(AnimationClipTest, SmoothEaseMovesSlowlyNearKeysAndMeetsThem)
{
    const AnimationClip clip = Walk(false, Ease::Smooth);
    ExpectOffset(clip, 0.25, {1.5625f, -3.125f});  // smoothstep(0.25) = 0.15625
    ExpectOffset(clip, 0.5, {5, -10});
    ExpectOffset(clip, 1, {10, -20});
    // Easing applies to each pair of keys separately: u = 0.75 within the second segment, so x =
    // 10 + 20 * 0.84375 = 26.875.
    ExpectOffset(clip, 2.5, {26.875f, 13.75f});  // smoothstep(0.75) = 0.84375
}

TEST(AnimationClipTest, LoopingClipWrapsAroundItsDuration)
{
    const AnimationClip clip = Walk(true);
    struct Case {
        double t;
        double same;
    };
    // Two whole durations (6 s) must give the first pose, not the held last one, and 300.5 s is
    // 100 loops plus 0.5 s.
    for (const Case& c : std::vector<Case>{{3.5, 0.5}, {6, 0}, {7.25, 1.25}, {300.5, 0.5}}) {
        const Vec2 expected = clip.Sample(c.same).offset;
        ExpectOffset(clip, c.t, expected);
    }
}

TEST(AnimationClipTest, AbsentTracksStayNeutralAndShortTracksHold)
{
    AnimationClip clip("Fade", false, Ease::Linear);
    clip.SetTrack(Channel::Scale, {{0, {1, 1}}, {1, {2, 3}}});
    // Opacity reads only x, so the y values here have no effect; this track's last key sets the
    // clip's duration.
    clip.SetTrack(Channel::Opacity, {{0.5, {1, 0}}, {2, {0, 0}}});
    EXPECT_DOUBLE_EQ(clip.duration(), 2);

    const Pose start = clip.Sample(0);
    EXPECT_EQ(start.offset, (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(start.rotation, 0);
    EXPECT_FLOAT_EQ(start.opacity, 1);  // held at its first key until 0.5 s

    // Opacity is halfway between its keys: (1.25 - 0.5) / 1.5 = 0.5.
    const Pose late = clip.Sample(1.25);
    EXPECT_EQ(late.scale, (Vec2{2, 3}));  // the scale track ended at 1 s
    EXPECT_FLOAT_EQ(late.opacity, 0.5f);

    // Looping with no tracks means a zero duration, which must give the neutral pose instead of
    // wrapping.
    const AnimationClip empty("Empty", true, Ease::Linear);
    EXPECT_EQ(empty.Sample(1), Pose{});
    EXPECT_DOUBLE_EQ(empty.duration(), 0);
}

}  // namespace
}  // namespace tt
