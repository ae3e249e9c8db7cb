// Finger drawing through the frame loop: presses, strokes, colours, undo, reset and the bin.
#include "app/AllBehaviours.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "platform/headless/TestApp.h"
#include "tracing/LineDrawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tt {
namespace {

// The drawer with its hidden line template, a few buttons, and a click-through sticker.
const char* kScreen = R"({"objects": [
    {"name": "LineDrawer", "components": [{"type": "LineDrawer", "fields": {"lineTemplate": "LineTemplate"}}],
     "children": [{"name": "Templates", "active": false, "children": [
        {"name": "LineTemplate", "polyline": {"points": [[0, 0], [0, 0]], "width": 0.3},
         "components": [{"type": "LineController"}]}]}]},
    {"name": "RedButton", "position": [100, 100], "size": [100, 100], "picture": "dot",
     "button": [{"target": "LineDrawer", "action": "LineDrawer.Red"}]},
    {"name": "UndoButton", "position": [300, 100], "size": [100, 100], "picture": "dot",
     "button": [{"target": "LineDrawer", "action": "LineDrawer.Undo"}]},
    {"name": "ResetButton", "position": [500, 100], "size": [100, 100], "picture": "dot",
     "button": [{"target": "LineDrawer", "action": "LineDrawer.Reset"}]},
    {"name": "BinButton", "position": [700, 100], "size": [100, 100], "picture": "dot",
     "button": [{"target": "LineDrawer", "action": "LineDrawer.Bin"}]},
    {"name": "Sticker", "position": [960, 900], "size": [300, 200], "picture": "dot",
     "components": [{"type": "MouseUIClickThrough"}]}]})";

// Each test gets a fresh fixture, so numbering starts again at Line1 and the colour at yellow.
// Most steps are text commands; the checks read the drawer's fields and look lines up by name.
class DrawingTest : public ::testing::Test {
protected:
    DrawingTest()
    {
        // The registry and the content are filled before the app is built from them. EXPECT_TRUE
        // is used below because a fatal ASSERT cannot stand in a constructor.
        RegisterAllBehaviours(registry);
        content.Picture("dot");
        content.Scene("Drawing", kScreen);
        app = std::make_unique<TestApp>(content.root(), registry);
        EXPECT_TRUE(app->Start("Drawing"));
    }

    LineDrawer& drawer() { return *app->engine().Find("LineDrawer")->Find<LineDrawer>(); }
    // Null means that no object bears the name now, or that it has no polyline. Undone lines are
    // destroyed and binned ones renamed, so both read as null here.
    Polyline* Line(int n)
    {
        GameObject* line = app->engine().Find("Line" + std::to_string(n));
        return line ? line->polyline() : nullptr;
    }
    // The design pixel of a world point.
    static std::string At(float x, float y)
    {
        // The inverse of the drawer's PointerWorld, so tests can state strokes in world units. The
        // decimal text rounds the pixel a little.
        const Vec2 p = Camera().WorldToScreen({x, y, 0});
        return std::to_string(p.x) + "," + std::to_string(p.y);
    }
    void Do(const std::string& command) { ASSERT_EQ(app->Do(command), "ok") << command; }
    // A stroke from one world point to another, released at the end.
    void Stroke(float x0, float y0, float x1, float y1) { Do("drag " + At(x0, y0) + " " + At(x1, y1) + " 0.25"); }

    BehaviourRegistry registry;
    TestContent content;
    // Declared last so that it is destroyed first, while the registry and content it was built
    // from still exist.
    std::unique_ptr<TestApp> app;
};

