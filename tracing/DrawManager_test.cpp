// Painting with trails, through the frame loop: one copy per begun touch, only the newest follows
// the finger on the manager's plane, and undo takes strokes back newest first.
#include "app/AllBehaviours.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Trail.h"
#include "platform/headless/TestApp.h"
#include "tracing/DrawManager.h"

#include <gtest/gtest.h>

#include <map>

namespace tt {
namespace {

// Design pixels and world units: 108 pixels a unit, the world origin in the middle of the screen.
Vec3 World(float px, float py, float z) { return {(px - 960) / 108, (540 - py) / 108, z}; }

// Each test launches a small screen written here, drives it with text commands and reads the
// manager's state and the copies under it. Launch must come first, because the helpers below use
// the app and the Painter without checking for them.
class DrawManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterAllBehaviours(registry);
        content.Picture("dot");
    }

    // The manager stands at `managerAt` (world units); the paper lets touches through, the undo
    // button does not.
    void Launch(Vec3 managerAt = {0.5f, -0.25f, 2})
    {
        // The DrawManager is given no sheet, so its clipTo gets an empty reference and OnQuit
        // finds no paper to keep a drawing on. LineTemplate is inactive: it is there only to be
        // copied by BeginTrail.
        content.Scene("Paint", R"({"objects": [
            {"name": "Canvas", "position": [960, 540], "size": [1920, 1080], "children": [
                {"name": "Paper", "size": [1920, 1080], "picture": "dot", "components": [{"type": "MouseUIClickThrough"}]}
            ]},
            {"name": "Painter", "position": [)" + std::to_string(managerAt.x) + "," + std::to_string(managerAt.y) + "," +
                                    std::to_string(managerAt.z) + R"(],
             "components": [{"type": "DrawManager", "fields": {"lineTemplate": "LineTemplate"}}]},
            {"name": "LineTemplate", "active": false, "trail": {"width": 20, "colors": ["#ff0000", "#0000ff"]}},
            {"name": "Buttons", "position": [960, 540], "size": [1920, 1080], "children": [
                {"name": "UndoButton", "position": [800, -400], "size": [120, 120], "picture": "dot",
                 "button": [{"target": "Painter", "action": "DrawManager.Undo"}]}
            ]}
        ]})");
        app = std::make_unique<TestApp>(content.root(), registry);
        ASSERT_TRUE(app->Start("Paint"));
        // Lets OnStart run before the first press, since it sets the count to 0 and builds the
        // plane that FollowFinger needs. The painting prompt is not due until 0.5 s.
        app->RunFor(0.1);
    }

    DrawManager& manager() { return *app->engine().Find("Painter")->Find<DrawManager>(); }
    GameObject* Line(int n) { return app->engine().Find("Line" + std::to_string(n)); }
    // The assertion returns from this helper only; after a refused command the test itself goes
    // on.
    void Do(const std::string& line) { ASSERT_EQ(app->Do(line), "ok") << line; }
    int Copies() const
    {
        int count = 0;
        // BeginTrail puts its copies directly under the Painter, which has no other children in
        // this scene. A copy already marked for destruction counts as gone, as it does in Undo.
        for (const auto& child : app->engine().Find("Painter")->children()) count += child->pendingDestroy ? 0 : 1;
        return count;
    }

    BehaviourRegistry registry;
    TestContent content;
    // Declared last so that it is destroyed first, before the registry and the content it was
    // built from.
    std::unique_ptr<TestApp> app;
};

