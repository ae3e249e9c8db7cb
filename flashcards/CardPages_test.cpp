// The pages of number buttons on a small screen of their own: ten buttons a page, the page shown
// being the one that holds the card shown.
#include "app/AllBehaviours.h"
#include "flashcards/CardPages.h"
#include "flashcards/LetterSelect2.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"

#include <gtest/gtest.h>

#include <functional>

namespace tt {
namespace {

// Runs real scenes headlessly and checks which page object is active after the deck's card
// changes. The fixture writes a small scene, starts an app on it and reads the results back from
// the deck, the pages' active flags, the event record and the log. Its tests call Open first,
// since the app does not exist until then. Simulated time moves only through RunFor, so an action
// and the frame that reacts to it are separate steps. The last test needs no app and checks the
// page arithmetic directly.
constexpr double kFrame = 1.0 / 60;

class CardPagesTest : public ::testing::Test {
protected:
    CardPagesTest() { RegisterAllBehaviours(registry); }

    // A deck of twenty cards and two pages of one button each; `cards` is what the pages follow.
    void Open(const std::string& cards)
    {
        content.Picture("chip");
        std::string pictures;
        // The comma goes before each entry but the first, giving "chip","chip" and so on, which
        // fits between the brackets of both JSON arrays below.
        for (int n = 1; n <= 20; ++n) pictures += std::string(n > 1 ? "," : "") + "\"chip\"";
        content.File("sounds.json", "[]");
        // The raw string is broken to splice in the two picture lists and the followed object's
        // name. Page1 starts active and Page2 inactive, so page 0 is also what shows when nothing
        // is followed. One button a page is enough, because the page comes from perPage and not
        // from the children.
        content.Scene("CountingWithFingers", R"({"objects": [
            {"name": "LetterImage", "position": [600, 400], "size": [100, 100], "picture": "chip"},
            {"name": "DescriberImage1", "position": [900, 400], "size": [100, 100], "picture": "chip"},
            {"name": "Auto", "position": [100, 100], "size": [100, 100], "picture": "chip"},
            {"name": "Stop", "active": false, "position": [100, 100], "size": [100, 100], "picture": "chip"},
            {"name": "Cover", "active": false, "position": [960, 540], "size": [1920, 1080], "picture": "chip"},
            {"name": "UIMngr", "components": [{"type": "UIManager_v2", "fields": {"initiationCover": "Cover"}}]},
            {"name": "Page1", "position": [960, 900], "size": [400, 100],
             "children": [{"name": "Chip1", "size": [100, 100], "picture": "chip"}]},
            {"name": "Page2", "active": false, "position": [960, 900], "size": [400, 100],
             "children": [{"name": "Chip11", "size": [100, 100], "picture": "chip"}]},
            {"name": "Cards", "components": [
              {"type": "LetterSelect2", "fields": {"ABC": [)" + pictures + R"(], "describer": [)" + pictures +
                                           R"(], "autoButton": "Auto", "stopAutoButton": "Stop"}},
              {"type": "CardPages", "fields": {"cards": ")" + cards + R"(", "pages": ["Page1", "Page2"], "perPage": 10}}]}]})");
        app = std::make_unique<TestApp>(content.root(), registry);
        // ASSERT_TRUE returns from the function it stands in, so Open has to return void.
        ASSERT_TRUE(app->Start("CountingWithFingers"));
        app->RunFor(kFrame);
    }

    LetterSelect2& deck() { return *app->engine().Find("Cards")->Find<LetterSelect2>(); }
    // 0 or 1 for the one page shown, -1 for none or both.
    int ShownPage()
    {
        // Both lookups are dereferenced unchecked, so the scene must keep objects with these
        // names.
        const bool first = app->engine().Find("Page1")->activeSelf();
        const bool second = app->engine().Find("Page2")->activeSelf();
        return first == second ? -1 : first ? 0 : 1;
    }
    // Counts the recorded "active" events that name either page, whichever way they were switched;
    // clear the events first to measure one stretch.
    int PageShowings()
    {
        int count = 0;
        for (const auto& e : app->events().events) {
            if (e.name == "active" && (e.fields["object"] == "Page1" || e.fields["object"] == "Page2")) ++count;
        }
        return count;
    }

