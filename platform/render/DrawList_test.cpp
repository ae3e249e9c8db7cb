// Frames compared command by command: only where something changed is drawn again.
#include "platform/render/DrawList.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// Builds pairs of small frames, hands them to DrawList::Changes and checks the returned rectangles
// against what moved, appeared or went away. Frame makes the shared scene, while the later tests
// record their own lists to set a pixel placement, a spread of pictures or a shape. Covers wants
// one rectangle to hold an area whole; CoveredTogether lets several share it. Coverage alone would
// also pass if the whole screen came back, so several tests bound the total area or the number of
// rectangles too.
const DrawRect kScreen{0, 0, 1920, 1080};

// A sky, two balloons and a label; `balloonX` moves the second balloon.
DrawList Frame(float balloonX, bool withLabel = true)
{
    DrawList list;
    list.Clear({0.9f, 0.9f, 1, 1});
    list.DrawPicture("sky", {0, 0, 1920, 1080}, 0, 1, 1, 1);
    list.DrawPicture("balloon", {100, 100, 200, 300}, 0, 1, 1, 1);
    // Same name and size as the first balloon, so only the position tells the two apart.
    list.DrawPicture("balloon", {balloonX, 500, 200, 300}, 0, 1, 1, 1);
    // Drawn last, so the calls before it are the same with and without the label.
    if (withLabel) list.DrawText("Find the number 3", TextStyle{}, {600, 50, 800, 100}, 0, 1);
    return list;
}

// True when a single rectangle holds all of `r`, shared edges included; an area split between two
// rectangles does not count.
bool Covers(const std::vector<DrawRect>& rects, const DrawRect& r)
{
    for (const DrawRect& c : rects) {
        if (c.x <= r.x && c.y <= r.y && c.x + c.w >= r.x + r.w && c.y + c.h >= r.y + r.h) return true;
    }
    return false;
}

TEST(DrawListTest, TheSameFrameAgainChangesNothing)
{
    // The two frames are recorded separately, so they can only match by content.
    EXPECT_TRUE(DrawList::Changes(Frame(1000), Frame(1000), kScreen).empty());
}

TEST(DrawListTest, AMovedPictureRedrawsWhereItWasAndWhereItIsOnly)
{
    const auto changes = DrawList::Changes(Frame(1000), Frame(1400), kScreen);
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(Covers(changes, {1000, 500, 200, 300})) << "where the balloon was";
    EXPECT_TRUE(Covers(changes, {1400, 500, 200, 300})) << "where it is now";
    float area = 0;
    // Overlaps are counted twice, so the sum can overstate the redrawn area but not understate it.
    // The two bare balloon boxes come to 120,000 of the 414,720 allowed, which leaves room for a
    // margin around them.
    for (const DrawRect& r : changes) area += r.w * r.h;
    EXPECT_LT(area, 0.2f * 1920 * 1080) << "the still parts of the screen are not drawn again";
}

TEST(DrawListTest, OverlappingChangesBecomeOneRectangle)
{
    // The boxes span x 1000 to 1200 and 1050 to 1250, so their union is 250 wide.
    const auto changes = DrawList::Changes(Frame(1000), Frame(1050), kScreen);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(Covers(changes, {1000, 500, 250, 300}));
}

TEST(DrawListTest, AHiddenLabelRedrawsWhereItWas)
{
    // Only the earlier frame has the label, so its area must come from a command with no partner
    // in the later one.
    const auto changes = DrawList::Changes(Frame(1000, true), Frame(1000, false), kScreen);
    EXPECT_TRUE(Covers(changes, {600, 50, 800, 100}));
}

TEST(DrawListTest, AClippedReplayDrawsOnlyWhatReachesTheClip)
{
    // A DrawList is itself a Canvas, so replaying into another one lets size() count the commands
    // that got through.
    DrawList target;
    // The label spans this x range but ends at y 150, and the first balloon ends at x 300, so
    // neither reaches the clip.
    const DrawRect clip{1000, 500, 50, 50};
    Frame(1000).ReplayOnto(target, &clip);
    // The backdrop, the sky and the balloon under the clip; not the other balloon nor the label.
    EXPECT_EQ(target.size(), 3u);
    DrawList whole;
    Frame(1000).ReplayOnto(whole, nullptr);
    EXPECT_TRUE(DrawList::Changes(whole, Frame(1000), kScreen).empty()) << "a full replay is the same frame";
}

TEST(DrawListTest, InWholePixelsAPictureChangesOnlyWhenItLandsOnOtherPixels)
{
    // A 1280 x 720 window: a design pixel is two thirds of one of its pixels.
    const PixelPlacement window{2.0f / 3, 0, 0};
    struct Case {
        const char* what;
        DrawRect moved;
        float degrees;
        float opacity;
        bool changes;
    };
    // At two thirds scale, 0.1 design pixels is about 0.07 of a window pixel, while 1.5 is exactly
    // one; the extra 1.5 of height likewise turns 200 window pixels into 201.
    const Case cases[] = {
        {"a tenth of a design pixel further", {1000.1f, 500, 200, 300}, 0, 1, false},
        {"a turn of a tenth of a degree", {1000, 500, 200, 300}, 0.1f, 1, false},
        {"an opacity a thousandth lower", {1000, 500, 200, 300}, 0, 0.999f, false},
        {"a whole window pixel further", {1001.5f, 500, 200, 300}, 0, 1, true},
        {"one pixel taller", {1000, 500, 200, 301.5f}, 0, 1, true},
        {"a turn of a whole degree", {1000, 500, 200, 300}, 1, 1, true},
        {"half as opaque", {1000, 500, 200, 300}, 0, 0.5f, true},
    };
    for (const Case& c : cases) {
        DrawList was;
        DrawList now;
        // Both lists get the same placement before recording, so the two sides are measured alike.
        was.ComparePicturesInPixels(window);
        now.ComparePicturesInPixels(window);
        was.DrawPicture("balloon", {1000, 500, 200, 300}, 0, 1, 1, 1);
        now.DrawPicture("balloon", c.moved, c.degrees, c.opacity, 1, 1);
        EXPECT_EQ(!DrawList::Changes(was, now, kScreen).empty(), c.changes) << c.what;
    }
    // Compared as they are, any change at all is drawn.
    DrawList exactWas;
    DrawList exactNow;
    exactWas.DrawPicture("balloon", {1000, 500, 200, 300}, 0, 1, 1, 1);
    // The same shift as the first case above, which counted as no change with a placement set.
    exactNow.DrawPicture("balloon", {1000.1f, 500, 200, 300}, 0, 1, 1, 1);
    EXPECT_FALSE(DrawList::Changes(exactWas, exactNow, kScreen).empty());
}