TEST_F(DrawingTest, ATapThatDoesNotMoveLeavesALineOfTwoIdenticalPointsInYellow)
{
    EXPECT_EQ(drawer().lineColor, (Color{1, 235.0f / 255.0f, 4.0f / 255.0f, 1})) << "yellow at the start";
    // The press seeds the line with the pointer's position twice, and a finger that stays put does
    // not pass the minimum step, so the count stays at 2. Name and colour come from LineController
    // when the line starts.
    Do("tap " + At(2, 1));
    ASSERT_NE(Line(1), nullptr) << "the tap's line is named Line1";
    ASSERT_EQ(Line(1)->positionCount(), 2);
    EXPECT_EQ(Line(1)->GetPosition(0), (Vec3{2, 1, 0}));
    EXPECT_EQ(Line(1)->GetPosition(1), (Vec3{2, 1, 0}));
    EXPECT_EQ(Line(1)->startColor(), LineDrawer::kYellow);
    EXPECT_EQ(Line(1)->endColor(), LineDrawer::kYellow);
    EXPECT_EQ(drawer().lineCount, 1);
    EXPECT_EQ(drawer().lineToKill, "Line1");
    const std::string dump = app->Do("dump Line1");
    EXPECT_NE(dump.find(R"("polyline":{"count":2,"points":[[2.0,1.0,0.0],[2.0,1.0,0.0]])"), std::string::npos) << dump;
}

TEST_F(DrawingTest, APressOnAButtonDrawsNothingAndAClickThroughStickerDrawsAsTheOpenArea)
{
    struct Case {
        const char* from;
        const char* to;
        int lines;
    };
    // Over a button, OnFrame returns before the count is raised, and reaching open paper later in
    // the same press does not start a line. The sticker carries MouseUIClickThrough, so it does
    // not block.
    const Case cases[] = {
        {"RedButton", "960,540", 0},
        {"UndoButton", "960,540", 0},
        {"Sticker", "1000,700", 1},
    };
    for (const Case& c : cases) {
        // The cases share one drawer, so the change in count is compared. The button cases add
        // nothing, which makes the sticker's stroke Line1 below.
        const int before = drawer().lineCount;
        Do(std::string("drag ") + c.from + " " + c.to + " 0.3");
        EXPECT_EQ(drawer().lineCount - before, c.lines) << "a press that began on " << c.from;
    }
    ASSERT_NE(Line(1), nullptr);
    EXPECT_GT(Line(1)->positionCount(), 2) << "the stroke from the sticker followed the finger";
}

TEST_F(DrawingTest, AStrokeThatPassesOverAButtonStopsThereForTheRestOfThePress)
{
    Do("press 100,400");
    Do("move 100,300");
    const int beforeButton = Line(1)->positionCount();
    EXPECT_GT(beforeButton, 2);
    // Crossing the button sets faultyLineStart, which stays set until the next press, so the two
    // moves after it add no points.
    Do("move RedButton");
    Do("move 100,500");
    Do("move 100,700");
    Do("release");
    EXPECT_EQ(Line(1)->positionCount(), beforeButton) << "no point after the finger crossed the button";
    EXPECT_EQ(drawer().lineColor, LineDrawer::kYellow) << "the slide over the button is no tap on it";
}

TEST_F(DrawingTest, APointIsAddedOnlyBeyondATenthOfAUnitFromTheLastAddedPoint)
{
    Do("press " + At(0, 0));
    // Four steps of 0.04 units: the third is the first more than 0.1 from the last added point.
    for (int step = 1; step <= 4; ++step) Do("move " + At(0.04f * static_cast<float>(step), 0));
    Do("release");
    const Polyline& line = *Line(1);
    // Two seed points plus one: the steps at 0.04 and 0.08 are too near 0, 0.12 is added, and 0.16
    // is then just 0.04 from the last point.
    ASSERT_EQ(line.positionCount(), 3) << "one point added, at the finger";
    EXPECT_NEAR(line.GetPosition(2).x, 0.12f, 1e-4);
    EXPECT_EQ(line.GetPosition(2).z, 0);
    EXPECT_EQ(drawer().fingerPositions.size(), 3u);
}

TEST_F(DrawingTest, UndoRemovesTheNewestLineFirstAndNeverCountsBelowNothing)
{
    for (int n = 0; n < 3; ++n) Stroke(-3, static_cast<float>(n), 3, static_cast<float>(n));
    ASSERT_EQ(drawer().lineCount, 3);
    // Undo destroys the line named in lineToKill, lowers the count and names the next target: with
    // 3 lines, Line3 goes, the count becomes 2 and the target Line2.
    for (int expected = 3; expected >= 1; --expected) {
        Do("tap UndoButton");
        EXPECT_EQ(Line(expected), nullptr) << "Line" << expected << " is gone";
        for (int older = 1; older < expected; ++older) EXPECT_NE(Line(older), nullptr) << "Line" << older << " stays";
    }
    // A storm of taps on undo and reset once nothing is left.
    for (int n = 0; n < 20; ++n) Do(n % 2 ? "tap UndoButton" : "tap ResetButton");
    // At zero with an empty bin, Undo and Reset change nothing, so lineToKill keeps the name that
    // the last real undo gave it.
    EXPECT_EQ(drawer().lineCount, 0);
    EXPECT_EQ(drawer().lineToKill, "Line0");
    Stroke(0, 0, 1, 1);
    EXPECT_NE(Line(1), nullptr) << "the next line is Line1 again";
}

