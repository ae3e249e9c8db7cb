// The number cards, driven through the frame loop on a small screen of their own.
#include "app/AllBehaviours.h"
#include "flashcards/LetterSelect1.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/services/ProgressStore.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// Builds a one-screen content folder with the cards, a sound table and the shell, then starts it.
// The cases call the component's methods directly and let time pass with Run.
class CardsTest : public ::testing::Test {
protected:
    CardsTest()
    {
        RegisterAllBehaviours(registry);
        // One short clip serves all ten sounds; the cases tell them apart by the sound's name, "1"
        // to "10".
        content.Clip("word", 0.4);
        std::string sounds = "[";
        std::string pictures;
        for (int n = 1; n <= 10; ++n) {
            content.Picture("card" + std::to_string(n));
            // The comma goes before each entry except the first, which keeps the JSON array valid.
            sounds += (n > 1 ? "," : "") + std::string(R"({"name": ")") + std::to_string(n) +
                      R"(", "clip": "word", "volume": 1, "pitch": 1, "loop": false})";
            pictures += (n > 1 ? "," : "") + std::string("\"card") + std::to_string(n) + "\"";
        }
        content.File("sounds.json", sounds + "]");
        // Stop and Cover start inactive, so a case can see automatic play swap the buttons and the
        // shell raise its cover.
        content.Scene("Counting", R"({"objects": [
            {"name": "Sounds", "components": [{"type": "AudioManager", "fields": {"sounds": "sounds.json"}}]},
            {"name": "LetterImage", "position": [960, 400], "size": [320, 320], "picture": "card1"},
            {"name": "Auto", "position": [100, 100], "size": [100, 100], "picture": "card1"},
            {"name": "Stop", "active": false, "position": [100, 100], "size": [100, 100], "picture": "card1"},
            {"name": "Cover", "active": false, "position": [960, 540], "size": [1920, 1080], "picture": "card1"},
            {"name": "UIMngr", "components": [{"type": "UIManager_v2", "fields": {"initiationCover": "Cover"}}]},
            {"name": "Cards", "components": [{"type": "LetterSelect1", "fields": {"ABC": [)" + pictures +
                                           R"(], "autoButton": "Auto", "stopAutoButton": "Stop"}}]}]})");
        app = std::make_unique<TestApp>(content.root(), registry);
        EXPECT_TRUE(app->Start("Counting"));
        // The shell's intro cover is not part of these cases.
        app->RunFor(3);
        // Cases begin at 3 s with an empty log, so what the start itself did is not counted.
        app->events().events.clear();
    }

    LetterSelect1& cards() { return *app->engine().Find("Cards")->Find<LetterSelect1>(); }
    // Spoken words with the time they were spoken.
    std::vector<std::pair<std::string, double>> spoken;
    void Run(double seconds)
    {
        // Goes frame by frame so each sound gets the time of its own frame. Seconds are rounded to
        // whole frames: 0.49 s is 29.4, so 29 frames, and 0.02 s is 1.2, so 1 frame.
        for (long f = 0; f < std::lround(seconds * 60); ++f) {
            const std::size_t before = app->events().Named("sound").size();
            app->RunFor(1.0 / 60);
            const auto sounds = app->events().Named("sound");
            // The log keeps growing, so only entries past the earlier count are new in this frame.
            for (std::size_t k = before; k < sounds.size(); ++k) spoken.emplace_back(sounds[k]["name"], app->engine().time());
        }
    }
    // Counts "active" events for whichever object they name, not just the cover.
    int Blocks() { return static_cast<int>(app->events().Named("active").size()); }
    void ExpectCard(const std::string& item)
    {
        EXPECT_EQ(cards().selectedLetter, item);
        // The item is the card's number as text, so "10" expects position 9.
        EXPECT_EQ(cards().letterOrder, std::stoi(item) - 1);
        EXPECT_EQ(app->engine().Find("LetterImage")->picture(), "card" + item) << "the picture matches the card";
    }

    BehaviourRegistry registry;
    TestContent content;
    std::unique_ptr<TestApp> app;
};

TEST_F(CardsTest, TheFirstCardIsSpokenThreeAndAHalfSecondsInWithoutABlock)
{
    ExpectCard("1");
    // 29 frames on from 3 s is about 3.483 s, just short of the word. The next run adds the one
    // frame that reaches 3.5 s.
    Run(0.49);
    EXPECT_TRUE(spoken.empty());
    Run(0.02);
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0].first, "1");
    EXPECT_NEAR(spoken[0].second, 3.5, 1e-6);
    EXPECT_EQ(Blocks(), 0) << "no input block at the start";
}

TEST_F(CardsTest, StepsWrapAroundBothWays)
{
    cards().SelectPreviousLetter();
    ExpectCard("10");
    cards().SelectNextLetter();
    ExpectCard("1");
    // Jumps straight to the last card, so the wrap is also checked after a pick and not only after
    // a step.
    cards().SelectLetter(10);
    cards().SelectNextLetter();
    ExpectCard("1");
}