TEST(DrawListTest, TenBalloonsApartRedrawTenSmallPartsAndNeighboursOne)
{
    // Ten balloons spread over the screen, each a few pixels further: ten parts, not the screen.
    const auto balloons = [](float shift, float gap) {
        DrawList list;
        list.Clear({0.9f, 0.9f, 1, 1});
        list.DrawPicture("sky", {0, 0, 1920, 1080}, 0, 1, 1, 1);
        for (int i = 0; i < 10; ++i) {
            const float x = 20 + gap * static_cast<float>(i);
            // Rows start at y 100, 400 and 700, so neighbours in the sequence never share one and
            // no two balloon boxes touch.
            list.DrawPicture("balloon", {x + shift, 100.0f + 300.0f * static_cast<float>(i % 3), 150, 200}, 0, 1, 1, 1);
        }
        return list;
    };
    const auto apart = DrawList::Changes(balloons(0, 190), balloons(3, 190), kScreen);
    EXPECT_EQ(apart.size(), 10u);
    float area = 0;
    for (const DrawRect& r : apart) area += r.w * r.h;
    EXPECT_LT(area, 0.25f * 1920 * 1080);
    for (int i = 0; i < 10; ++i) {
        // 153 is the balloon's width of 150 plus the shift of 3: the old and new places together.
        EXPECT_TRUE(Covers(apart, {20 + 190.0f * static_cast<float>(i), 100.0f + 300.0f * static_cast<float>(i % 3), 153, 200}))
            << "balloon " << i;
    }
    // A change just beside a moved balloon: one part is cheaper than two.
    DrawList was;
    DrawList now;
    for (DrawList* list : {&was, &now}) {
        list->DrawPicture("balloon", {100, 100, 150, 200}, 0, 1, 1, 1);
        list->DrawPicture("balloon", {list == &was ? 256.0f : 257.0f, 100, 150, 200}, 0, 1, 1, 1);
    }
    // Only `now` has the dot. It ends at x 252 and the second balloon starts at 256, so a gap of
    // four pixels parts the two changes.
    now.DrawPicture("dot", {250, 150, 2, 2}, 0, 1, 1, 1);
    EXPECT_EQ(DrawList::Changes(was, now, kScreen).size(), 1u);
}

// Every whole design pixel of `r` lies in one of `rects` or another.
bool CoveredTogether(const std::vector<DrawRect>& rects, const DrawRect& r)
{
    for (float y = r.y + 0.5f; y < r.y + r.h; ++y) {
        for (float x = r.x + 0.5f; x < r.x + r.w; ++x) {
            // A rectangle of no size makes Covers a point test, so different points may be covered
            // by different rectangles.
            if (!Covers(rects, {x, y, 0, 0})) return false;
        }
    }
    return true;
}

TEST(DrawListTest, AShapedPictureRedrawsAroundWhatShowsOnly)
{
    // A balloon: a round top half on a thin string.
    const PictureShape balloon{{{0, 0.5f, 0, 1}, {0.5f, 1, 0.45f, 0.55f}}};
    const auto frame = [&](float x, float degrees) {
        DrawList list;
        // The shape is handed out by pointer and asked for during Changes, so `balloon` must
        // outlive the lists. The sky gets null and counts as filling its box.
        list.UseShapes([&](const std::string& name) { return name == "balloon" ? &balloon : nullptr; });
        list.DrawPicture("sky", {0, 0, 1920, 1080}, 0, 1, 1, 1);
        list.DrawPicture("balloon", {x, 400, 200, 400}, degrees, 1, 1, 1);
        return list;
    };
    // Only the later frame is turned; the earlier one stays upright in both rounds.
    for (const float degrees : {0.0f, 3.0f}) {
        const auto changes = DrawList::Changes(frame(1000, 0), frame(1004, degrees), kScreen);
        for (const float x : {1000.0f, 1004.0f}) {
            EXPECT_TRUE(CoveredTogether(changes, {x, 400, 200, 200})) << "the balloon's top at " << x << ", turned " << degrees;
            // The string spans 0.45 to 0.55 of a 200 wide box, hence 90 pixels in and 20 across.
            EXPECT_TRUE(CoveredTogether(changes, {x + 90, 600, 20, 200})) << "its string at " << x << ", turned " << degrees;
        }
        float area = 0;
        for (const DrawRect& r : changes) area += r.w * r.h;
        // 204 by 400 holds both boxes. Upright, the tops need 204 by 200 and the strings 24 by
        // 200, about 56 percent of it.
        EXPECT_LT(area, 0.8f * 204 * 400) << "the clear sides of the string are not drawn again, turned " << degrees;
    }
}

}  // namespace
}  // namespace tt