TEST_F(DrawManagerTest, EachBegunTouchAddsOneCopyAndOnlyTheNewestFollowsTheFinger)
{
    Launch();
    const Vec3 home{0.5f, -0.25f, 2};
    struct Step {
        const char* command;
        int lineCount;
        // Where each copy is afterwards, Line1 first.
        std::vector<Vec3> copies;
    };
    // A press frame only runs BeginTrail, so a new copy is still at home; the next frame with the
    // finger down moves it. For example, 1200,400 becomes (240 / 108, 140 / 108), about (2.22,
    // 1.30), at the manager's z of 2. After a release the pointer may wander without moving
    // anything, and a later press leaves Line1 where it ended.
    const std::vector<Step> steps = {
        {"press 1176,432", 1, {home}},
        {"move 1200,400", 1, {World(1200, 400, 2)}},
        {"frames 3", 1, {World(1200, 400, 2)}},
        {"move 1300,420", 1, {World(1300, 420, 2)}},
        {"release", 1, {World(1300, 420, 2)}},
        {"move 600,700", 1, {World(1300, 420, 2)}},
        {"press 600,700", 2, {World(1300, 420, 2), home}},
        {"frames 1", 2, {World(1300, 420, 2), World(600, 700, 2)}},
        {"move 500,800", 2, {World(1300, 420, 2), World(500, 800, 2)}},
        {"release", 2, {World(1300, 420, 2), World(500, 800, 2)}},
        {"drag 100,100 300,300 0.2", 3, {World(1300, 420, 2), World(500, 800, 2), World(300, 300, 2)}},
    };
    for (const Step& step : steps) {
        Do(step.command);
        EXPECT_EQ(manager().lineCount, step.lineCount) << step.command;
        EXPECT_EQ(Copies(), static_cast<int>(step.copies.size())) << step.command << ": one copy per begun touch";
        for (std::size_t i = 0; i < step.copies.size(); ++i) {
            GameObject* line = Line(static_cast<int>(i) + 1);
            ASSERT_NE(line, nullptr) << step.command << ": Line" << i + 1;
            // World positions are compared because FollowFinger sets a local one. The manager
            // stands off the origin, so forgetting to subtract its place would show here as an
            // error of 0.5 in x and 0.25 in y.
            const Vec3 at = line->WorldPosition();
            EXPECT_NEAR(at.x, step.copies[i].x, 1e-4) << step.command << ": Line" << i + 1;
            EXPECT_NEAR(at.y, step.copies[i].y, 1e-4) << step.command << ": Line" << i + 1;
            EXPECT_NEAR(at.z, step.copies[i].z, 1e-4) << step.command << ": Line" << i + 1 << " left the painting plane";
        }
    }
    EXPECT_EQ(manager().theTrail.get(), Line(3));
    EXPECT_EQ(manager().planeObj.normal, (Vec3{0, 0, -1})) << "the plane faces the camera";
    // With the normal (0, 0, -1) and a point at z 2 their dot product is -2, and the distance is
    // its opposite, 2.
    EXPECT_FLOAT_EQ(manager().planeObj.distance, 2) << "the plane goes through the manager";
}

TEST_F(DrawManagerTest, AStrokeStartsUnderTheFingerAndAQuickTapLeavesItsCopyWhereItWasMade)
{
    Launch();
    Do("drag 400,500 700,500 0.25");
    const Trail& trail = *Line(1)->trail();
    ASSERT_FALSE(trail.points().empty());
    // At 60 frames a second the drag takes 15 frames of 20 pixels each. The press frame only makes
    // the hidden copy, so the first point recorded is one step along, at 420.
    EXPECT_NEAR(trail.points().front().x, 400 + 300.0f / 15, 0.01) << "the stroke's first point is under the finger, not in the middle";
    EXPECT_NEAR(trail.points().back().x, 700, 0.01);
    for (const Vec2& p : trail.points()) EXPECT_FLOAT_EQ(p.y, 500) << "a straight stroke stays straight";

    // The finger is up again before any frame could call FollowFinger, which is what places a copy
    // and makes it active. The copy still counts as Line2, so an undo would take it before the
    // stroke.
    Do("tap 200,200");
    ASSERT_NE(Line(2), nullptr);
    EXPECT_EQ(Line(2)->WorldPosition(), (Vec3{0.5f, -0.25f, 2})) << "a touch neither held nor moved stays at the manager";
    EXPECT_FALSE(Line(2)->activeSelf()) << "and paints nothing in the middle of the paper";
}