    BehaviourRegistry registry;
    TestContent content;
    // Declared last, so it is destroyed before the content and registry it was built from.
    std::unique_ptr<TestApp> app;
};

TEST_F(CardPagesTest, TheShownPageFollowsTheCardWhicheverWayItChanges)
{
    Open("Cards");
    EXPECT_EQ(ShownPage(), 0) << "the first ten at the start";
    struct Step {
        const char* what;
        std::function<void(LetterSelect2&)> act;
        int card;  // the card shown after it, 1 for the first
        int page;
    };
    // Each step starts from the card the one before it left, so their order matters: "Next" gives
    // 11 only because card 10 was picked first.
    const std::vector<Step> steps = {
        {"a button of the page", [](LetterSelect2& d) { d.ChangeLetter("10"); }, 10, 0},
        {"the next arrow past ten", [](LetterSelect2& d) { d.ChangeLetter("Next"); }, 11, 1},
        {"a button of the second page", [](LetterSelect2& d) { d.ChangeLetter("20"); }, 20, 1},
        {"the next arrow round to one", [](LetterSelect2& d) { d.ChangeLetter("Next"); }, 1, 0},
        {"the previous arrow round to twenty", [](LetterSelect2& d) { d.ChangeLetter("Previous"); }, 20, 1},
        {"the shown card picked again", [](LetterSelect2& d) { d.ChangeLetter("20"); }, 20, 1},
    };
    for (const Step& step : steps) {
        app->events().events.clear();
        step.act(deck());
        app->RunFor(kFrame);
        // letterOrder counts from 0 and the table's cards from 1: card 11 is position 10, and 10 /
        // 10 is page 1.
        EXPECT_EQ(deck().letterOrder, step.card - 1) << step.what;
        EXPECT_EQ(ShownPage(), step.page) << step.what << ": the page of card " << step.card << ", in the next frame";
        app->RunFor(5);  // the change's input block
    }

    // Automatic play steps from twenty round to one: the first page comes back with it.
    deck().AutoPlay();
    app->RunFor(0.5 + 2 * kFrame);
    EXPECT_EQ(deck().letterOrder, 0);
    EXPECT_EQ(ShownPage(), 0) << "automatic play's step brings the first page";
    app->events().events.clear();
    // Three steps of 7.5 seconds take the deck from position 0 to 3, all on page 0, so CardPages
    // returns before it touches a page.
    app->RunFor(7.5 * 3);
    EXPECT_EQ(deck().letterOrder, 3);
    EXPECT_EQ(PageShowings(), 0) << "steps within a page leave the pages alone";
    EXPECT_EQ(app->LogText(), "");
}

TEST_F(CardPagesTest, PagesThatFollowNoDeckStayAsAuthoredAndSaySo)
{
    // UIMngr exists but carries no LetterSelect2, so this covers a reference to the wrong object,
    // not a missing one.
    Open("UIMngr");
    // Card 15 is position 14, which would bring up page 1 if the pages followed the deck.
    deck().ChangeLetter("15");
    app->RunFor(kFrame);
    EXPECT_EQ(ShownPage(), 0) << "nothing moves them";
    EXPECT_NE(app->LogText().find("\"cards\" names no object with a LetterSelect2"), std::string::npos) << app->LogText();
}

TEST(CardPagesPageOfTest, EachPositionBelongsToThePageThatHoldsIt)
{
    CardPages pages;
    EXPECT_EQ(pages.PageOf(0), -1) << "no pages, no page";
    // The references stay empty: PageOf uses only how many there are.
    pages.pages.resize(2);
    // With ten a page, 25 gives 2 and is capped to the last page, 1; -3 is raised to 0 first.
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {9, 0}, {10, 1}, {19, 1}, {25, 1}, {-3, 0}};
    for (const auto& [position, page] : cases) EXPECT_EQ(pages.PageOf(position), page) << "position " << position;
    pages.perPage = 0;
    EXPECT_EQ(pages.PageOf(15), 0) << "a page size of nothing puts every card on the first page";
}

}  // namespace
}  // namespace tt
