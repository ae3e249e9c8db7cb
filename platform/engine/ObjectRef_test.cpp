// References to objects removed in the middle of a screen: fields, bindings and arguments read as nothing.
#include "platform/engine/Button.h"
#include "platform/engine/Probe_test.h"
#include "platform/headless/TestApp.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

class ObjectRefTest : public ::testing::Test {
protected:
    ObjectRefTest()
    {
        registry.Add<Probe>();
        content.Picture("dot");
        // "Remover" removes "Target" when tapped; "Button" is bound to Target's probe, with Target as argument.
        content.Scene("One", R"({"objects": [
            {"name": "Target", "components": [{"type": "Probe"}]},
            {"name": "Remover", "position": [200, 200], "size": [100, 100], "picture": "dot",
             "components": [{"type": "Probe", "fields": {"other": "Target"}}],
             "button": [{"target": "Remover", "action": "Probe.RemoveOther"}]},
            {"name": "Button", "position": [600, 200], "size": [100, 100], "picture": "dot",
             "components": [{"type": "Probe", "fields": {"other": "Target"}}],
             "button": [{"target": "Target", "action": "Probe.Ping"}, {"target": "Button", "action": "Probe.Poke", "arg": "Target"}]}
        ]})");
        Probe::Log().clear();
    }

    BehaviourRegistry registry;
    TestContent content;
};

TEST_F(ObjectRefTest, AnObjectRemovedMidScreenReadsAsNothingEverywhere)
{
    TestApp app(content.root(), registry);
    ASSERT_TRUE(app.Start("One"));
    Probe& holder = *app.engine().Find("Button")->Find<Probe>();
    ASSERT_NE(holder.other.get(), nullptr);

    app.Do("tap Remover");
    EXPECT_EQ(holder.other.get(), nullptr) << "a field of an object removed this frame reads as nothing";
    app.RunFor(0.5);
    EXPECT_EQ(holder.other.get(), nullptr) << "and still after the object is freed";

    Probe::Log().clear();
    EXPECT_EQ(app.Do("tap Button"), "ok");
    // The binding to the removed object does nothing; the next one runs with a null argument.
    EXPECT_EQ(Probe::Log(), (std::vector<std::string>{"Button:Poke null"}));
}

TEST_F(ObjectRefTest, ARemovalWithinAnActionListSkipsTheRestBoundThere)
{
    content.Scene("Two", R"({"objects": [
        {"name": "Target", "components": [{"type": "Probe"}]},
        {"name": "Both", "position": [200, 200], "size": [100, 100], "picture": "dot",
         "components": [{"type": "Probe", "fields": {"other": "Target"}}],
         "button": [{"target": "Both", "action": "Probe.RemoveOther"}, {"target": "Target", "action": "Probe.Ping"}]}
    ]})");
    TestApp app(content.root(), registry);
    ASSERT_TRUE(app.Start("Two"));
    Probe::Log().clear();
    app.Do("tap Both");
    EXPECT_EQ(Probe::Log(), (std::vector<std::string>{"Both:RemoveOther"}));
}

}  // namespace
}  // namespace tt
