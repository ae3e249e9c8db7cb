// The grown-ups' drawings page: the newest twelve drawings kept, newest first, each made small off the frame.
#include "app/AppBehaviours.h"
#include "app/DrawingsPage.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/sdl/TestDrawingAlbum.h"
#include "platform/services/Clock.h"
#include "platform/services/DrawingFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tt {
namespace {

// Drives the page through a made-up menu scene by tapping Open, running frames and looking at
// which objects are shown. The constructor writes the scene, Launch starts the app with an album
// on the same content folder, and Keep adds drawings through that album. Launch has to come before
// the other helpers that use `app` or `keeper`. One test has an empty album, the other fourteen
// good drawings and a newer broken file.
class DrawingsPageTest : public ::testing::Test {
protected:
    DrawingsPageTest()
    {
        RegisterAppBehaviours(registry);
        content.Picture("dot");
        std::string objects;
        std::string tiles;
        std::string pictures;
        for (int n = 1; n <= 12; ++n) {
            const std::string k = std::to_string(n);
            // Each tile and its picture start hidden, so a test sees them only if the page showed
            // them. The trailing comma is needed because the "None" label follows in the same
            // list.
            objects += R"({"name": "Tile)" + k + R"(", "active": false, "size": [344, 204], "picture": "dot",
                           "children": [{"name": "Picture)" + k + R"(", "active": false, "size": [320, 180]}]},)";
            // Both name lists grow in the same order, so index n - 1 means Tile n in one and
            // Picture n in the other.
            tiles += std::string(n > 1 ? "," : "") + "\"Tile" + k + "\"";
            pictures += std::string(n > 1 ? "," : "") + "\"Picture" + k + "\"";
        }
        content.Scene("MainMenu", R"({"objects": [
            {"name": "Card", "size": [100, 100], "picture": "dot", "children": [
                {"name": "Open", "position": [0, 0], "size": [100, 100], "picture": "dot",
                 "button": [{"target": "Drawings", "action": "DrawingsPage.ShowDrawings"}]}]},
            {"name": "Page", "active": false, "children": [)" + objects + R"(
                {"name": "None", "active": false, "size": [400, 40], "text": "No drawings yet."}]},
            {"name": "Drawings", "components": [{"type": "DrawingsPage", "fields": {"card": "Card", "page": "Page",
                "emptyLabel": "None", "tiles": [)" + tiles + R"(], "pictures": [)" + pictures + R"(],
                "pictureWidth": 320, "pictureHeight": 180}}]}]})");
    }
    // The album helper was built on `*app`, so it must go while the app still exists.
    ~DrawingsPageTest() override { keeper.reset(); }

    void Launch()
    {
        app = std::make_unique<TestApp>(content.root(), registry);
        keeper = std::make_unique<TestDrawingAlbum>(*app, content.root());
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(app->Start("MainMenu"));
    }
    // Drawings kept a minute apart from 2024-01-01, as the screens keep them.
    void Keep(int count)
    {
        for (int i = 0; i < count; ++i) {
            // 192 by 108 has the same shape as the 320 by 180 box, so a small picture that keeps
            // the shape fills the box exactly, which the last test checks.
            Drawing drawing{"dot", 192, 108, {{{{20, 20}, {170, 90}}, 12, {{0, 0, 1, 1}}, false}}, kJanuary + i * 60 * kTicksPerSecond};
            keeper->album().Keep(std::move(drawing));
        }
        keeper->album().Settle();
        Do("frames 1");
    }
    // The name a kept file's small picture is drawn under.
    static std::string PictureOf(const std::string& file) { return "drawings/" + file.substr(0, file.size() - 4); }
    void Do(const std::string& line) { ASSERT_EQ(app->Do(line), "ok") << line; }
    DrawingsPage& page() { return *app->engine().Find("Drawings")->Find<DrawingsPage>(); }
    GameObject& Find(const std::string& name) { return *app->engine().Find(name); }
    bool Shown(const std::string& name) { return Find(name).activeInHierarchy(); }

    static constexpr std::int64_t kJanuary = 638396640000000000;
    // The registry and the content come before `app`, which is built from them, so they are
    // destroyed after it.
    BehaviourRegistry registry;
    TestContent content;
    std::unique_ptr<TestApp> app;
    std::unique_ptr<TestDrawingAlbum> keeper;
};

TEST_F(DrawingsPageTest, WithNothingKeptThePageSaysSoAndShowsNoPlaces)
{
    Launch();
    Do("tap Open");
    Do("frames 2");
    EXPECT_TRUE(Shown("Page"));
    EXPECT_FALSE(Shown("Card"));
    EXPECT_TRUE(Shown("None")) << "an empty page without a word";
    for (int n = 1; n <= 12; ++n) EXPECT_FALSE(Shown("Tile" + std::to_string(n))) << "an empty place " << n;
}

TEST_F(DrawingsPageTest, TheNewestTwelveShowNewestFirstAndOneThatCannotBeReadLeavesItsPlaceEmpty)
{
    Launch();
    Keep(14);
    // The newest file of all is broken: its place stays empty, the others still come.
    const std::string broken = DrawingFolder::FileName(kJanuary + kTicksPerDay, 0);
    // Its name is dated a day after the first drawing, while the last good one is only 13 minutes
    // after it, so this file sorts as the newest. The unnamed stream closes at the end of the
    // statement, which completes the file before the tap.
    std::ofstream(keeper->folder() / broken) << "not a picture";
    Do("tap Open");
    Do("frames 2");

    EXPECT_FALSE(Shown("None"));
    // The folder holds fifteen files. The twelve newest are the broken one and, counting from 0,
    // drawings 13 down to 3.
    ASSERT_EQ(page().shown.size(), 12u);
    EXPECT_EQ(page().shown[0], PictureOf(broken)) << "the newest is not first";
    // File names sort in the order of their times, so rising order when read backwards means
    // newest first.
    EXPECT_TRUE(std::is_sorted(page().shown.rbegin(), page().shown.rend())) << "not newest first";
    // Of the fourteen made, the three oldest are left out: the oldest shown is the fourth.
    EXPECT_EQ(page().shown.back(), PictureOf(DrawingFolder::FileName(kJanuary + 3 * 60 * kTicksPerSecond, 0)));
    EXPECT_EQ(page().waiting, 0) << "small pictures still missing after two frames";
    // The tile depends only on there being a name for it; the picture inside also needs a readable
    // file.
    EXPECT_TRUE(Shown("Tile1"));
    EXPECT_FALSE(Shown("Picture1")) << "a broken file shows a picture";
    // Starts at 2 because the broken file holds place 1.
    for (int n = 2; n <= 12; ++n) {
        const std::string k = std::to_string(n);
        ASSERT_TRUE(Shown("Picture" + k)) << "place " << n << " shows no drawing";
        EXPECT_EQ(Find("Picture" + k).picture(), page().shown[static_cast<std::size_t>(n - 1)]);
        EXPECT_EQ(Find("Picture" + k).size, (Vec2{320, 180})) << "place " << n << " does not fit its box";
    }
}

}  // namespace
}  // namespace tt
