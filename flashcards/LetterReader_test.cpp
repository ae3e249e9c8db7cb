// The number reader, driven through the frame loop: the items' own buttons, the read-through and
// its stop rules, the praise of a whole read-through, and the typing board, where there is no
// read button.
#include "app/AllBehaviours.h"
#include "flashcards/LetterReader.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/services/ProgressStore.h"

#include <gtest/gtest.h>

#include <set>

namespace tt {
namespace {

// Open writes the content and starts a fresh app, Tap and Run drive it, and Run files the app's
// events into heard and animated, which the tests compare with the expected speech. Both lists
// outlive Open, so a test that opens more than once clears them itself.
class ReaderTest : public ::testing::Test {
protected:
    ReaderTest() { RegisterAllBehaviours(registry); }

    // The scene's name decides which board is under test: LetterReader compares it with "Type",
    // while the objects are the same either way. A failed ASSERT here leaves only Open, not the
    // test that called it.
    void Open(const std::string& scene, std::uint64_t seed = 1)
    {
        // The old app goes first, before the content it was started from is written again.
        app.reset();
        // Spoken lines, as the content keeps them: the praise waits for them to end.
        content.Clip("voice/word", 0.3);
        content.Clip("voice/praise", 1.2);
        content.Picture("on");
        content.Picture("off");
        content.Picture("chip");
        // Order matters: ReadNext plays by position, so "0" must stand first for position n to
        // hold the word n. "Click" and the praises follow at 21 to 23, out of the read-through's
        // reach.
        std::string sounds = "[";
        for (int n = 0; n <= 20; ++n) {
            sounds += R"({"name": ")" + std::to_string(n) + R"(", "clip": "voice/word", "volume": 1, "pitch": 1, "loop": false},)";
        }
        content.File("sounds.json", sounds + R"({"name": "Click", "clip": "voice/word", "volume": 1, "pitch": 1, "loop": false},
            {"name": "AllDone1", "clip": "voice/praise", "volume": 1, "pitch": 1, "loop": false},
            {"name": "AllDone2", "clip": "voice/praise", "volume": 1, "pitch": 1, "loop": false}])");
        content.File("clips.json", R"({"LetterSelectAnimation 2": {"tracks": {"scale": [[0, 1], [0.2, 1.2], [0.4, 1]]}}})");
        std::string items;
        std::string board;
        // Item0 gets a button but no place in the board list, so numbers[0] is Item1, as
        // ReadNext's counter - 1 expects.
        for (int n = 0; n <= 20; ++n) {
            const std::string name = "Item" + std::to_string(n);
            // Items are 80 wide and 90 apart, from x 60 to x 1860, so no two overlap and a tap
            // reaches one item only.
            items += R"({"name": ")" + name + R"(", "position": [)" + std::to_string(60 + 90 * n) +
                     R"(, 500], "size": [80, 80], "picture": "chip", "clips": ["LetterSelectAnimation 2"],
                     "button": [{"target": "Reader", "action": "LetterReader.Read)" + std::to_string(n) + R"("}]},)";
            if (n > 0) board += std::string(n > 1 ? "," : "") + "\"" + name + "\"";
        }
        // The read button is in the scene on the typing board too, so that a test can show the
        // reader leaves it alone there.
        content.Scene(scene, R"({"objects": [
            {"name": "Sounds", "components": [{"type": "AudioManager", "fields": {"sounds": "sounds.json"}}]},
            )" + items + R"(
            {"name": "ReadButton", "position": [960, 900], "size": [150, 150], "picture": "chip",
             "button": [{"target": "Reader", "action": "LetterReader.ReadAlphabet"}]},
            {"name": "Reader", "components": [{"type": "LetterReader", "fields": {"readOn": "on", "readOff": "off",
             "readNumbersButton": "ReadButton", "numbers": [)" + board + "]}}]}]}");
        app = std::make_unique<TestApp>(content.root(), registry, seed);
        ASSERT_TRUE(app->Start(scene));
        // Half a second passes before a test acts, enough for OnStart to have run. What happens in
        // it stays in the app's event log but is not put into heard.
        app->RunFor(0.5);
    }

    // Needs a successful Open; the reference ends with that app at the next Open.
    LetterReader& reader() { return *app->engine().Find("Reader")->Find<LetterReader>(); }
    std::string ButtonPicture() { return app->engine().Find("ReadButton")->picture(); }
    // Taps an object; returns the time of the frame in which its action ran, the release's.
    double Tap(const std::string& target)
    {
        // Events raised during the tap are not collected here. A test that wants them takes the
        // event count first and hands it to Collect afterwards.
        EXPECT_EQ(app->Do("tap " + target), "ok");
        return app->engine().time();
    }

    // The index is the sound's position in the list, and the time is the engine's when the event
    // was collected, exact to the frame under Run.
    struct Heard {
        std::string name;
        int index;
        double time;
    };
    // Runs frame by frame, keeping what was spoken and which items were animated, with times.
    void Run(double seconds)
    {
        // Seconds are rounded to whole frames: 8.5 becomes 510 frames, 0.09 becomes 5. Stepping
        // one frame at a time gives each event the time of its own frame.
        for (long f = 0; f < std::lround(seconds * 60); ++f) {
            const std::size_t before = app->events().events.size();
            app->RunFor(1.0 / 60);
            Collect(before);
        }
    }
    // Starting at the given event keeps earlier ones from being counted twice.
    void Collect(std::size_t from)
    {
        const auto& events = app->events().events;
        for (std::size_t k = from; k < events.size(); ++k) {
            if (events[k].name == "sound") heard.push_back({events[k].fields["name"], events[k].fields["index"], app->engine().time()});
            if (events[k].name == "anim") animated.push_back(events[k].fields["object"]);
        }
    }
    // The praises heard, in order, with their times.
    std::vector<Heard> Praises() const
    {
        std::vector<Heard> praises;
        for (const Heard& h : heard) {
            if (h.name.starts_with("AllDone")) praises.push_back(h);
        }
        return praises;
    }
    // The read-through's items, as the times after the press at which each was spoken.
    std::vector<double> ReadThrough(double pressed) const
    {
        std::vector<double> times;
        for (const Heard& h : heard) {
            // Position and name must agree, which leaves out "0" and the praises.
            if (h.index >= 1 && h.index <= 20 && h.name == std::to_string(h.index)) times.push_back(h.time - pressed);
        }
        return times;
    }

    // The registry and the content are declared before the app, so they are destroyed after it;
    // the app is built from both.
    BehaviourRegistry registry;
    TestContent content;
    std::unique_ptr<TestApp> app;
    std::vector<Heard> heard;
    std::vector<std::string> animated;
};

