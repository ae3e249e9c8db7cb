// The tracing screen as built shows its number chips a page at a time: the page follows the shown
// template however it was reached, and a tap lands on the chip of the page that is out.
#include "app/AllBehaviours.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "tracing/ChipPages.h"
#include "tracing/TracingUIMngr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace tt {
namespace {

std::filesystem::path BuiltContent()
{
    const char* dir = std::getenv("TT_TEST_CONTENT");
    return dir ? dir : "content";
}

class ChipPagesTest : public ::testing::Test {
protected:
    ChipPagesTest()
    {
        RegisterAllBehaviours(registry);
        app = std::make_unique<TestApp>(BuiltContent(), registry);
        EXPECT_TRUE(app->Start("Tracing")) << app->LogText();
        // Past the intro and its cover.
        app->RunFor(4);
    }

    const TracingUIMngr& tracing() { return *app->engine().Find("Tracing")->Find<TracingUIMngr>(); }
    // The numbers of the chips that are out, as "1 2 3 4 5".
    std::string ChipsOut()
    {
        std::string out;
        for (std::size_t i = 0; i < tracing().chips.size(); ++i) {
            if (tracing().chips[i]->activeInHierarchy()) out += (out.empty() ? "" : " ") + std::to_string(i + 1);
        }
        return out;
    }
    // A press and release in the middle of the object, by where it is and not by its name.
    void TapWhere(const std::string& name)
    {
        const Vec3 at = app->engine().Find(name)->WorldPosition();
        ASSERT_EQ(app->Do("tap " + std::to_string(at.x) + "," + std::to_string(at.y)), "ok");
        // The template change holds the cover up for a second.
        app->RunFor(1.5);
    }

    BehaviourRegistry registry;
    std::unique_ptr<TestApp> app;
};

TEST_F(ChipPagesTest, ThePageOutIsTheOneThatHoldsTheShownTemplate)
{
    ASSERT_EQ(ChipsOut(), "1 2 3 4 5") << "the screen opens on the first page";
    struct Step {
        const char* tap;
        int shown;  // the template shown after the tap, 1 to 10
        const char* out;
    };
    const Step steps[] = {
        {"Switch5", 5, "1 2 3 4 5"},         // the last chip of a page keeps the page
        {"NextButton", 6, "6 7 8 9 10"},     // the arrow past the page's end turns it
        {"Switch9", 9, "6 7 8 9 10"},
        {"PreviousButton", 8, "6 7 8 9 10"},
        {"Switch6", 6, "6 7 8 9 10"},
        {"PreviousButton", 5, "1 2 3 4 5"},  // and back
        {"PreviousButton", 4, "1 2 3 4 5"},
        {"Switch1", 1, "1 2 3 4 5"},
        {"PreviousButton", 10, "6 7 8 9 10"},  // round from the first template to the last
        {"NextButton", 1, "1 2 3 4 5"},        // and from the last to the first
    };
    for (const Step& s : steps) {
        TapWhere(s.tap);
        EXPECT_EQ(tracing().letterorder + 1, s.shown) << "after " << s.tap;
        EXPECT_EQ(ChipsOut(), s.out) << "after " << s.tap << " to " << s.shown;
        // The mark sits on the shown template's chip, which is out.
        const GameObject& chip = *tracing().chips[static_cast<std::size_t>(tracing().letterorder)];
        const Vec3 mark = app->engine().Find("ChipMark")->WorldPosition();
        EXPECT_TRUE(chip.activeInHierarchy());
        EXPECT_NEAR(mark.x, chip.WorldPosition().x, 0.5f) << "the mark is not on chip " << s.shown;
        EXPECT_NEAR(mark.y, chip.WorldPosition().y, 0.5f) << "the mark is not on chip " << s.shown;
    }
}

TEST_F(ChipPagesTest, ATapWhereTwoPagesShareAPlaceReachesOnlyTheChipThatIsOut)
{
    // Each place holds one chip of each page: 1 and 6, 2 and 7, and so on.
    for (int n = 1; n <= 5; ++n) {
        const Vec3 first = app->engine().Find("Switch" + std::to_string(n))->WorldPosition();
        const Vec3 second = app->engine().Find("Switch" + std::to_string(n + 5))->WorldPosition();
        ASSERT_NEAR(first.x, second.x, 0.5f) << n;
        ASSERT_NEAR(first.y, second.y, 0.5f) << n;
    }
    TapWhere("Switch3");
    EXPECT_EQ(tracing().letterorder + 1, 3) << "the hidden chip 8 took the tap";
    TapWhere("NextButton");
    TapWhere("NextButton");
    TapWhere("NextButton");
    ASSERT_EQ(tracing().letterorder + 1, 6);
    TapWhere("Switch3");
    EXPECT_EQ(tracing().letterorder + 1, 8) << "the hidden chip 3 took the tap";
}

}  // namespace
}  // namespace tt
