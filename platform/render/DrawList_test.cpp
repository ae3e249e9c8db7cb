// Frames compared command by command: only where something changed is drawn again.
#include "platform/render/DrawList.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

const DrawRect kScreen{0, 0, 1920, 1080};

// A sky, two balloons and a label; `balloonX` moves the second balloon.
DrawList Frame(float balloonX, bool withLabel = true)
{
    DrawList list;
    list.Clear({0.9f, 0.9f, 1, 1});
    list.DrawPicture("sky", {0, 0, 1920, 1080}, 0, 1, 1);
    list.DrawPicture("balloon", {100, 100, 200, 300}, 0, 1, 1);
    list.DrawPicture("balloon", {balloonX, 500, 200, 300}, 0, 1, 1);
    if (withLabel) list.DrawText("Find the number 3", TextStyle{}, {600, 50, 800, 100}, 0, 1);
    return list;
}

bool Covers(const std::vector<DrawRect>& rects, const DrawRect& r)
{
    for (const DrawRect& c : rects) {
        if (c.x <= r.x && c.y <= r.y && c.x + c.w >= r.x + r.w && c.y + c.h >= r.y + r.h) return true;
    }
    return false;
}

TEST(DrawListTest, TheSameFrameAgainChangesNothing)
{
    EXPECT_TRUE(DrawList::Changes(Frame(1000), Frame(1000), kScreen).empty());
}

TEST(DrawListTest, AMovedPictureRedrawsWhereItWasAndWhereItIsOnly)
{
    const auto changes = DrawList::Changes(Frame(1000), Frame(1400), kScreen);
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(Covers(changes, {1000, 500, 200, 300})) << "where the balloon was";
    EXPECT_TRUE(Covers(changes, {1400, 500, 200, 300})) << "where it is now";
    float area = 0;
    for (const DrawRect& r : changes) area += r.w * r.h;
    EXPECT_LT(area, 0.2f * 1920 * 1080) << "the still parts of the screen are not drawn again";
}

TEST(DrawListTest, OverlappingChangesBecomeOneRectangle)
{
    const auto changes = DrawList::Changes(Frame(1000), Frame(1050), kScreen);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(Covers(changes, {1000, 500, 250, 300}));
}

TEST(DrawListTest, AHiddenLabelRedrawsWhereItWas)
{
    const auto changes = DrawList::Changes(Frame(1000, true), Frame(1000, false), kScreen);
    EXPECT_TRUE(Covers(changes, {600, 50, 800, 100}));
}

TEST(DrawListTest, AClippedReplayDrawsOnlyWhatReachesTheClip)
{
    DrawList target;
    const DrawRect clip{1000, 500, 50, 50};
    Frame(1000).ReplayOnto(target, &clip);
    // The backdrop, the sky and the balloon under the clip; not the other balloon nor the label.
    EXPECT_EQ(target.size(), 3u);
    DrawList whole;
    Frame(1000).ReplayOnto(whole, nullptr);
    EXPECT_TRUE(DrawList::Changes(whole, Frame(1000), kScreen).empty()) << "a full replay is the same frame";
}

}  // namespace
}  // namespace tt