TEST_F(ReaderTest, AfterStartTheButtonShowsOffAndNothingIsSpoken)
{
    Open("Numbers");
    // The scene file gives the button "chip", so "off" shows that OnStart swapped the picture.
    EXPECT_EQ(ButtonPicture(), "off");
    EXPECT_FALSE(reader().isReadingNumbers);
    EXPECT_EQ(reader().counter, 1);
    // Asks the app's whole log, because heard holds nothing from the time inside Open.
    EXPECT_TRUE(app->events().Named("sound").empty());
}

TEST_F(ReaderTest, EachItemButtonSpeaksItsNumberAtOnce)
{
    Open("Numbers");
    for (int n = 0; n <= 20; ++n) {
        const std::size_t before = app->events().events.size();
        Tap("Item" + std::to_string(n));
        Collect(before);
        // No Run comes between the tap and this check, so the word has to be spoken within the tap
        // itself, and only once.
        ASSERT_EQ(heard.size(), static_cast<std::size_t>(n + 1));
        EXPECT_EQ(heard.back().name, std::to_string(n));
    }
    EXPECT_EQ(ButtonPicture(), "off") << "no item button starts a read-through";
}

TEST_F(ReaderTest, AReadThroughSpeaksAndAnimatesOneToTwentyEveryTwoSecondsThenShowsOff)
{
    Open("Numbers");
    const double pressed = Tap("ReadButton");
    EXPECT_EQ(ButtonPicture(), "on");
    EXPECT_TRUE(reader().isReadingNumbers);
    Run(0.09);
    EXPECT_TRUE(heard.empty()) << "nothing before 0.1 s";
    // "20" is due at 0.1 + 19 * 2 = 38.1 s and sounds until 38.4 s. Stopping about 0.05 s after it
    // starts catches all twenty items and no praise.
    Run(38.1 - 0.09 + 0.05);
    const std::vector<double> times = ReadThrough(pressed);
    ASSERT_EQ(times.size(), 20u);
    ASSERT_EQ(heard.size(), 20u) << "nothing but the twenty items until \"20\" has ended";
    ASSERT_EQ(animated.size(), 20u);
    for (int k = 0; k < 20; ++k) {
        // The tolerance can be this small because 0.1 s is 6 frames and 2 s is 120, so each item
        // is due on a whole frame.
        EXPECT_NEAR(times[static_cast<std::size_t>(k)], 0.1 + 2 * k, 1e-6) << "item " << k + 1;
        EXPECT_EQ(heard[static_cast<std::size_t>(k)].index, k + 1) << "played by its position in the list";
        EXPECT_EQ(animated[static_cast<std::size_t>(k)], "Item" + std::to_string(k + 1));
    }
    // ReadNext stops the read-through in the same step that speaks "20", so the button is off
    // while the word still sounds.
    EXPECT_EQ(ButtonPicture(), "off") << "after the twentieth item";
    EXPECT_FALSE(reader().isReadingNumbers);
    EXPECT_EQ(reader().counter, 1);
    // Three more periods. The praise falls into this time, so the read-through's items are counted
    // instead of everything heard.
    Run(6);
    EXPECT_EQ(ReadThrough(pressed).size(), 20u) << "no step after the twentieth";
}