TEST_F(DrawManagerTest, AStrokeSettlesOnceItsFingerIsLiftedAndUndoStillTakesItBack)
{
    Launch();
    Do("press 400,500");
    Do("move 500,500");
    Do("move 600,500");
    EXPECT_FALSE(Line(1)->settled()) << "the stroke under the finger must still follow it";
    Do("release");
    EXPECT_TRUE(Line(1)->settled()) << "a finished stroke should settle and cost no frame";
    // Noted before the next touches, to show further down that they add nothing to this stroke.
    const std::size_t points = Line(1)->trail()->points().size();
    Do("tap 200,200");
    Do("drag 300,700 900,700 0.2");
    EXPECT_TRUE(Line(2)->settled()) << "a tap's copy should settle";
    EXPECT_TRUE(Line(3)->settled());
    EXPECT_EQ(Line(1)->trail()->points().size(), points) << "a settled stroke took more points";
    Do("tap UndoButton");
    EXPECT_EQ(Line(3), nullptr);
    // The first stroke and the tap's hidden copy remain.
    EXPECT_EQ(Copies(), 2);
}

TEST_F(DrawManagerTest, ARayThatMissesThePlaneLeavesTheCopyWhereItIs)
{
    // Behind the camera, which stands at z = -10 looking towards +z: no ray reaches the plane.
    Launch({1, 1, -20});
    Do("press 300,300");
    Do("move 500,500");
    Do("frames 5");
    ASSERT_NE(Line(1), nullptr);
    EXPECT_EQ(Line(1)->WorldPosition(), (Vec3{1, 1, -20}));
    // BeginTrail counts the copy before any ray is cast, so the count rises even though
    // FollowFinger gives up each time without moving it.
    EXPECT_EQ(manager().lineCount, 1);
}

TEST_F(DrawManagerTest, UndoRemovesTheNewestStrokeAndTheNextStrokeTakesItsName)
{
    Launch();
    for (int y : {200, 400, 600}) Do("drag 300," + std::to_string(y) + " 900," + std::to_string(y) + " 0.1");
    ASSERT_EQ(manager().lineCount, 3);
    for (int expected : {3, 2, 1}) {
        Do("tap UndoButton");
        EXPECT_EQ(Line(expected), nullptr) << "Line" << expected << " should have gone";
        EXPECT_EQ(manager().lineToKill, "Line" + std::to_string(expected));
        // If the button's press did begin a stroke, the first tap would add Line4, undo would
        // remove that one, and the count would stay at 3 with all three strokes still there.
        EXPECT_EQ(manager().lineCount, expected - 1) << "the undo button's own press paints nothing";
        for (int older = 1; older < expected; ++older) {
            ASSERT_NE(Line(older), nullptr) << "Line" << older << " went with Line" << expected;
        }
    }
    // Undo returns early at 0. Counting on to -1 would name the next stroke Line0.
    Do("tap UndoButton");
    EXPECT_EQ(manager().lineCount, 0) << "undo with nothing drawn does nothing";
    EXPECT_EQ(Copies(), 0);

    Do("drag 300,300 600,600 0.1");
    EXPECT_EQ(manager().lineCount, 1);
    ASSERT_NE(Line(1), nullptr) << "the new stroke is named after the count again";
    // Four taps on undo but three destroyed objects: the tap with nothing drawn destroyed none.
    EXPECT_EQ(app->events().Named("object.destroy").size(), 3U);
}

TEST_F(DrawManagerTest, APressBegunOnAButtonMovesNoStroke)
{
    Launch();
    Do("drag 300,300 600,300 0.1");
    const Vec3 first = Line(1)->WorldPosition();
    // A press that lands on the undo button and slides off onto the paper.
    Do("drag UndoButton 900,900 0.2");
    EXPECT_EQ(manager().lineCount, 1) << "no stroke begins on a button";
    ASSERT_NE(Line(1), nullptr) << "released off the button: no undo";
    // After the first drag theTrail still refers to Line1. Only faultyLineStart, set at the press
    // and kept until the next one, stops FollowFinger from pulling that stroke along to 900,900.
    EXPECT_EQ(Line(1)->WorldPosition(), first) << "the last stroke must not jump to the finger";
}

}  // namespace
}  // namespace tt
