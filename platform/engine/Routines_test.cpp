// Routines waiting across frames: when they resume, in what order, and that they end with their behaviour.
#include "platform/engine/Probe_test.h"
#include "platform/headless/TestApp.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// Each test starts on screen One with probes A and B. registry and content are declared before
// app, so they outlive it.
class RoutinesTest : public ::testing::Test {
protected:
    RoutinesTest()
    {
        registry.Add<Probe>();
        // A's first word is the screen its Go action opens.
        content.Scene("One", R"({"objects": [
            {"name": "A", "components": [{"type": "Probe", "fields": {"words": ["Two"]}}]},
            {"name": "B", "components": [{"type": "Probe"}]}
        ]})");
        content.Scene("Two", R"({"objects": []})");
        app = std::make_unique<TestApp>(content.root(), registry);
        EXPECT_TRUE(app->Start("One"));
    }
    // Both lookups are dereferenced unchecked, so the current screen must hold that object with a
    // Probe.
    Probe& ProbeOn(const std::string& name) { return *app->engine().Find(name)->Find<Probe>(); }
    Routines& routines() { return app->engine().routines(); }

    BehaviourRegistry registry;
    TestContent content;
    std::unique_ptr<TestApp> app;
    std::vector<std::string> steps;
};

TEST_F(RoutinesTest, AWaitingRoutineResumesOnceOnTheFirstFrameItsConditionHolds)
{
    bool answered = false;
    int asked = 0;
    // Captured by reference, so setting answered later changes what the waiting condition returns.
    routines().WaitUntil(ProbeOn("A"), [&] { ++asked; return answered; }, [&] { steps.push_back("second step"); });
    EXPECT_EQ(asked, 0) << "nothing is asked before the next frame";
    // Half a second at 60 frames a second is 30 frames, hence 30 questions.
    app->RunFor(0.5);
    EXPECT_TRUE(steps.empty()) << "it stays suspended while no answer has come";
    EXPECT_EQ(asked, 30) << "asked once a frame";
    answered = true;
    app->RunFor(1.0 / 60);
    EXPECT_EQ(steps, std::vector<std::string>{"second step"});
    app->RunFor(1);
    EXPECT_EQ(steps.size(), 1u) << "a finished routine never runs again";
    EXPECT_EQ(routines().WaitingCount(), 0u);
}

TEST_F(RoutinesTest, ReadyRoutinesResumeInTheOrderTheyWaitedAndAStepMayWaitAgain)
{
    // B waits first although A comes first in the screen, so B1 before A1 shows waiting order, not
    // object order.
    routines().WaitUntil(ProbeOn("B"), [] { return true; }, [&] {
        steps.push_back("B1");
        // The condition already holds, so only the count Resume takes before its loop keeps B2 out
        // of the first frame.
        routines().WaitUntil(ProbeOn("B"), [] { return true; }, [&] { steps.push_back("B2"); });
    });
    routines().WaitUntil(ProbeOn("A"), [] { return true; }, [&] { steps.push_back("A1"); });
    app->RunFor(1.0 / 60);
    EXPECT_EQ(steps, (std::vector<std::string>{"B1", "A1"})) << "the further wait starts on the next frame";
    app->RunFor(1.0 / 60);
    EXPECT_EQ(steps, (std::vector<std::string>{"B1", "A1", "B2"}));
}

TEST_F(RoutinesTest, RoutinesEndWithTheirScreenOrTheirObjectWhetherOrNotTheAnswerCame)
{
    bool answered = false;
    routines().WaitUntil(ProbeOn("B"), [&] { return answered; }, [&] { steps.push_back("B after removal"); });
    app->engine().Destroy(*app->engine().Find("B"));
    app->RunFor(1.0 / 60);
    EXPECT_FALSE(routines().IsWaiting(ProbeOn("A")));
    EXPECT_EQ(routines().WaitingCount(), 0u) << "the removed object's routine is gone";

    routines().WaitUntil(ProbeOn("A"), [&] { return answered; }, [&] { steps.push_back("A after the screen"); });
    EXPECT_TRUE(routines().IsWaiting(ProbeOn("A")));
    // Go is due after 0.1 s, inside the 0.2 s run, so the screen changes while A's routine still
    // waits.
    ProbeOn("A").Later("Go", 0.1);
    app->RunFor(0.2);
    ASSERT_EQ(app->engine().sceneName(), "Two");
    // Both routines read this flag, so one left over from A or B would resume in the next run and
    // add a step.
    answered = true;
    app->RunFor(0.2);
    EXPECT_TRUE(steps.empty()) << "a routine never resumes after its behaviour ended";
    EXPECT_EQ(routines().WaitingCount(), 0u);
}

}  // namespace
}  // namespace tt