TEST_F(ReaderTest, TheNumberBeingReadStandsOutFromItsWordsStartToItsEnd)
{
    Open("Numbers");
    const auto marked = [&] {
        std::vector<std::string> names;
        for (int n = 0; n <= 20; ++n) {
            const std::string name = "Item" + std::to_string(n);
            if (app->engine().Find(name)->spokenLook.wanted()) names.push_back(name);
        }
        return names;
    };
    Tap("ReadButton");
    // Each word lasts 0.3 s; item 1 is read 0.1 s after the press, item 2 at 2.1 s.
    struct Case {
        double after;
        std::vector<std::string> marked;
    };
    const std::vector<Case> cases = {
        {0.08, {}},
        {0.12, {"Item1"}},
        {0.38, {"Item1"}},
        {0.43, {}},
        {2.08, {}},
        {2.12, {"Item2"}},
    };
    double at = 0;
    for (const Case& c : cases) {
        // Rounded to frames, the checks fall on frames 5, 7, 23, 26, 125 and 127. The first word
        // runs from frame 6 to 24 and the second starts at 126, so each check lies on a definite
        // side of a change.
        Run(c.after - at);
        at = c.after;
        EXPECT_EQ(marked(), c.marked) << c.after << " s after the press";
    }
    Run(0.5);
    EXPECT_FLOAT_EQ(app->engine().Find("Item1")->spokenLook.amount(), 0) << "back to normal after its word";
    // The moment of the press was not kept; only the gap between the two times is used.
    const std::vector<double> times = ReadThrough(0);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[1] - times[0], 2, 1e-6) << "the marks leave the read-through's beat as it was";
}

