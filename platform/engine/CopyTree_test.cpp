// Copies of objects: references are remapped by identity, never by name.
#include "platform/engine/CopyTree.h"
#include "platform/engine/Probe_test.h"
#include "platform/headless/TestApp.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// Copies a template through the engine and checks where the references in the copy lead. The
// fixture starts an app on a small scene with two outside objects and a template whose children
// have leaves of the same name, so a lookup by name could pick the wrong one. A Probe on the
// template holds the reference under test, and the template's button holds one binding to the
// outside and one to itself. Each test first changes names or references on the original, then
// instantiates it and inspects the copy.
class CopyTreeTest : public ::testing::Test {
public:
    CopyTreeTest()
    {
        // Probe is registered before the app starts, since the scene names that type in its
        // components.
        registry.Add<Probe>();
        content.Picture("dot");
        // The template holds two children of the same name; "Twin" is also the name of an outside object.
        content.Scene("One", R"({"objects": [
            {"name": "Outside", "components": [{"type": "Probe"}]},
            {"name": "Twin", "components": [{"type": "Probe"}]},
            {"name": "Template", "position": [100, 100], "size": [50, 50], "picture": "dot",
             "components": [{"type": "Probe"}],
             "button": [{"target": "Outside", "action": "Probe.Ping"}, {"target": "Template", "action": "Probe.Poke", "arg": "Outside"}],
             "children": [{"name": "First", "children": [{"name": "Leaf"}]}, {"name": "Second", "children": [{"name": "Leaf2"}]}]}
        ]})");
        app = std::make_unique<TestApp>(content.root(), registry);
        // Not an ASSERT, because those macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(app->Start("One"));
        original = app->engine().Find("Template");
        // Two children named alike: only identity tells them apart.
        original->children()[0]->children()[0]->SetName("Leaf");
        original->children()[1]->children()[0]->SetName("Leaf");
    }

    GameObject* SecondLeaf(GameObject& root) { return root.children()[1]->children()[0].get(); }

    // Members are destroyed in reverse order, so the app goes before the registry and the content
    // it was built from.
    BehaviourRegistry registry;
    TestContent content;
    std::unique_ptr<TestApp> app;
    GameObject* original = nullptr;
};

TEST_F(CopyTreeTest, InsideReferencesPointIntoTheCopyAndOutsideOnesStay)
{
    struct Case {
        const char* what;
        std::function<GameObject*(CopyTreeTest&)> referTo;
        std::function<GameObject*(CopyTreeTest&, GameObject& copy)> expected;
    };
    // The expected object is worked out from each new copy, since an inside reference has a
    // different right answer every time. The outside case would go wrong under remapping by name,
    // as the template's first child is also called "Twin" by the time it runs.
    const Case cases[] = {
        {"the second of two same-named children", [](CopyTreeTest& t) { return t.SecondLeaf(*t.original); },
         [](CopyTreeTest& t, GameObject& copy) { return t.SecondLeaf(copy); }},
        {"an outside object whose name also occurs inside", [](CopyTreeTest& t) { return t.app->engine().Find("Twin"); },
         [](CopyTreeTest& t, GameObject&) { return t.app->engine().Find("Twin"); }},
        {"the template itself", [](CopyTreeTest& t) { return t.original; }, [](CopyTreeTest&, GameObject& copy) { return &copy; }},
    };
    // "Twin" now also names an object inside the template.
    original->children()[0]->SetName("Twin");
    for (const Case& c : cases) {
        original->Find<Probe>()->other = c.referTo(*this);
        // Repeated so that a later copy pointing into an earlier one, or a template changed by
        // being copied, would show up.
        for (int run = 0; run < 3; ++run) {
            GameObject& copy = app->engine().Instantiate(*original, nullptr);
            EXPECT_EQ(copy.Find<Probe>()->other.get(), c.expected(*this, copy)) << c.what << ", copy " << run;
        }
    }
}

TEST_F(CopyTreeTest, BindingsArePointedIntoTheCopyOnlyWhereTheyPointedIntoTheTemplate)
{
    GameObject& copy = app->engine().Instantiate(*original, nullptr);
    ASSERT_NE(copy.button(), nullptr);
    const auto& bindings = copy.button()->onClick;
    // Stops the test here if the count is wrong, because the lines below index both bindings.
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0].live(), app->engine().Find("Outside")->Find<Probe>()) << "an outside target stays";
    // The binding's target and its argument are remapped independently: this one has its target
    // inside the template and its argument outside.
    EXPECT_EQ(bindings[1].live(), copy.Find<Probe>()) << "the template's own behaviour becomes the copy's";
    EXPECT_EQ(bindings[1].arg.object.get(), app->engine().Find("Outside")) << "an outside argument stays";
}

TEST_F(CopyTreeTest, AReferenceToAnObjectWaitingForRemovalStaysOnItAndReadsAsNothing)
{
    GameObject* doomed = app->engine().Find("Outside");
    // A live reference for now; it is replaced after the removal below.
    original->Find<Probe>()->other = app->engine().Find("Twin");
    app->engine().Destroy(*doomed);
    // A new object takes the removed one's name in the same frame.
    app->engine().Find("Twin")->SetName("Outside");
    // No frame runs between the removal and this line, so the object is still waiting and its
    // address can be used to make a reference.
    original->Find<Probe>()->other = ObjectRef(doomed);
    GameObject& copy = app->engine().Instantiate(*original, nullptr);
    EXPECT_EQ(copy.Find<Probe>()->other.get(), nullptr) << "not redirected to the other object of that name";
    // This binding came from the scene and was aimed at the object before its removal, so it
    // covers a reference made earlier as well as the one made after.
    EXPECT_EQ(copy.button()->onClick[0].live(), nullptr) << "a binding to the removed object does nothing";
}

TEST_F(CopyTreeTest, FindReturnsTheLiveObjectWhenARemovedOneSharesItsName)
{
    // As finger drawing's undo does: remove "Line2" and name a new copy "Line2" in the same frame.
    original->SetName("Line2");
    GameObject& newer = app->engine().Instantiate(*original, nullptr);
    // Removed only after the copy is made, because the copy is read from it. Until the removal is
    // carried out, both objects bear the name.
    app->engine().Destroy(*original);
    EXPECT_EQ(app->engine().Find("Line2"), &newer);
}

}  // namespace
}  // namespace tt
