// The grown-ups' drawings page: the newest twelve drawings kept, newest first, each made small off the frame.
#include "app/AppBehaviours.h"
#include "app/DrawingsPage.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/sdl/TestDrawingAlbum.h"
#include "platform/services/Clock.h"
#include "platform/services/DrawingFolder.h"
#include "platform/services/NoDrawingAlbum.h"
#include "platform/services/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tt {
namespace {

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
            objects += R"({"name": "Tile)" + k + R"(", "active": false, "size": [344, 204], "picture": "dot",
                           "children": [{"name": "Picture)" + k + R"(", "active": false, "size": [320, 180]}]},)";
            tiles += std::string(n > 1 ? "," : "") + "\"Tile" + k + "\"";
            pictures += std::string(n > 1 ? "," : "") + "\"Picture" + k + "\"";
        }
        content.Scene("MainMenu", R"({"objects": [
            {"name": "Card", "size": [100, 100], "picture": "dot", "children": [
                {"name": "Open", "position": [0, 0], "size": [100, 100], "picture": "dot",
                 "button": [{"target": "Drawings", "action": "DrawingsPage.ShowDrawings"}]}]},
            {"name": "Page", "active": false, "children": [)" + objects + R"(
                {"name": "None", "active": false, "size": [400, 40], "text": "No drawings yet."},
                {"name": "Place", "size": [1400, 40], "text": ""}]},
            {"name": "Drawings", "components": [{"type": "DrawingsPage", "fields": {"card": "Card", "page": "Page",
                "emptyLabel": "None", "placeLabel": "Place", "tiles": [)" + tiles + R"(], "pictures": [)" + pictures + R"(],
                "pictureWidth": 320, "pictureHeight": 180}}]}]})");
    }
    ~DrawingsPageTest() override { keeper.reset(); }

    // `folder` empty: a folder of the album's own.
    void Launch(const std::filesystem::path& folder = {})
    {
        keeper.reset();
        app = std::make_unique<TestApp>(content.root(), registry);
        keeper = std::make_unique<TestDrawingAlbum>(*app, content.root(), folder);
        ASSERT_TRUE(app->Start("MainMenu"));
    }
    // Drawings kept a minute apart from 2024-01-01, as the screens keep them.
    void Keep(int count)
    {
        for (int i = 0; i < count; ++i) KeepAt(kJanuary + i * 60 * kTicksPerSecond);
    }
    // One drawing kept with the clock at `utcTicks`; the name it was saved under.
    std::string KeepAt(std::int64_t utcTicks)
    {
        const std::size_t before = app->events().Named("drawing").size();
        keeper->album().Keep(Drawing{"dot", 192, 108, {{{{20, 20}, {170, 90}}, 12, {{0, 0, 1, 1}}, false}}, utcTicks});
        keeper->album().Settle();
        Do("frames 1");
        const auto saved = app->events().Named("drawing");
        return saved.size() > before ? saved.back()["file"].get<std::string>() : "";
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

// Clocks go backwards (no clock battery, a clock set by hand, a restored image): the drawing made
// then is never the one let go past a hundred, and it shows first, in this run and the next.
TEST_F(DrawingsPageTest, ADrawingMadeWhileTheClockStandsBehindIsKeptAndShownFirst)
{
    for (const int already : {5, DrawingFolder::kMostFiles}) {
        SCOPED_TRACE(std::to_string(already) + " drawings kept before");
        TempDir dir;
        Launch(dir / "kept");
        Keep(already);
        const std::string newest = KeepAt(kJanuary - 365 * kTicksPerDay);
        ASSERT_FALSE(newest.empty()) << app->LogText();
        EXPECT_TRUE(std::filesystem::exists(dir / "kept" / newest)) << "the drawing just made was let go";
        EXPECT_EQ(keeper->Files().size(), std::size_t(std::min(already + 1, DrawingFolder::kMostFiles)));
        for (const bool again : {false, true}) {
            if (again) Launch(dir / "kept");
            Do("tap Open");
            Do("frames 2");
            ASSERT_FALSE(page().shown.empty());
            EXPECT_EQ(page().shown[0], PictureOf(newest)) << (again ? "in the next run: " : "") << "the newest drawing is not first";
        }
        // A drawing made after it, with the clock still behind, comes first in its turn.
        const std::string next = KeepAt(kJanuary - 365 * kTicksPerDay);
        page().HideDrawings();
        Do("tap Open");
        Do("frames 2");
        EXPECT_EQ(page().shown[0], PictureOf(next));
        EXPECT_EQ(page().shown[1], PictureOf(newest));
        keeper.reset();
    }
}

// A drawing whose name sorts before every other still shows first in the run that made it, and is
// not let go: even after a copy of the folder in which every name lies ahead of any clock.
TEST_F(DrawingsPageTest, WhateverOrderTheNamesGiveTheDrawingJustMadeShowsFirst)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "kept");
    for (int i = 0; i < DrawingFolder::kMostFiles; ++i) {
        // Up to the last name there is, of a time that is none: no name can come after it.
        std::ofstream(dir / "kept" / ("tumbletally-99999999-999999-" + std::to_string(900 + i) + ".png")) << "a drawing from a restored folder";
    }
    Launch(dir / "kept");
    const std::string newest = KeepAt(kJanuary);
    ASSERT_FALSE(newest.empty()) << app->LogText();
    EXPECT_TRUE(std::filesystem::exists(dir / "kept" / newest)) << "the drawing just made was let go";
    Do("tap Open");
    Do("frames 2");
    ASSERT_FALSE(page().shown.empty());
    EXPECT_EQ(page().shown[0], PictureOf(newest));
}

// The page says where the drawings go, or why they cannot be kept.
TEST_F(DrawingsPageTest, ThePageSaysWhereDrawingsGoOrWhyTheyCannotBeKept)
{
    TempDir dir;
    std::ofstream(dir / "file") << "a file where a folder should be";
    Launch(dir / "kept");
    Do("tap Open");
    Do("frames 1");
    EXPECT_EQ(Find("Place").text(), "Drawings are kept in " + (dir / "kept").string());
    EXPECT_TRUE(Shown("Place"));

    Launch(dir / "file" / "kept");
    Do("tap Open");
    Do("frames 1");
    EXPECT_EQ(Find("Place").text().rfind("Drawings cannot be kept: cannot make the folder " + (dir / "file" / "kept").string(), 0), 0u)
        << Find("Place").text();
    // A drawing lost there is one line of its own; the page still says why.
    KeepAt(kJanuary);
    EXPECT_NE(app->LogText().find("cannot keep the drawing"), std::string::npos) << app->LogText();
    page().HideDrawings();
    Do("tap Open");
    Do("frames 1");
    EXPECT_EQ(Find("Place").text().rfind("Drawings cannot be kept: ", 0), 0u) << Find("Place").text();

    keeper.reset();
    NoDrawingAlbum none("no pictures folder: HOME is not set");
    app->drawings = &none;
    page().HideDrawings();
    Do("tap Open");
    Do("frames 1");
    EXPECT_EQ(Find("Place").text(), "Drawings cannot be kept: no pictures folder: HOME is not set");
    app->KeepNoDrawings();
}

}  // namespace
}  // namespace tt