TEST_F(ReaderTest, AWholeReadThroughIsPraisedOnceTwentyHasBeenHeardOut)
{
    Open("Numbers");
    const double pressed = Tap("ReadButton");
    // Two frames short of the end of "20", while the check below allows the praise to be one and a
    // half frames off.
    Run(38.1 + 0.3 - 2.0 / 60);
    EXPECT_TRUE(Praises().empty()) << "praise over \"20\"";
    Run(6);
    ASSERT_EQ(Praises().size(), 1u);
    // Twenty items and one praise, so "20" is at index 19 and the praise comes last.
    ASSERT_EQ(heard.size(), 21u);
    EXPECT_EQ(heard[19].name, "20");
    EXPECT_NEAR(Praises()[0].time - pressed, 38.1 + 0.3, 1.5 / 60) << "as soon as the 0.3 s of \"20\" are over";
}

TEST_F(ReaderTest, NoPraiseForAReadThroughThatDidNotEndByItself)
{
    struct Case {
        std::string target;
        double after;  // seconds after the press
    };
    // At 8.5 s five items have been read, at 37 s nineteen. At 38.2 s the read-through is already
    // over, so there only the clearing of the waiting praise in Read can keep it silent.
    const std::vector<Case> cases = {
        {"ReadButton", 8.5},
        {"Item7", 8.5},
        {"Item20", 37},
        // The child moves on while "20" still sounds: the praise would answer the wrong touch.
        {"Item5", 38.2},
    };
    for (const Case& c : cases) {
        heard.clear();
        Open("Numbers");
        Tap("ReadButton");
        Run(c.after);
        Tap(c.target);
        // Each case runs on to about 45 s, well past the 38.4 s at which an unbroken read-through
        // would be praised.
        Run(45 - c.after);
        EXPECT_TRUE(Praises().empty()) << c.target << " at " << c.after << " s was praised as a whole read-through";
    }
}

TEST_F(ReaderTest, ThePraiseNeverComesTwiceTheSameInARow)
{
    std::set<std::string> firsts;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        heard.clear();
        Open("Numbers", seed);
        for (int round = 0; round < 3; ++round) {
            Tap("ReadButton");
            // Covers the end of "20" at 38.4 s and the 1.2 s of praise after it, so the next round
            // begins in quiet.
            Run(40);
        }
        const std::vector<Heard> praises = Praises();
        ASSERT_EQ(praises.size(), 3u) << "seed " << seed;
        // With two praises, ruling out the last one makes them alternate: a round that begins with
        // 1 goes on with 2, then 1. Only the first is open to chance, hence the several seeds.
        for (std::size_t k = 1; k < praises.size(); ++k) EXPECT_NE(praises[k].name, praises[k - 1].name) << "seed " << seed;
        firsts.insert(praises[0].name);
    }
    EXPECT_EQ(firsts, (std::set<std::string>{"AllDone1", "AllDone2"})) << "the first praise is drawn, not fixed";
}

TEST_F(ReaderTest, StopRulesDuringARead)
{
    struct Case {
        std::string target;  // tapped 8.5 s into a read-through, after its fifth item
        bool stops;
        std::string spoken;  // said at the tap, besides the read-through
    };
    const std::vector<Case> cases = {
        {"ReadButton", true, ""},
        {"Item7", true, "7"},
        {"Item20", true, "20"},
        {"Item1", false, "1"},
        {"Item0", false, "0"},
    };
    for (const Case& c : cases) {
        heard.clear();
        animated.clear();
        Open("Numbers");
        const double pressed = Tap("ReadButton");
        Run(8.5);
        // Items at 0.1, 2.1, 4.1, 6.1 and 8.1 s. The next is due at 10.1 s, so no read-through
        // word mixes with the one said at the tap.
        ASSERT_EQ(ReadThrough(pressed).size(), 5u);
        const std::size_t before = app->events().events.size();
        const std::size_t heardBefore = heard.size();
        Tap(c.target);
        Collect(before);
        if (!c.spoken.empty()) {
            ASSERT_EQ(heard.size(), heardBefore + 1) << c.target;
            EXPECT_EQ(heard.back().name, c.spoken) << c.target;
        }
        EXPECT_EQ(ButtonPicture(), c.stops ? "off" : "on") << c.target;
        EXPECT_EQ(reader().isReadingNumbers, !c.stops) << c.target;
        // Long enough for an undisturbed read-through to finish, so the button must show "off" at
        // the end in every case.
        Run(32);
        // Animations are counted because a tapped item speaks through Read, which plays no clip;
        // words would mix the two.
        EXPECT_EQ(animated.size(), c.stops ? 5u : 20u) << c.target << ": items animated by the read-through";
        EXPECT_EQ(ButtonPicture(), "off") << c.target;
    }
}