TEST_F(CardsTest, PickingTheShownCardBlocksAndSpeaksItAgain)
{
    // Lets the start's word at 3.5 s go by, so that only the two picks are counted.
    Run(1);
    spoken.clear();
    cards().SelectLetter(3);
    Run(1.5);
    cards().SelectLetter(3);
    EXPECT_TRUE(app->engine().Find("Cover")->activeSelf()) << "the ChangeLetters block";
    // The first pick's word came during the 1.5 s run. These 30 frames just reach the second one,
    // due 0.5 s after its pick.
    Run(0.5);
    ASSERT_EQ(spoken.size(), 2u);
    EXPECT_EQ(spoken[1].first, "3");
}

TEST_F(CardsTest, AChangeWithinTheFirstSecondsIsSpokenTwice)
{
    // Made at 3 s, the change queues its word for 3.5 s, the moment the start's word is due as
    // well. Both calls read the card when they fire, so both say "4".
    cards().ChangeLetter("4");
    Run(1);
    ASSERT_EQ(spoken.size(), 2u);
    EXPECT_EQ(spoken[0].first, "4");
    EXPECT_EQ(spoken[1].first, "4") << "the start's word speaks the card current by then";
}

TEST_F(CardsTest, AutomaticPlayStepsEveryFourSecondsWithoutBlocksAndWraps)
{
    Run(1);
    spoken.clear();
    const double started = app->engine().time();
    cards().AutoPlay();
    EXPECT_FALSE(app->engine().Find("Auto")->activeSelf());
    EXPECT_TRUE(app->engine().Find("Stop")->activeSelf());
    Run(0.5);
    ExpectCard("2");
    // Nine more steps after card 2: eight reach card 10 and the ninth wraps to card 1. Its word
    // comes half a second later, at 37 s, which is 1 + 4 * 9.
    Run(4 * 9);
    ExpectCard("1");
    Run(0.5);
    ASSERT_EQ(spoken.size(), 10u);
    for (std::size_t k = 0; k < spoken.size(); ++k) {
        // Each step at 0.5 s + 4k, each word half a second after its card.
        EXPECT_NEAR(spoken[k].second - started, 1.0 + 4.0 * static_cast<double>(k), 1e-6) << k;
    }
    EXPECT_FALSE(app->engine().Find("Cover")->activeSelf()) << "no automatic step blocks input";
}

TEST_F(CardsTest, ChangeLetterEndsAutomaticPlayAndDropsItsPendingWord)
{
    cards().AutoPlay();
    Run(0.5 + 0.2);  // card 2 shown, its word due 0.3 s from now
    // Also discards the start's word, which fell within the 0.7 s just run.
    spoken.clear();
    cards().ChangeLetter("7");
    EXPECT_FALSE(cards().autoPlay);
    EXPECT_TRUE(app->engine().Find("Auto")->activeSelf());
    EXPECT_TRUE(app->engine().Find("Cover")->activeSelf());
    ExpectCard("7");
    // Longer than the 4 s between steps, so a step that was still scheduled would show up here.
    Run(5);
    ASSERT_EQ(spoken.size(), 1u) << "the automatic step's word was dropped, and no step follows";
    EXPECT_EQ(spoken[0].first, "7");
}

TEST_F(CardsTest, UnknownInputsChangeNothingButStillEndAutomaticPlay)
{
    // "11" lies past the last card; "next" and "Next " differ from the accepted word by case and
    // by a trailing space, so the match has to be exact.
    for (const char* input : {"11", "next", "", "Next "}) {
        cards().AutoPlay();
        Run(0.5);
        // Taken after the automatic step at 0.5 s, since that step does move the card.
        const std::string shown = cards().selectedLetter;
        cards().ChangeLetter(input);
        EXPECT_FALSE(cards().autoPlay) << input;
        EXPECT_EQ(cards().selectedLetter, shown) << input;
    }
}

TEST_F(CardsTest, AStopRightAfterAnAutomaticStepStillSpeaksThatStep)
{
    cards().AutoPlay();
    Run(0.5 + 0.2);
    spoken.clear();
    cards().StopAutoPlay();
    // Covers the queued word, due 0.3 s from now, and the time of the next step, 3.8 s from now,
    // which must not come.
    Run(5);
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0].first, "2");
}

TEST_F(CardsTest, EachSpokenCardCountsAsHeard)
{
    Run(1);  // the first card is spoken
    cards().ChangeLetter("Next");
    Run(1);
    cards().ChangeLetter("2");  // the card shown: spoken again
    Run(1);
    cards().ChangeLetter("Previous");
    Run(1);
    // The words spoken are 1, 2, 2, 1: four progress events, two for each card. Card 3 at zero
    // shows that the number recorded is not one too high.
    EXPECT_EQ(app->progress().Number(1)[ProgressKind::Heard], 2);
    EXPECT_EQ(app->progress().Number(2)[ProgressKind::Heard], 2);
    EXPECT_EQ(app->progress().Number(3)[ProgressKind::Heard], 0);
    EXPECT_EQ(app->events().Named("progress").size(), 4u);
}

}  // namespace
}  // namespace tt
