// Forced label layout: lines at the size a label is drawn, current only once the layout is forced.
// The test harness lays labels out with a fixed advance of 0.55 of the font size a character.
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

TEST(TextLayoutsTest, LabelsAreLaidOutAtTheirDrawnWidthWhenForced)
{
    BehaviourRegistry registry;
    TestContent content;
    // Twenty characters at 100 px take 1100 px: one line at full width, two in a label drawn at half.
    content.Scene("Labels", R"({"objects": [
        {"name": "Whole", "position": [960, 300], "size": [1100, 200], "text": "12345678901234567890", "textStyle": {"size": 100}},
        {"name": "Squeezed", "position": [960, 700], "scale": [0.5, 1], "children": [
            {"name": "Half", "size": [1100, 200], "text": "12345678901234567890", "textStyle": {"size": 100}}]}]})");
    TestApp app(content.root(), registry);
    ASSERT_TRUE(app.Start("Labels"));
    GameObject& whole = *app.engine().Find("Whole");
    const GameObject& half = *app.engine().Find("Half");
    EXPECT_EQ(whole.textLines().count(), 0) << "nothing is laid out before a layout is forced";

    app.engine().UpdateTextLayouts();
    EXPECT_EQ(whole.textLines().starts, (std::vector<int>{0}));
    EXPECT_EQ(half.textLines().starts, (std::vector<int>{0, 10})) << "laid out at the width its parent's scale draws it";

    whole.SetText("1234567890\n1234567890123456789012345");
    EXPECT_EQ(whole.textLines().count(), 1) << "the lines stay as they were until the next forced layout";
    app.engine().UpdateTextLayouts();
    EXPECT_EQ(whole.textLines().starts, (std::vector<int>{0, 11, 31}));
    whole.EditText(11, "12");
    app.engine().UpdateTextLayouts();
    EXPECT_EQ(whole.textLines().starts, (std::vector<int>{0, 11}));
    EXPECT_EQ(whole.text(), "1234567890\n12");
}

}  // namespace
}  // namespace tt
