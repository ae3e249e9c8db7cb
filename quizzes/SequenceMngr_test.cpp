// The sequence quiz, driven through the frame loop with a seeded source, and its drawing rules.
#include "app/AllBehaviours.h"
#include "platform/engine/Animator.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "quizzes/QuizTestKit.h"
#include "quizzes/SequenceMngr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

namespace tt {
namespace {

using namespace quiztest;

// Builds a small screen in test content and runs the quiz on it, so that taps, clips, sounds and
// delays pass through the engine as in play. A test launches with a seed, waits out the intro
// cover where it needs to tap, then compares the quiz's fields with the pictures, clips and events
// that result. The fixture's helpers read the app afresh on each call, because Launch replaces it.
// Tests named SequenceRanges call the static drawing rules without an app, and the last test uses
// the real screen instead of the fixture's.
class SequenceTest : public ::testing::Test {
protected:
    // Sounds, pictures and clips are written under the names the quiz builds at run time, such as
    // "RightAnswer" plus a number. The scene then ties the objects to the quiz's authored fields.
    void SetUp() override
    {
        RegisterAllBehaviours(registry);
        content.Clip("word", 0.3);
        std::vector<std::string> names = {"SequenceIntro", "blink"};
        std::string pictures;
        // The order matters: picture n1 becomes entry 0 of letterImages and n10 entry 9, matching
        // the quiz's positions.
        for (int n = 1; n <= 10; ++n) {
            names.push_back(std::to_string(n));
            content.Picture("n" + std::to_string(n));
            pictures += std::string("\"n") + std::to_string(n) + "\",";
        }
        // Added after the ten numbers, so it lands at index 10, the entry kQuestionMark selects.
        content.Picture("mark");
        pictures += "\"mark\"";
        for (int n = 1; n <= 6; ++n) names.push_back("RightAnswer" + std::to_string(n));
        for (int n = 1; n <= 4; ++n) names.push_back("WrongAnswer" + std::to_string(n));
        content.File("sounds.json", SoundList(names));
        // The "?" clip turns and grows its slot, so that the reveal has something to undo.
        std::string clips = R"({
            "QuestionMarkAnimation": {"loop": true, "tracks": {"scale": [[0, 1], [0.5, 1.4], [1, 1]],
                                                               "rotation": [[0, 0], [0.5, 20], [1, 0]]}},
            "RisingBaloon": {"tracks": {"position": [[0, 0, 0], [1.3, 0, -1300]]}},
            "Baloon_WrongAnswer": {"tracks": {"position": [[0, 0, 0], [0.25, 30, 0], [0.5, 0, 0]]}},
            "LetterSelectAnimation 2": {"tracks": {"scale": [[0, 1], [0.3, 1]]}})";
        std::string balloons, slots;
        for (int b = 1; b <= 4; ++b) {
            const std::string k = std::to_string(b);
            clips += R"(, "FloatingBaloon)" + k + R"(": {"loop": true, "tracks": {"position": [[0, 0, 0], [1, 0, -20], [2, 0, 0]]}})";
            // Balloon 1 stands at x = 380 * 1 + 10 = 390, the value a later test expects once the
            // balloons are back in place. The button calls the numbered action, so a tap takes the
            // same route as on a real screen.
            balloons += R"({"name": "Balloon)" + k + R"(", "position": [)" + std::to_string(380 * b + 10) +
                        R"(, 750], "size": [240, 340], "picture": "n1",
                "clips": ["FloatingBaloon)" + k + R"(", "RisingBaloon", "Baloon_WrongAnswer", "LetterSelectAnimation 2"],
                "button": [{"target": "Quiz", "action": "SequenceMngr.CheckOption)" + k + R"("}],
                "children": [{"name": "Option)" + k + R"(", "size": [160, 160], "picture": "n1"}]},)";
        }
        for (int s = 1; s <= 3; ++s) {
            slots += R"({"name": "Slot)" + std::to_string(s) + R"(", "position": [)" + std::to_string(400 + 300 * s) +
                     R"(, 250], "size": [220, 220], "picture": "n1", "clips": ["QuestionMarkAnimation"]},)";
        }
        content.File("clips.json", clips + "}");
        content.Scene("Sequence", R"({"objects": [
            {"name": "Sounds", "components": [{"type": "AudioManager", "fields": {"sounds": "sounds.json"}}]},
            )" + slots + balloons + R"(
            {"name": "Cover", "position": [960, 540], "size": [1920, 1080], "picture": "n1"},
            {"name": "UIMngr", "components": [{"type": "UIManager_v2", "fields": {"initiationCover": "Cover"}}]},
            {"name": "Quiz", "components": [{"type": "SequenceMngr", "fields": {
                "Frame1": "Balloon1", "Frame2": "Balloon2", "Frame3": "Balloon3", "Frame4": "Balloon4",
                "showDisplayLetter1": "Slot1", "showDisplayLetter2": "Slot2", "showDisplayLetter3": "Slot3",
                "showOptionLetter1": "Option1", "showOptionLetter2": "Option2", "showOptionLetter3": "Option3",
                "showOptionLetter4": "Option4", "letterImages": [)" + pictures + R"(]}}]}]})");
    }

    // The old app is destroyed before the new one is built. References taken from quiz() or
    // Object() before a launch are dangling after it.
    void Launch(std::uint64_t seed)
    {
        app.reset();
        app = std::make_unique<TestApp>(content.root(), registry, seed);
        ASSERT_TRUE(app->Start("Sequence"));
    }
    // Past the intro's 2.5 s cover.
    void LaunchAndWaitForIntro(std::uint64_t seed)
    {
        Launch(seed);
        app->RunFor(2.6);
    }
    SequenceMngr& quiz() { return *app->engine().Find("Quiz")->Find<SequenceMngr>(); }
    GameObject& Object(const std::string& name) { return *app->engine().Find(name); }
    std::string Option(int b)
    {
        const std::string* letters[] = {&quiz().optionLetter1, &quiz().optionLetter2, &quiz().optionLetter3, &quiz().optionLetter4};
        return *letters[b - 1];
    }
    std::string Display(int s)
    {
        const std::string* letters[] = {&quiz().displayLetter1, &quiz().displayLetter2, &quiz().displayLetter3};
        return *letters[s - 1];
    }
    // Balloon 1 is wrong unless it carries the answer, in which case balloon 2 must be.
    int WrongBalloon() { return quiz().letterOrderInOptions == 1 ? 2 : 1; }
    bool CoverUp() { return Object("Cover").activeSelf(); }
    // Goes through the app's tap command, so a tap that is not accepted fails here. Tests that
    // need to get past the cover call CheckOption directly.
    void Tap(int balloon) { ASSERT_EQ(app->Do("tap Balloon" + std::to_string(balloon)), "ok"); }

    // What a child sees once a run is prepared.
    void ExpectRunShown()
    {
        // Works the run out again from the slot and the missing position alone, in numbers 1 to
        // 10. Slot 2 with position 4 means 5 is missing and the run starts at 5 - (2 - 1) = 4, so
        // the slots should show 4, "?" and 6.
        SequenceMngr& q = quiz();
        const int slot = q.letterOrderInQuestion;
        const int missing = q.letterOrderInString + 1;
        const int first = missing - (slot - 1);
        // An assertion rather than an expectation, since the checks below make no sense for a run
        // that leaves the range.
        ASSERT_TRUE(first >= 1 && first + 2 <= 10) << "the run " << first << ".." << first + 2 << " leaves 1 to 10";
        EXPECT_EQ(q.selectedLetter, std::to_string(missing));
        std::set<std::string> run;
        for (int s = 1; s <= 3; ++s) {
            const std::string number = std::to_string(first + s - 1);
            run.insert(number);
            const std::string picture = Object("Slot" + std::to_string(s)).picture();
            if (s == slot) {
                EXPECT_EQ(Display(s), "?");
                EXPECT_EQ(picture, "mark") << "the missing slot shows the question mark";
                EXPECT_EQ(Object("Slot" + std::to_string(s)).animator()->current(), "QuestionMarkAnimation");
            } else {
                EXPECT_EQ(Display(s), number) << "slot " << s;
                EXPECT_EQ(picture, "n" + number) << "slot " << s;
            }
        }
        EXPECT_EQ(Option(q.letterOrderInOptions), q.selectedLetter);
        std::set<std::string> carried;
        for (int b = 1; b <= 4; ++b) {
            // A set drops duplicates, so four entries at the end prove that the balloons all
            // differ.
            carried.insert(Option(b));
            EXPECT_EQ(Object("Option" + std::to_string(b)).picture(), "n" + Option(b)) << "balloon " << b;
            if (b != q.letterOrderInOptions) {
                EXPECT_FALSE(run.count(Option(b))) << "a distractor repeats the run";
            }
        }
        EXPECT_EQ(carried.size(), 4u) << "four different balloons";
    }

    BehaviourRegistry registry;
    TestContent content;
    std::unique_ptr<TestApp> app;
};