TEST_F(DrawingTest, UndoOfALineThatIsNotThereStillLowersTheCount)
{
    for (int n = 0; n < 3; ++n) Stroke(-3, static_cast<float>(n), 3, static_cast<float>(n));
    // Renaming hides the line from the lookup by name: the first undo finds no Line3 and destroys
    // nothing, yet moves on to Line2 for the second.
    app->engine().Find("Line3")->SetName("Kept");
    drawer().Undo();
    EXPECT_EQ(drawer().lineCount, 2);
    EXPECT_NE(app->engine().Find("Kept"), nullptr);
    drawer().Undo();
    EXPECT_EQ(Line(2), nullptr);
    EXPECT_NE(Line(1), nullptr);
}

TEST_F(DrawingTest, RedColoursOnlyTheLinesDrawnAfterIt)
{
    Stroke(-2, 0, 2, 0);
    // The button sets just the drawer's lineColor. A line copies that when it starts, so Line1
    // keeps its yellow.
    Do("tap RedButton");
    Stroke(-2, 1, 2, 1);
    EXPECT_EQ(Line(1)->startColor(), LineDrawer::kYellow);
    EXPECT_EQ(Line(2)->startColor(), LineDrawer::kRed);
    EXPECT_EQ(Line(2)->endColor(), LineDrawer::kRed);
}

TEST_F(DrawingTest, ResetWithFiveLinesLeavesNoneAndTheNextIsLineOne)
{
    for (int n = 0; n < 5; ++n) Stroke(-3, static_cast<float>(n) - 2, 3, static_cast<float>(n) - 2);
    Do("tap ResetButton");
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(Line(n), nullptr) << "Line" << n;
    EXPECT_EQ(drawer().lineCount, 0);
    Do("tap " + At(0, 0));
    EXPECT_NE(Line(1), nullptr);
    EXPECT_EQ(drawer().lineCount, 1);
}

TEST_F(DrawingTest, TheLineBeingDrawnCanBeUndoneMidStrokeWithoutComingBack)
{
    Do("press " + At(0, 0));
    Do("move " + At(1, 0));
    // The finger is still down, so later frames go on calling UpdateLine; it finds no polyline to
    // extend. A new line needs a new press, so the count stays 0.
    drawer().Undo();
    Do("move " + At(2, 0));
    Do("move " + At(3, 0));
    Do("release");
    EXPECT_EQ(Line(1), nullptr);
    EXPECT_EQ(drawer().lineCount, 0);
}


// Which lines are on the paper, by name, and which the bin holds hidden.
std::string Shown(Engine& engine, int upTo)
{
    std::string shown;
    // Both names are tried for each number, so a drawn and a binned line sharing a number would
    // both show. Numbers above upTo are left out, so pass at least the highest one in use.
    for (int n = 1; n <= upTo; ++n) {
        for (const std::string& name : {"Line" + std::to_string(n), "BinnedLine" + std::to_string(n)}) {
            const GameObject* line = engine.Find(name);
            if (line) shown += (shown.empty() ? "" : " ") + name + (line->activeSelf() ? "" : "(hidden)");
        }
    }
    return shown;
}

