// The number-and-picture cards, driven through the frame loop on a small screen of their own.
#include "app/AllBehaviours.h"
#include "flashcards/LetterSelect2.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/ScreenBox.h"
#include "platform/headless/TestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tt {
namespace {

// Frame length of the fixture's loop. Events are stamped once a frame, so a delay can be checked
// no more finely than this, and the timing checks allow one frame plus a tiny rounding margin.
constexpr double kFrame = 1.0 / 60;
// The ChangeFlashcard block.
constexpr double kBlock = 4;

// One event a test cares about, stamped with the engine time at which Collect picked it up rather
// than a time carried by the event itself.
struct Heard {
    std::string ev;
    std::string what;  // the sound's name, the clip's object, or the picture set
    double at;
};

// Builds a small screen in temporary content, then drives it in frames. Events flow from the app
// through Collect into `heard`, and tests query that list with Only, so a test must clear `heard`
// before a stretch whose events it wants to count alone.
class PictureCardsTest : public ::testing::Test {
protected:
    PictureCardsTest()
    {
        RegisterAllBehaviours(registry);
        // Every sound shares this one 0.4 second clip, shorter than the 1.5 seconds between a
        // card's two sounds, so a card's number has ended before its description begins. Tests
        // tell sounds apart by name, not by clip.
        content.Clip("word", 0.4);
        std::string sounds = "[";
        std::string numbers;
        std::string things;
        // Builds three JSON lists in one pass. `sounds` already holds its opening bracket, so a
        // size above 1 means an entry came before and a comma is due; the other two start empty
        // and go by `n` instead. Card 3, for instance, gets sounds 3 and describer3 and pictures
        // number3 and things3.
        for (int n = 1; n <= 20; ++n) {
            const std::string item = std::to_string(n);
            content.Picture("number" + item);
            content.Picture("things" + item);
            for (const std::string& name : {item, "describer" + item}) {
                sounds += (sounds.size() > 1 ? "," : "") + std::string(R"({"name": ")") + name +
                          R"(", "clip": "word", "volume": 1, "pitch": 1, "loop": false})";
            }
            numbers += (n > 1 ? "," : "") + std::string("\"number") + item + "\"";
            things += (n > 1 ? "," : "") + std::string("\"things") + item + "\"";
        }
        content.File("sounds.json", sounds + "]");
        content.File("clips.json", R"({"LetterSelectAnimation 2": {"tracks": {"scale": [[0, 1], [0.3, 1.1], [0.35, 1]]}}})");
        // The object names here are what the tests look up, so renaming one means changing the
        // lookups too. Stop and Cover start inactive, which lets a test see Stop being switched on
        // by automatic play and Cover being switched on by an input block.
        content.Scene("CountingWithFingers", R"({"objects": [
            {"name": "Sounds", "components": [{"type": "AudioManager", "fields": {"sounds": "sounds.json"}}]},
            {"name": "LetterImage", "position": [600, 400], "size": [320, 320], "picture": "number1",
             "clips": ["LetterSelectAnimation 2"]},
            {"name": "DescriberImage1", "position": [1200, 400], "size": [480, 480], "picture": "things1",
             "clips": ["LetterSelectAnimation 2"]},
            {"name": "Auto", "position": [100, 100], "size": [100, 100], "picture": "number1"},
            {"name": "Stop", "active": false, "position": [100, 100], "size": [100, 100], "picture": "number1"},
            {"name": "Cover", "active": false, "position": [960, 540], "size": [1920, 1080], "picture": "number1"},
            {"name": "UIMngr", "components": [{"type": "UIManager_v2", "fields": {"initiationCover": "Cover"}}]},
            {"name": "Cards", "components": [{"type": "LetterSelect2", "fields": {"ABC": [)" + numbers +
                                           R"(], "describer": [)" + things +
                                           R"(], "autoButton": "Auto", "stopAutoButton": "Stop"}}]}]})");
        app = std::make_unique<TestApp>(content.root(), registry);
        // Google Test's ASSERT macros return from the function and cannot be used in a
        // constructor, so a failed start is recorded with EXPECT.
        EXPECT_TRUE(app->Start("CountingWithFingers"));
    }

    LetterSelect2& cards() { return *app->engine().Find("Cards")->Find<LetterSelect2>(); }
    GameObject& Object(const std::string& name) { return *app->engine().Find(name); }
    // Moves the app's new events into `heard`, all stamped with the engine's present time. It has
    // to run after every frame, or events of several frames would share the last one's time;
    // clearing the app's list at the end keeps an event from being counted twice.
    void Collect()
    {
        for (const auto& event : app->events().events) {
            const double at = app->engine().time();
            if (event.name == "sound") heard.push_back({"sound", event.fields["name"], at});
            if (event.name == "anim") heard.push_back({"anim", event.fields["object"], at});
            if (event.name == "picture") heard.push_back({"picture", event.fields["picture"], at});
            // An input block is recognised by the cover being switched on. Its switching off again
            // is left out, so one block counts once.
            if (event.name == "active" && event.fields["object"] == "Cover" && event.fields["value"] == true) {
                heard.push_back({"block", "", at});
            }
        }
        app->events().events.clear();
    }
    void Run(double seconds)
    {
        // Takes in what happened before the first frame, so that it is stamped with the time it
        // happened and not one frame later.
        Collect();
        // Rounding keeps a quotient such as 29.9999 from losing a frame: 0.5 seconds is 30 frames,
        // and 2 seconds plus kFrame is 121.
        for (long f = 0; f < std::lround(seconds / kFrame); ++f) {
            app->RunFor(kFrame);
            Collect();
        }
    }
    // Runs an action the way a button would, keeping what it did at once.
    template <class F>
    void Do(F action)
    {
        // Collecting on both sides of the action gives its immediate events the current time and
        // makes them visible to Only without running a frame.
        Collect();
        action(cards());
        Collect();
    }
    std::vector<Heard> Only(const std::string& ev) const
    {
        std::vector<Heard> out;
        for (const Heard& h : heard)
            if (h.ev == ev) out.push_back(h);
        return out;
    }
    // `item` has to be the card's number as text, since it is also parsed: letterOrder counts from
    // 0, so card 11 is expected at letterOrder 10. The state and both pictures are checked
    // together because they have to change as one.
    void ExpectCard(const std::string& item)
    {
        EXPECT_EQ(cards().selectedLetter, item);
        EXPECT_EQ(cards().selectedDescription, "describer" + item);
        EXPECT_EQ(cards().letterOrder, std::stoi(item) - 1);
        EXPECT_EQ(Object("LetterImage").picture(), "number" + item) << "the number picture matches the card";
        EXPECT_EQ(Object("DescriberImage1").picture(), "things" + item) << "the counting picture matches the card";
    }
    // Moves to `item` by hand and lets its sounds, its block and the start's sounds pass.
    void Settle(int item)
    {
        cards().SelectLetter(item);
        // The start's own sounds come at 4 and 5.5 seconds, so a first call at time 0 runs on past
        // 6. Later calls are already beyond that, the difference goes negative, and the 4 second
        // block decides the wait.
        Run(std::max(kBlock, 6 - app->engine().time()) + kFrame);
        heard.clear();
    }

    BehaviourRegistry registry;
    TestContent content;
    // Declared after the registry and the content, so it is destroyed before both.
    std::unique_ptr<TestApp> app;
    std::vector<Heard> heard;
};

TEST_F(PictureCardsTest, TheFirstCardIsSpokenAtFourAndDescribedAtFiveAndAHalfWithoutABlock)
{
    // Checked before any frame has run: the first card has to be in place as soon as the screen
    // has started.
    ExpectCard("1");
    Run(6);
    const auto sounds = Only("sound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].what, "1");
    EXPECT_NEAR(sounds[0].at, 4, kFrame + 1e-6);
    EXPECT_EQ(sounds[1].what, "describer1");
    EXPECT_NEAR(sounds[1].at, 5.5, kFrame + 1e-6);
    const auto anims = Only("anim");
    ASSERT_EQ(anims.size(), 2u) << "each sound animates its own picture";
    EXPECT_EQ(anims[0].what, "LetterImage");
    // Exact equality is right here, because events picked up in the same frame get the same stamp.
    // An animation even one frame after its sound would fail.
    EXPECT_EQ(anims[0].at, sounds[0].at);
    EXPECT_EQ(anims[1].what, "DescriberImage1");
    EXPECT_EQ(anims[1].at, sounds[1].at);
    EXPECT_TRUE(Only("block").empty()) << "no input block at the start";
}

TEST_F(PictureCardsTest, StepsWrapAroundTwentyCards)
{
    struct Case {
        int from;
        const char* input;
        const char* shows;
    };
    // Both ends of the table are crossed, 20 to 1 and 1 to 20, while 19 to 20 shows that the wrap
    // does not come a card too early. The steps between 10 and 11 check an ordinary move in each
    // direction.
    const Case cases[] = {
        {10, "Next", "11"}, {20, "Next", "1"}, {1, "Previous", "20"}, {11, "Previous", "10"}, {19, "Next", "20"},
    };
    for (const Case& c : cases) {
        Settle(c.from);
        cards().ChangeLetter(c.input);
        ExpectCard(c.shows);
        // The second sound comes 2 seconds after the change; the extra frame makes sure it falls
        // inside the run.
        Run(2 + kFrame);
        const auto sounds = Only("sound");
        ASSERT_EQ(sounds.size(), 2u) << c.from << " " << c.input;
        EXPECT_EQ(sounds[0].what, c.shows);
        EXPECT_EQ(sounds[1].what, std::string("describer") + c.shows);
        EXPECT_EQ(Only("block").size(), 1u) << "a step by hand blocks input";
        Run(kBlock);
    }
    Settle(20);
    // The two step methods are called directly, with no frame between them. The card therefore has
    // to change at once, and a block still in force must not hold back a step made by code.
    cards().SelectNextLetter();
    ExpectCard("1");
    cards().SelectPreviousLetter();
    ExpectCard("20");
}

TEST_F(PictureCardsTest, PickingTheShownCardBlocksAndSaysItAgainWithoutSettingThePictures)
{
    Settle(12);
    // No frame runs between this reading and the pick, so the delays of 0.5 and 2 seconds are
    // measured from the pick itself.
    const double picked = app->engine().time();
    Do([](LetterSelect2& c) { c.SelectLetter(12); });
    EXPECT_EQ(Only("block").size(), 1u) << "the ChangeFlashcard block";
    Run(2 + kFrame);
    const auto sounds = Only("sound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].what, "12");
    EXPECT_NEAR(sounds[0].at - picked, 0.5, kFrame + 1e-6);
    EXPECT_EQ(sounds[1].what, "describer12");
    EXPECT_NEAR(sounds[1].at - picked, 2, kFrame + 1e-6);
    EXPECT_TRUE(Only("picture").empty()) << "the pictures were set again";
    ExpectCard("12");
}

TEST_F(PictureCardsTest, PickingTheShownCardDuringAutomaticPlayBlocksAndPlayGoesOn)
{
    Settle(12);
    cards().AutoPlay();
    Run(0.5);
    ExpectCard("13");
    // Forgets the automatic step to 13, which set both pictures and would otherwise fail the check
    // that the repeat sets none.
    heard.clear();
    Do([](LetterSelect2& c) { c.SelectLetter(13); });
    EXPECT_EQ(Only("block").size(), 1u) << "the repeat blocks input even in automatic play";
    EXPECT_TRUE(cards().autoPlay);
    // Has to be checked before the next run, in which the step to 14 sets the pictures again.
    EXPECT_TRUE(Only("picture").empty());
    Run(7.5);
    ExpectCard("14");
    EXPECT_EQ(Only("block").size(), 1u) << "the automatic step itself blocks nothing";
}

TEST_F(PictureCardsTest, AutomaticPlayStepsEverySevenAndAHalfSecondsThroughTwentyAndBackToOne)
{
    Run(6);
    heard.clear();
    const double started = app->engine().time();
    cards().AutoPlay();
    EXPECT_FALSE(Object("Auto").activeSelf());
    EXPECT_TRUE(Object("Stop").activeSelf());
    Run(0.5);
    ExpectCard("2");
    // The first step comes half a second after AutoPlay and shows card 2. Eighteen more steps of
    // 7.5 seconds, 135 seconds in all, lead to card 20, and one further step wraps to card 1.
    Run(7.5 * 18);
    ExpectCard("20");
    Run(7.5);
    ExpectCard("1");
    Run(2 + kFrame);
    const auto sounds = Only("sound");
    // Twenty steps with two sounds each. The first card's own sounds were cleared before play
    // began, and the last run reaches just past card 1's description.
    ASSERT_EQ(sounds.size(), 40u);
    for (std::size_t k = 0; k < 20; ++k) {
        const std::string item = std::to_string(k == 19 ? 1 : k + 2);
        // Step `k` falls at 0.5 + 7.5k seconds: card 3 (k = 1) at 8, spoken at 8.5 and described
        // at 10. The tolerance stays at one frame even for the twentieth step, so timers that
        // slipped a frame at each step would fail.
        const double step = 0.5 + 7.5 * static_cast<double>(k);
        EXPECT_EQ(sounds[2 * k].what, item);
        EXPECT_NEAR(sounds[2 * k].at - started, step + 0.5, kFrame + 1e-6) << "card " << item;
        EXPECT_EQ(sounds[2 * k + 1].what, "describer" + item);
        EXPECT_NEAR(sounds[2 * k + 1].at - started, step + 2, kFrame + 1e-6) << "card " << item;
    }
    EXPECT_TRUE(Only("block").empty()) << "no automatic step blocks input";
    cards().StopAutoPlay();
    EXPECT_TRUE(Object("Auto").activeSelf());
    EXPECT_FALSE(Object("Stop").activeSelf());
}

TEST_F(PictureCardsTest, ChangeLetterFiveDuringAutomaticPlayStopsItAndDropsThePendingSounds)
{
    Run(6);
    cards().AutoPlay();
    // Card 2's sounds are due 0.5 and 2 seconds after its step, so this stops 0.3 seconds short of
    // the first.
    Run(0.5 + 0.2);  // card 2 shown, its two sounds still to come
    heard.clear();
    Do([](LetterSelect2& c) { c.ChangeLetter("5"); });
    EXPECT_FALSE(cards().autoPlay);
    EXPECT_TRUE(Object("Auto").activeSelf());
    EXPECT_FALSE(Object("Stop").activeSelf());
    EXPECT_EQ(Only("block").size(), 1u);
    ExpectCard("5");
    // Long enough for both ways of going wrong to show: card 2's sounds would come within 2
    // seconds, and the next automatic step 7.3 seconds after the change.
    Run(10);
    const auto sounds = Only("sound");
    ASSERT_EQ(sounds.size(), 2u) << "card 2's sounds were not dropped, or another step came";
    EXPECT_EQ(sounds[0].what, "5");
    EXPECT_EQ(sounds[1].what, "describer5");
}

TEST_F(PictureCardsTest, InputsOutsideTheTableChangeNoCardButStillEndAutomaticPlay)
{
    Run(6);
    // Inputs must match exactly: the step word is case-sensitive and a trailing space is refused.
    // Each round starts play again and so moves on one card, which means card 6 is showing when
    // the last input comes; reading that input as 5 would change the card and be caught.
    for (const char* input : {"21", "0", "next", "", "5 "}) {
        cards().AutoPlay();
        Run(0.5);
        const std::string shown = cards().selectedLetter;
        heard.clear();
        Do([&](LetterSelect2& c) { c.ChangeLetter(input); });
        EXPECT_FALSE(cards().autoPlay) << '"' << input << '"';
        Run(10);
        EXPECT_EQ(cards().selectedLetter, shown) << '"' << input << '"';
        // The step's sounds were still pending when the input came. Ending play has to drop them
        // even though no new card takes their place.
        EXPECT_TRUE(Only("sound").empty()) << '"' << input << "\": the step's sounds were kept";
        EXPECT_TRUE(Only("block").empty()) << '"' << input << '"';
    }
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// The twenty card buttons, ten at a time in the same ten places: each page's buttons at a
// finger's size (216 design pixels, 12 mm on the widest phone) and a finger's width apart (54,
// 3 mm) from each other and from every other control, and the page shown the one of the card shown.
TEST(PictureCardsScreenTest, TwentyCardButtonsTenAtATimeBigEnoughAndApartAndThePicturesSideBySide)
{
    BehaviourRegistry registry;
    RegisterAllBehaviours(registry);
    // This test runs on the app's real screen file instead of a built one, found through the
    // environment variable or else in `content` under the working directory.
    const char* dir = std::getenv("TT_TEST_CONTENT");
    TestApp app(dir ? dir : "content", registry);
    ASSERT_TRUE(app.Start("CountingWithFingers")) << app.LogText();
    app.RunFor(9);  // past the intro
    Engine& engine = app.engine();
    std::vector<std::pair<std::string, ScreenBox>> fixed;
    for (const char* name : {"HomeButton", "MusicButton", "AutoButton", "PreviousButton", "NextButton", "CardPanel"}) {
        ASSERT_NE(engine.Find(name), nullptr) << name;
        fixed.emplace_back(name, BoxOf(*engine.Find(name)));
    }
    // Shortest distance between two boxes. On an axis where they overlap the gap is 0, so touching
    // or overlapping boxes give 0. Gaps of 30 across and 40 down give 50, which would be too
    // close.
    const auto apart = [](const ScreenBox& a, const ScreenBox& b) {
        const float dx = std::max({0.0f, a.left - b.right, b.left - a.right});
        const float dy = std::max({0.0f, a.top - b.bottom, b.top - a.bottom});
        return std::hypot(dx, dy);
    };
    std::vector<ScreenBox> firstPage;
    for (int page = 0; page < 2; ++page) {
        if (page == 1) {
            // The previous arrow on the first card goes round to the twentieth.
            ASSERT_EQ(app.Do("tap PreviousButton"), "ok");
            // Outlasts the 4 second input block that a step by hand brings.
            app.RunFor(5);
            ASSERT_EQ(engine.Find("CardsMngr")->Find<LetterSelect2>()->letterOrder, 19);
        }
        // Starts afresh from the fixed controls for each page, since the two pages use the same
        // places and must not be measured against each other.
        std::vector<std::pair<std::string, ScreenBox>> shown = fixed;
        for (int n = 1; n <= 20; ++n) {
            const std::string name = "Card" + std::to_string(n);
            GameObject* card = engine.Find(name);
            ASSERT_NE(card, nullptr) << name;
            // Integer division puts cards 1 to 10 on page 0 and 11 to 20 on page 1. Cards of the
            // other page are checked too: they must be inactive.
            const bool onPage = (n - 1) / 10 == page;
            EXPECT_EQ(card->activeInHierarchy(), onPage) << name << " on page " << page + 1;
            if (!onPage) continue;
            const ScreenBox box = BoxOf(*card);
            EXPECT_GE(box.right - box.left, 216) << name << " is too small a target";
            EXPECT_GE(box.bottom - box.top, 216) << name << " is too small a target";
            EXPECT_TRUE(box.left >= 0 && box.right <= 1920 && box.top >= 0 && box.bottom <= 1080) << name << " leaves the screen";
            for (const auto& [other, otherBox] : shown) EXPECT_GE(apart(box, otherBox), 54) << name << " is too close to " << other;
            if (page == 0) firstPage.push_back(box);
            else {
                // The first page stored its boxes in card order, so Card11 is compared with index
                // 0, the box of Card1.
                const ScreenBox& same = firstPage[static_cast<std::size_t>(n - 11)];
                EXPECT_TRUE(box.left == same.left && box.top == same.top) << name << " takes the place of Card" << n - 10;
            }
            // Added only after its own comparisons, so a card is never measured against itself and
            // each pair is measured once.
            shown.emplace_back(name, box);
        }
    }
    const ScreenBox number = BoxOf(*engine.Find("LetterImage"));
    const ScreenBox things = BoxOf(*engine.Find("DescriberImage1"));
    EXPECT_LT(number.right, things.left) << "the number and its picture side by side, apart";
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// Touching the big card on the card screens says what it shows, as the screen's own speak
// control does: no input block, no change of card; and what is said stands out while it sounds.
TEST(BigCardScreensTest, TouchingTheBigCardSpeaksItAndMarksItWhileItSounds)
{
    BehaviourRegistry registry;
    RegisterAllBehaviours(registry);
    const char* dir = std::getenv("TT_TEST_CONTENT");
    struct Case {
        const char* screen;
        const char* touched;
        const char* heard;
        const char* marked;
    };
    // A touched entry is either an object's name or a point on the screen. The point and the frame
    // have to speak the number just as the number picture does, while the counting picture speaks
    // and marks itself.
    const std::vector<Case> cases = {
        {"Counting", "CardFrame", "1", "LetterImage"},
        {"Counting", "LetterImage", "1", "LetterImage"},
        {"CountingWithFingers", "LetterImage", "1", "LetterImage"},
        {"CountingWithFingers", "910,260", "1", "LetterImage"},
        {"CountingWithFingers", "DescriberImage1", "describer1", "DescriberImage1"},
    };
    for (const Case& c : cases) {
        // A new app for each case, so no sound or mark left by one touch can reach the next.
        TestApp app(dir ? dir : "content", registry);
        ASSERT_TRUE(app.Start(c.screen)) << app.LogText();
        // Past the intro and the first card's own words.
        app.RunFor(9);
        // The event list is not cleared here; remembering its length separates what the tap causes
        // from what the start already logged.
        const std::size_t before = app.events().events.size();
        EXPECT_EQ(app.Do(std::string("tap ") + c.touched), "ok");
        std::vector<std::string> heard;
        bool blocked = false;
        for (std::size_t k = before; k < app.events().events.size(); ++k) {
            const auto& e = app.events().events[k];
            if (e.name == "sound") heard.push_back(e.fields["name"]);
            // Either switching the cover on or switching it off counts here, so the touch must
            // leave the cover alone altogether.
            if (e.name == "active" && e.fields["object"] == "InitiationCover") blocked = true;
        }
        // Comparing whole lists means that a second sound, such as the description following the
        // number, fails as surely as a wrong one. No time is run after the tap, so the sound must
        // not wait half a second as it does after a card change.
        EXPECT_EQ(heard, std::vector<std::string>{c.heard}) << c.screen << ", " << c.touched;
        EXPECT_FALSE(blocked) << c.screen << ", " << c.touched << ": no input block";
        GameObject& marked = *app.engine().Find(c.marked);
        EXPECT_TRUE(marked.spokenLook.wanted()) << c.screen << ", " << c.touched << ": " << c.marked << " stands out";
        app.RunFor(4);
        EXPECT_FALSE(marked.spokenLook.wanted()) << c.screen << ", " << c.touched << ": and is back to normal once said";
    }
}

}  // namespace
}  // namespace tt