// The lowest missing position gives the run 0, 1, 2 for each slot, which pins the lower edge. The
// upper edge follows from the last values: 7 with two after it, 8 with one, and 9 with none all
// end at position 9.
TEST(SequenceRanges, EachSlotKeepsTheRunWithinOneToTen)
{
    struct Case {
        int slot;
        int first;
        int last;
        std::array<int, 3> runOfFirst;
    };
    const Case cases[] = {{1, 0, 7, {0, 1, 2}}, {2, 1, 8, {0, 1, 2}}, {3, 2, 9, {0, 1, 2}}};
    for (const Case& c : cases) {
        EXPECT_EQ(SequenceMngr::MissingRangeFor(c.slot).first, c.first) << "slot " << c.slot;
        EXPECT_EQ(SequenceMngr::MissingRangeFor(c.slot).last, c.last) << "slot " << c.slot;
        EXPECT_EQ(SequenceMngr::RunPositions(c.slot, c.first), c.runOfFirst) << "slot " << c.slot;
    }
}

// Comparing whole sets tests two things at once: a forbidden position would add an entry, and one
// that can't be reached would leave a gap.
TEST(SequenceRanges, TheMissingNumberMovesByAtLeastTwoAndReachesItsWholeRange)
{
    // previous, slot: every reachable position; 0 is the start value before the first question.
    struct Case {
        int slot;
        int previous;
        std::set<int> reachable;
    };
    // For slot 2 after position 8, the range 1 to 8 loses 7 and 8, leaving 1 to 6. For slot 1
    // after 4, it loses 3, 4 and 5 from the middle of 0 to 7.
    const std::vector<Case> cases = {
        {1, 0, {2, 3, 4, 5, 6, 7}},       // the first question: "3" to "8"
        {2, 0, {2, 3, 4, 5, 6, 7, 8}},    // "3" to "9"
        {3, 0, {2, 3, 4, 5, 6, 7, 8, 9}}, // "3" to "10"
        {1, 4, {0, 1, 2, 6, 7}},
        {2, 8, {1, 2, 3, 4, 5, 6}},
        {3, 9, {2, 3, 4, 5, 6, 7}},
        {3, 2, {4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        // The largest set has eight positions, so 300 seeds give each one ample chance to turn up.
        for (std::uint64_t seed = 1; seed <= 300; ++seed) {
            Random random(seed);
            seen.insert(SequenceMngr::DrawMissingPosition(random, c.slot, c.previous));
        }
        EXPECT_EQ(seen, c.reachable) << "slot " << c.slot << " after position " << c.previous;
    }
}

// Goes through every slot with every missing position it allows, for a hundred seeds, and leaves
// only the answer's balloon to chance.
TEST(SequenceRanges, DistractorsNeverRepeatTheRunOrEachOther)
{
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        Random random(seed);
        for (int slot = 1; slot <= 3; ++slot) {
            const SequenceMngr::MissingRange range = SequenceMngr::MissingRangeFor(slot);
            for (int missing = range.first; missing <= range.last; ++missing) {
                const auto run = SequenceMngr::RunPositions(slot, missing);
                const int answer = random.Range(1, 4);
                const auto dealt = SequenceMngr::DrawBalloons(random, run, missing, answer);
                EXPECT_EQ(dealt[static_cast<std::size_t>(answer - 1)], missing);
                EXPECT_EQ(std::set<int>(dealt.begin(), dealt.end()).size(), 4u);
                for (int b = 1; b <= 4; ++b) {
                    const int position = dealt[static_cast<std::size_t>(b - 1)];
                    EXPECT_TRUE(position >= 0 && position <= 9);
                    if (b != answer) {
                        EXPECT_EQ(std::count(run.begin(), run.end(), position), 0) << "seed " << seed;
                    }
                }
            }
        }
    }
    // With the answer on balloon 2: balloons 1, 3 and 4 in that order, redrawing the run and repeats.
    ScriptedRandom random({4, 5, 0, 6, 0, 3, 9});
    // The draws run as follows: 4 and 5 are in the run, so 0 goes to balloon 1; 6 is in the run
    // and 0 is dealt, so 3 goes to balloon 3; 9 goes to balloon 4.
    EXPECT_EQ(SequenceMngr::DrawBalloons(random, {4, 5, 6}, 5, 2), (std::array<int, 4>{0, 5, 3, 9}));
    // All seven values must be consumed, which shows that the answer's balloon takes no draw of
    // its own.
    EXPECT_TRUE(random.used());
}

// The previous position is 0 at launch, so positions 0 and 1 are ruled out and the numbers 1 and 2
// can't open the quiz. The run is dealt on start, so there is no need to wait for the intro.
TEST_F(SequenceTest, TheFirstMissingNumberLiesBetweenThreeAndTenForItsSlot)
{
    std::map<int, std::set<int>> missingBySlot;
    for (std::uint64_t seed = 1; seed <= 120; ++seed) {
        Launch(seed);
        ExpectRunShown();
        missingBySlot[quiz().letterOrderInQuestion].insert(quiz().letterOrderInString + 1);
    }
    EXPECT_EQ(missingBySlot[1], (std::set<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(missingBySlot[2], (std::set<int>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(missingBySlot[3], (std::set<int>{3, 4, 5, 6, 7, 8, 9, 10}));
}

// Calls PrepareNewQuestion directly to get through thousands of questions without waiting 3 s for
// each. Slot and position are copied first because the call overwrites them.
TEST_F(SequenceTest, EveryRunMovesTheQuestionMarkAndTheMissingNumberAndSpreadsTheAnswer)
{
    for (const std::uint64_t seed : {1u, 2u, 77u}) {
        Launch(seed);
        std::map<int, int> onBalloon;
        std::map<int, std::set<int>> missingBySlot;
        for (int question = 0; question < 2000; ++question) {
            const int slot = quiz().letterOrderInQuestion;
            const int missing = quiz().letterOrderInString;
            quiz().PrepareNewQuestion();
            // The full check of the screen is limited to the first 300 questions of a seed; the
            // rules on movement are checked on all 2000.
            if (question < 300) ExpectRunShown();
            EXPECT_NE(quiz().letterOrderInQuestion, slot) << "the \"?\" stayed in its slot";
            EXPECT_GE(std::abs(quiz().letterOrderInString - missing), 2) << "the missing number moved by one or none";
            ++onBalloon[quiz().letterOrderInOptions];
            missingBySlot[quiz().letterOrderInQuestion].insert(quiz().letterOrderInString + 1);
        }
        // Four equally likely balloons over 2000 questions average 500 each. The standard
        // deviation is about 19, so a margin of 90 passes a fair draw and still catches a clear
        // bias.
        for (int b = 1; b <= 4; ++b) EXPECT_NEAR(onBalloon[b], 500, 90) << "seed " << seed << ", balloon " << b;
        // Unlike at launch, the previous position now varies, so 1 and 2 come within reach and
        // each slot must cover its whole range.
        EXPECT_EQ(missingBySlot[1], (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "with \"?\" first";
        EXPECT_EQ(missingBySlot[2], (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9})) << "with \"?\" in the middle";
        EXPECT_EQ(missingBySlot[3], (std::set<int>{3, 4, 5, 6, 7, 8, 9, 10})) << "with \"?\" last";
    }
}

TEST_F(SequenceTest, TheRevealShowsTheNumberUprightAtSlotOnesFirstSize)
{
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        LaunchAndWaitForIntro(seed);
        app->RunFor(0.4);  // the "?" clip is turned and grown by now
        const int slot = quiz().letterOrderInQuestion;
        GameObject& shown = Object("Slot" + std::to_string(slot));
        // Guards the test itself: if the clip had not moved the slot, the reveal would have
        // nothing to undo and the checks below would prove little.
        ASSERT_NE(shown.pose(), Pose{}) << "the clip should have moved the slot";
        // Whatever else turned or resized the slot meanwhile is undone too.
        shown.rotation = 33;
        shown.size = {90, 400};
        // Shrinking slot 1 now shows that the reveal uses the size recorded at start, not the one
        // slot 1 has at the time of the tap.
        Object("Slot1").size = {10, 10};
        Tap(quiz().letterOrderInOptions);
        EXPECT_EQ(shown.picture(), "n" + quiz().selectedLetter) << "slot " << slot << " still shows \"?\"";
        EXPECT_EQ(shown.rotation, 0) << "slot " << slot << " is tilted";
        EXPECT_EQ(shown.size, (Vec2{220, 220})) << "slot " << slot << " is not at slot 1's first size";
        // The clip loops, so if it were still running it would have turned and grown the slot
        // again by this time.
        app->RunFor(0.5);
        EXPECT_EQ(shown.pose(), Pose{}) << "slot " << slot << ": the \"?\" clip still plays on the number";
    }
}

TEST_F(SequenceTest, ARightTapSpeaksTheNumberRisesAndShowsANewRunAtThreeSeconds)
{
    LaunchAndWaitForIntro(9);
    const std::string missing = quiz().selectedLetter;
    const int balloon = quiz().letterOrderInOptions;
    // Clears what the launch and intro logged, so that the events read below come from the tap.
    app->events().events.clear();
    auto heard = SoundsAfter(*app, "tap Balloon" + std::to_string(balloon), 0);
    EXPECT_TRUE(CoverUp()) << "input is blocked at the tap";
    const auto anims = app->events().Named("anim");
    ASSERT_FALSE(anims.empty());
    EXPECT_EQ(anims.back()["clip"], "LetterSelectAnimation 2");
    EXPECT_EQ(anims.back()["object"], "Balloon" + std::to_string(balloon));
    for (Heard& later : SoundsDuring(*app, 2.9)) heard.push_back(later);
    // The praise counter goes from 1 to 2 here, short of the 3 that triggers speech, which leaves
    // the number and the blink.
    ASSERT_EQ(heard.size(), 2u) << "no praise after the first right answer";
    EXPECT_EQ(heard[0].name, missing) << "the missing number is spoken with the tap";
    EXPECT_EQ(heard[1].name, "blink");
    EXPECT_NEAR(heard[1].at, 1.3, kFrame);
    EXPECT_EQ(quiz().selectedLetter, missing) << "the revealed run stays until 3 s";
    // Brings the time since the tap to 3.1 s, just past the delay for the next question.
    app->RunFor(0.2);
    EXPECT_NE(quiz().selectedLetter, missing) << "a new run at 3 s";
    for (int b = 1; b <= 4; ++b) {
        EXPECT_EQ(Object("Balloon" + std::to_string(b)).animator()->current(), "FloatingBaloon" + std::to_string(b));
    }
    EXPECT_EQ(Object("Balloon1").localPosition.x, 390) << "balloons are back in place";
    ExpectRunShown();
    app->RunFor(1);
    EXPECT_FALSE(CoverUp()) << "the 4 s block is over";
}

// The two waits add up to 1.5 s: the first ends as the balloon floats again, the second as the
// cover lifts.
TEST_F(SequenceTest, AWrongTapShakesFloatsAgainAndKeepsTheQuestion)
{
    LaunchAndWaitForIntro(3);
    const std::string missing = quiz().selectedLetter;
    const int wrong = WrongBalloon();
    app->events().events.clear();
    Tap(wrong);
    EXPECT_TRUE(CoverUp());
    EXPECT_EQ(Object("Balloon" + std::to_string(wrong)).animator()->current(), "Baloon_WrongAnswer");
    app->RunFor(0.5);
    EXPECT_EQ(Object("Balloon" + std::to_string(wrong)).animator()->current(), "FloatingBaloon" + std::to_string(wrong));
    app->RunFor(1.0);
    EXPECT_FALSE(CoverUp()) << "the block lasts 1.5 s";
    const auto sounds = app->events().Named("sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(StartsWith(sounds[0]["name"], "WrongAnswer"));
    // The events were cleared before the tap, so a single redrawn slot or balloon would show up
    // here.
    EXPECT_TRUE(app->events().Named("picture").empty()) << "a wrong tap changed a picture";
    EXPECT_EQ(quiz().selectedLetter, missing);
    ExpectRunShown();
}

// Calls CheckOption directly, since the cover would stop a second tap. The first call queues the
// next question, so both the repeated answer and the wrong balloon must be ignored.
TEST_F(SequenceTest, TwoPressesOfTheAnswerInOneFrameCountOnce)
{
    LaunchAndWaitForIntro(5);
    const int answer = quiz().letterOrderInOptions;
    app->events().events.clear();
    quiz().CheckOption(answer);
    quiz().CheckOption(answer);
    quiz().CheckOption(WrongBalloon());
    ASSERT_EQ(app->events().Named("sound").size(), 1u) << "the number once, no retry prompt";
    app->RunFor(3.1);
    // The counter starts at 1, so a single counted answer leaves it at 2; a second one would have
    // reached 3, praised and reset it to 0.
    EXPECT_EQ(quiz().i, 2) << "the praise counter moved once";
    EXPECT_EQ(app->events().Named("sound").size(), 2u) << "the number and one blink";
}

// Each answer is followed by 4.1 s of play, which outlasts the 4 s cover so that the next tap gets
// through. The expected answers are three apart because the counter restarts from 0 after each
// praise.
TEST_F(SequenceTest, PraiseFollowsTheSecondFifthAndEighthRightAnswersOnly)
{
    LaunchAndWaitForIntro(11);
    std::vector<int> praised;
    std::string lastPraise;
    for (int answer = 1; answer <= 11; ++answer) {
        for (const Heard& heard : SoundsAfter(*app, "tap Balloon" + std::to_string(quiz().letterOrderInOptions), 4.1)) {
            if (!StartsWith(heard.name, "RightAnswer")) continue;
            praised.push_back(answer);
            EXPECT_NEAR(heard.at, 1.8, kFrame) << "answer " << answer;
            EXPECT_NE(heard.name, lastPraise) << "the same praise twice in a row";
            lastPraise = heard.name;
        }
    }
    EXPECT_EQ(praised, (std::vector<int>{2, 5, 8, 11}));
}

// Ten runs on the app's own screen, each answered right at once through its balloon.
TEST(SequenceScreen, TenRightAnswersSpeakTheNumberAndPraiseAtTheirTimes)
{
    BehaviourRegistry registry;
    RegisterAllBehaviours(registry);
    // The environment variable points the test at a content folder; without it, "content" is
    // looked up from the working directory.
    const char* built = std::getenv("TT_TEST_CONTENT");
    TestApp app(built ? built : "content", registry, 21);
    ASSERT_TRUE(app.Start("Sequence")) << app.LogText();
    app.RunFor(2.6);
    std::vector<int> praised;
    for (int answer = 1; answer <= 10; ++answer) {
        const SequenceMngr& quiz = *app.engine().Find("SequenceMngr")->Find<SequenceMngr>();
        const std::string missing = quiz.selectedLetter;
        // The balloon is addressed by the action its button calls, so the test doesn't depend on
        // object names in the real screen. Four seconds cover the praise at 1.8 s and the new run
        // at 3 s.
        const auto heard = SoundsAfter(app, "tap @SequenceMngr.CheckOption" + std::to_string(quiz.letterOrderInOptions), 4);
        ASSERT_GE(heard.size(), 2u) << "answer " << answer;
        EXPECT_EQ(heard[0].name, missing) << "answer " << answer;
        EXPECT_EQ(heard[1].name, "blink") << "answer " << answer;
        EXPECT_NEAR(heard[1].at, 1.3, kFrame) << "answer " << answer;
        // A third sound is taken to be praise and must prove it by name and time; the list after
        // the loop then checks which answers had one.
        if (heard.size() > 2) {
            EXPECT_TRUE(StartsWith(heard[2].name, "RightAnswer")) << heard[2].name;
            EXPECT_NEAR(heard[2].at, 1.8, kFrame) << "answer " << answer << ": praise";
            praised.push_back(answer);
        }
        EXPECT_FALSE(app.engine().Find("InitiationCover")->activeInHierarchy()) << "answer " << answer;
    }
    EXPECT_EQ(praised, (std::vector<int>{2, 5, 8}));
    EXPECT_TRUE(app.events().Named("sound.missing").empty());
}

}  // namespace
}  // namespace tt