TEST_F(ReaderTest, AStoppedReadThroughStartsAgainAtOne)
{
    Open("Numbers");
    Tap("ReadButton");
    Run(8.5);
    Tap("ReadButton");
    // Drops the first five items, so that only the second read-through is judged. Without the
    // counter's reset on stopping it would go on with "6".
    heard.clear();
    const double again = Tap("ReadButton");
    Run(2.2);
    const std::vector<double> times = ReadThrough(again);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].name, "1");
    EXPECT_EQ(heard[1].name, "2");
    EXPECT_NEAR(times[0], 0.1, 1e-6);
}

TEST_F(ReaderTest, OnTheTypingBoardItemsSpeakAndNoReadButtonPictureIsTouched)
{
    Open("Type");
    EXPECT_FALSE(reader().readButtonImage) << "no read button on the typing board";
    EXPECT_EQ(ButtonPicture(), "chip");
    for (int n = 0; n <= 20; ++n) {
        const std::size_t before = app->events().events.size();
        Tap("Item" + std::to_string(n));
        Collect(before);
        EXPECT_EQ(heard.back().name, std::to_string(n));
    }
    // Even a read-through started there leaves the button's picture alone.
    Tap("ReadButton");
    Run(4.2);
    // Any item from 2 up ends a read-through on this board too.
    Tap("Item9");
    Run(1);
    EXPECT_EQ(ButtonPicture(), "chip");
    // Stricter than comparing the picture: a swap that was later undone would still be in the log.
    EXPECT_TRUE(app->events().Named("picture").empty()) << "a picture was set on the typing board";
    // The 24 are the 21 taps and the read-through's words at 0.1, 2.1 and 4.1 s. The word of Item9
    // is spoken inside Tap, where nothing collects it.
    EXPECT_EQ(heard.size(), 21u + 2u + 1u);
    // Nor is one that ran to its end praised there.
    const std::size_t spoken = heard.size();
    Tap("ReadButton");
    // Past 38.4 s, when the other board would have given its praise.
    Run(42);
    EXPECT_EQ(heard.size(), spoken + 20u);
    EXPECT_TRUE(Praises().empty()) << "praise on the typing board";
}

// The reader and the typing board count each number they speak as heard; "0" is no number of the progress.
TEST_F(ReaderTest, EverySpokenNumberCountsAsHeardOnBothBoards)
{
    for (const char* scene : {"Numbers", "Type"}) {
        Open(scene);
        Tap("Item0");
        Tap("Item7");
        Tap("Item7");
        Tap("ReadButton");
        Run(4.2);  // the read-through speaks 1, 2 and 3
        EXPECT_EQ(app->progress().Number(7)[ProgressKind::Heard], 2) << scene;
        EXPECT_EQ(app->progress().Number(2)[ProgressKind::Heard], 1) << scene;
        EXPECT_EQ(app->progress().Number(4)[ProgressKind::Heard], 0) << scene;
        // Two for the taps on 7 and one each for 1, 2 and 3; "4" would be due only at 6.1 s.
        EXPECT_EQ(app->events().Named("progress").size(), 5u) << scene;
    }
}

}  // namespace
}  // namespace tt