TEST_F(DrawingTest, ALineSettlesOnceItsFingerIsLiftedAndStaysTheDrawersToUndoAndBin)
{
    Do("press " + At(0, 0));
    Do("move " + At(1, 0));
    const GameObject& first = *app->engine().Find("Line1");
    EXPECT_FALSE(first.settled()) << "the line under the finger must still take points";
    Do("move " + At(2, 0));
    Do("release");
    EXPECT_TRUE(first.settled()) << "a finished line should settle and cost no frame";
    // Two seed points plus one for each of the two moves, which are a full unit long.
    EXPECT_EQ(first.polyline()->positionCount(), 4);
    Do("tap " + At(0, 2));
    Stroke(-3, -1, 3, -1);
    EXPECT_TRUE(app->engine().Find("Line2")->settled()) << "a tap's line should settle once the next one begins";
    EXPECT_TRUE(app->engine().Find("Line3")->settled());
    Do("tap BinButton");
    EXPECT_EQ(Shown(app->engine(), 3), "BinnedLine1(hidden) BinnedLine2(hidden) BinnedLine3(hidden)");
    Do("tap UndoButton");
    EXPECT_EQ(Shown(app->engine(), 3), "Line1 Line2 Line3");
    Do("tap UndoButton");
    EXPECT_EQ(Shown(app->engine(), 3), "Line1 Line2");
}

TEST_F(DrawingTest, TheBinClearsThePaperAndOneUndoBringsTheWholeDrawingBack)
{
    for (int n = 0; n < 3; ++n) Stroke(-3, static_cast<float>(n), 3, static_cast<float>(n));
    Do("tap RedButton");
    Do("tap BinButton");
    EXPECT_EQ(Shown(app->engine(), 3), "BinnedLine1(hidden) BinnedLine2(hidden) BinnedLine3(hidden)")
        << "the paper is clear and the lines are kept aside";
    EXPECT_EQ(drawer().lineCount, 0);
    EXPECT_EQ(drawer().binnedLines, 3);
    // With a count of 0, Undo restores the binned lines instead of removing one. The count and
    // lineToKill must come back too: with Line0 still as the target, the next undo would lower the
    // count without removing Line3.
    Do("tap UndoButton");
    EXPECT_EQ(Shown(app->engine(), 3), "Line1 Line2 Line3") << "one undo after the bin brings every line back";
    EXPECT_EQ(drawer().lineCount, 3);
    EXPECT_EQ(drawer().lineToKill, "Line3");
    EXPECT_EQ(drawer().binnedLines, 0);
    Do("tap UndoButton");
    EXPECT_EQ(Shown(app->engine(), 3), "Line1 Line2") << "the next undo takes the newest line again";
    Stroke(-3, 4, 3, 4);
    EXPECT_EQ(Line(3)->startColor(), LineDrawer::kRed) << "the bin leaves the chosen colour alone";
}

TEST_F(DrawingTest, TheBinsDrawingComesBackOnlyOnceTheLinesDrawnAfterItAreUndone)
{
    struct Case {
        const char* what;
        std::vector<std::string> after;
        std::string shown;
        int count;
    };
    // Each case starts with two lines in the bin. A new stroke is Line1 with a count of 1, so one
    // undo removes it and a second restores the pair. Binning that stroke destroys the old pair
    // first, which leaves one line to restore. Reset empties the bin. A second bin at a count of 0
    // returns early and keeps the pair.
    const Case cases[] = {
        {"a new line, then undo twice", {"stroke", "tap UndoButton", "tap UndoButton"}, "Line1 Line2", 2},
        {"a new line, then undo once", {"stroke", "tap UndoButton"}, "BinnedLine1(hidden) BinnedLine2(hidden)", 0},
        {"a new line binned in turn, then undo", {"stroke", "tap BinButton", "tap UndoButton"}, "Line1", 1},
        {"a template change (reset), then undo", {"tap ResetButton", "tap UndoButton"}, "", 0},
        {"the bin again on a clear paper, then undo", {"tap BinButton", "tap UndoButton"}, "Line1 Line2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears both the paper and the bin left by the case before, so numbering starts at Line1
        // again.
        drawer().Reset();
        app->RunFor(0.05);
        Stroke(-3, 0, 3, 0);
        Stroke(-3, 1, 3, 1);
        Do("tap BinButton");
        for (const std::string& step : c.after) {
            if (step == "stroke") {
                Stroke(-3, 2, 3, 2);
            } else {
                Do(step);
            }
        }
        app->RunFor(0.05);
        EXPECT_EQ(Shown(app->engine(), 3), c.shown);
        EXPECT_EQ(drawer().lineCount, c.count);
    }
}

}  // namespace
}  // namespace tt
