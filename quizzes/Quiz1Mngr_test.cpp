// The number quiz on balloons, driven through the frame loop with a seeded source.
#include "app/AllBehaviours.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/services/ProgressStore.h"
#include "platform/services/Random.h"
#include "quizzes/Quiz1Mngr.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tt {
namespace {

// Builds a small quiz screen from generated content and drives it by taps, by direct calls and by
// running frames. The seed given to Launch fixes the questions, so a failure can be repeated.
class Quiz1Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterAllBehaviours(registry);
        // The sound names all share this one short clip; the tests tell sounds apart by the names
        // in the events.
        content.Clip("word", 0.3);
        std::vector<std::string> names = {"blink", "Quiz1Intro"};
        std::string pictures;
        for (int n = 1; n <= 10; ++n) {
            names.push_back(std::to_string(n));
            names.push_back("FindTheNumber" + std::to_string(n));
            content.Picture("n" + std::to_string(n));
            // Builds the quoted list "n1" to "n10" in order, so that the picture at position 0
            // belongs to number 1. Fill relies on that order.
            pictures += (n > 1 ? "," : "") + std::string("\"n") + std::to_string(n) + "\"";
        }
        // Six praise and four retry sounds, as many as the quiz draws from.
        for (int n = 1; n <= 6; ++n) names.push_back("RightAnswer" + std::to_string(n));
        for (int n = 1; n <= 4; ++n) names.push_back("WrongAnswer" + std::to_string(n));
        std::string sounds = "[";
        for (const std::string& name : names) {
            // The string starts as "[", so a length above 1 means that an entry is already there
            // and a comma is needed.
            sounds += (sounds.size() > 1 ? "," : "") + std::string(R"({"name": ")") + name +
                      R"(", "clip": "word", "volume": 1, "pitch": 1, "loop": false})";
        }
        content.File("sounds.json", sounds + "]");
        // The clips move the frames as offsets: floating and rising change the height, the wrong
        // answer shakes sideways.
        content.File("clips.json", R"({
            "FloatingBaloon1": {"loop": true, "tracks": {"position": [[0, 0, 0], [1, 0, -20], [2, 0, 0]]}},
            "FloatingBaloon2": {"loop": true, "tracks": {"position": [[0, 0, 0], [1, 0, -20], [2, 0, 0]]}},
            "FloatingBaloon3": {"loop": true, "tracks": {"position": [[0, 0, 0], [1, 0, -20], [2, 0, 0]]}},
            "RisingBaloon": {"tracks": {"position": [[0, 0, 0], [1.3, 0, -1300]]}},
            "Baloon_WrongAnswer": {"tracks": {"position": [[0, 0, 0], [0.25, 30, 0], [0.5, 0, 0]]}},
            "LetterSelectAnimation 2": {"tracks": {"scale": [[0, 1], [0.3, 1]]}}})");
        std::string balloons;
        for (int b = 1; b <= 3; ++b) {
            const std::string n = std::to_string(b);
            // The balloons stand at x 560, 960 and 1360; the first value is checked again after a
            // right answer.
            balloons += R"({"name": "Balloon)" + n + R"(", "position": [)" + std::to_string(400 * b + 160) +
                        R"(, 600], "size": [240, 340], "picture": "n1",
                "clips": ["FloatingBaloon)" + n + R"(", "RisingBaloon", "Baloon_WrongAnswer", "LetterSelectAnimation 2"],
                "button": [{"target": "Quiz", "action": "Quiz1Mngr.CheckOption)" + n + R"("}],
                "children": [{"name": "Option)" + n + R"(", "size": [160, 160], "picture": "n1"}]},)";
        }
        // letterOrderInString is 0 here, which counts as the previous question, so number 1 cannot
        // be asked first. The cover belongs to the shell, which shows it to block input.
        content.Scene("Quiz1", R"({"objects": [
            {"name": "Sounds", "components": [{"type": "AudioManager", "fields": {"sounds": "sounds.json"}}]},
            {"name": "Label", "position": [960, 100], "size": [1200, 160], "text": ""},
            )" + balloons + R"(
            {"name": "Cover", "position": [960, 540], "size": [1920, 1080], "picture": "n1"},
            {"name": "UIMngr", "components": [{"type": "UIManager_v2", "fields": {"initiationCover": "Cover"}}]},
            {"name": "Quiz", "components": [{"type": "Quiz1Mngr", "fields": {"letterInQuestion": "Label",
                "option1Image": "Option1", "option2Image": "Option2", "option3Image": "Option3",
                "Frame1": "Balloon1", "Frame2": "Balloon2", "Frame3": "Balloon3",
                "letterImages": [)" + pictures + R"(], "letterOrderInString": 0}}]}]})");
    }

    void Launch(std::uint64_t seed)
    {
        // The old app goes before the new one is made, so that two do not run on the same content.
        app.reset();
        app = std::make_unique<TestApp>(content.root(), registry, seed);
        ASSERT_TRUE(app->Start("Quiz1"));
    }
    // Looks the quiz up on each call, because a new launch or a loaded scene replaces the object.
    // A reference kept across either would dangle.
    Quiz1Mngr& quiz() { return *app->engine().Find("Quiz")->Find<Quiz1Mngr>(); }
    const std::string& Option(int b)
    {
        return b == 1 ? quiz().optionLetter1 : b == 2 ? quiz().optionLetter2 : quiz().optionLetter3;
    }
    // Changes with the next question, so a test that needs the tapped balloon later has to save it
    // before the tap.
    int AnswerBalloon() { return quiz().letterOrderInOptions; }
    // Balloon 2 when the answer is on 1, otherwise balloon 1.
    int WrongBalloon() { return AnswerBalloon() == 1 ? 2 : 1; }
    // The question's invariants, as a child sees them.
    void ExpectSoundQuestion()
    {
        Quiz1Mngr& q = quiz();
        EXPECT_EQ(q.selectedLetter, q.letters[static_cast<std::size_t>(q.letterOrderInString)]);
        EXPECT_EQ(Option(AnswerBalloon()), q.selectedLetter);
        EXPECT_EQ(std::set<std::string>({Option(1), Option(2), Option(3)}).size(), 3u) << "three different balloons";
        for (int b = 1; b <= 3; ++b) {
            // Text and picture are set separately in the quiz, so both are compared.
            EXPECT_EQ(app->engine().Find("Option" + std::to_string(b))->picture(), "n" + Option(b)) << "balloon " << b;
        }
        EXPECT_EQ(app->engine().Find("Label")->text(), "Find the number " + q.selectedLetter);
    }
    // Sounds played from now on, with their times since `from`.
    std::vector<std::pair<std::string, double>> SoundsDuring(double seconds)
    {
        std::vector<std::pair<std::string, double>> out;
        const double from = app->engine().time();
        // Steps one frame at a time, so a sound's time is known to within a frame; hence the
        // tolerance of 1/60 s in the checks. Three seconds are 180 frames.
        for (long f = 0; f < std::lround(seconds * 60); ++f) {
            // Counted again before each frame, so sounds played before the call, such as the one
            // that comes with a tap, are left out.
            const std::size_t before = app->events().Named("sound").size();
            app->RunFor(1.0 / 60);
            const auto sounds = app->events().Named("sound");
            for (std::size_t k = before; k < sounds.size(); ++k) out.emplace_back(sounds[k]["name"], app->engine().time() - from);
        }
        return out;
    }
    // Goes through the balloon's button, as a finger would, so the cover has to be down; any reply
    // other than "ok" is a failure.
    void TapAnswer()
    {
        ASSERT_EQ(app->Do("tap Balloon" + std::to_string(AnswerBalloon())), "ok");
    }

    // Members are destroyed in reverse order, so the app, which uses the registry and the content,
    // goes first.
    BehaviourRegistry registry;
    TestContent content;
    std::unique_ptr<TestApp> app;
};

TEST_F(Quiz1Test, TheFirstQuestionIsSpokenAfterThreeSecondsAndNeverAsksOne)
{
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        Launch(seed);
        EXPECT_NE(quiz().selectedLetter, "1") << "seed " << seed;
        ExpectSoundQuestion();
    }
    // Measures the last launch only, from its start and without running ahead. Other sounds may
    // come before the prompt, so it is searched for by name.
    const auto sounds = SoundsDuring(3.1);
    ASSERT_FALSE(sounds.empty());
    const auto prompt = std::find_if(sounds.begin(), sounds.end(), [](const auto& s) { return s.first.rfind("FindTheNumber", 0) == 0; });
    ASSERT_NE(prompt, sounds.end());
    EXPECT_NEAR(prompt->second, 3, 1.0 / 60 + 1e-6);
}

TEST_F(Quiz1Test, ARightTapSpeaksRisesAndAsksTheNextQuestionAtTwoPointEight)
{
    Launch(7);
    app->RunFor(5.1);  // the intro's cover is down
    const std::string first = quiz().selectedLetter;
    const int balloon = AnswerBalloon();
    // Drops the events of the intro and the first prompt, so that the counts below start with the
    // tap.
    app->events().events.clear();
    TapAnswer();
    // No frame has run since the tap, so the number is spoken by the press itself and not by a
    // delayed step.
    ASSERT_EQ(app->events().Named("sound").size(), 1u);
    EXPECT_EQ(app->events().Named("sound")[0]["name"], first) << "the number is spoken with the tap";
    const auto sounds = SoundsDuring(3);
    // Only the rise and the next prompt fall within the three seconds. The first right answer
    // brings no praise, as the counter only moves from 1 to 2.
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].first, "blink");
    EXPECT_NEAR(sounds[0].second, 1.3, 1.0 / 60 + 1e-6);
    // The quiz has moved on by now, so selectedLetter is already the new number.
    EXPECT_EQ(sounds[1].first, "FindTheNumber" + quiz().selectedLetter) << "the next prompt comes at once";
    EXPECT_NEAR(sounds[1].second, 2.8, 1.0 / 60 + 1e-6);
    EXPECT_NE(quiz().selectedLetter, first) << "never the same number twice in a row";
    const auto anims = app->events().Named("anim");
    const auto rose = std::find_if(anims.begin(), anims.end(), [&](const auto& a) {
        return a["clip"] == "RisingBaloon" && a["object"] == "Balloon" + std::to_string(balloon);
    });
    EXPECT_NE(rose, anims.end());
    EXPECT_EQ(app->engine().Find("Balloon1")->localPosition.x, 560) << "balloons are back in place";
    ExpectSoundQuestion();
}

TEST_F(Quiz1Test, AWrongTapShakesFloatsAgainBlocksAndKeepsTheQuestion)
{
    Launch(3);
    app->RunFor(5.1);
    const std::string asked = quiz().selectedLetter;
    // The three texts joined in balloon order show later whether any option changed or moved.
    const std::string options = Option(1) + Option(2) + Option(3);
    const int wrong = WrongBalloon();
    app->events().events.clear();
    app->Do("tap Balloon" + std::to_string(wrong));
    EXPECT_TRUE(app->engine().Find("Cover")->activeSelf()) << "input is blocked";
    const auto anims = app->events().Named("anim");
    ASSERT_FALSE(anims.empty());
    EXPECT_EQ(anims[0]["clip"], "Baloon_WrongAnswer");
    // Reaches the moment at which the balloon starts to float again; the further second below
    // completes the 1.5 s of the block.
    app->RunFor(0.5);
    EXPECT_EQ(app->events().Named("anim").back()["clip"], "FloatingBaloon" + std::to_string(wrong));
    app->RunFor(1.0);
    EXPECT_FALSE(app->engine().Find("Cover")->activeSelf()) << "the block lasts 1.5 s";
    EXPECT_EQ(quiz().selectedLetter, asked);
    EXPECT_EQ(Option(1) + Option(2) + Option(3), options);
    const auto sounds = app->events().Named("sound");
    // One retry sound and nothing else: a miss neither speaks the number nor repeats the prompt.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["name"].get<std::string>().rfind("WrongAnswer", 0), 0u);
}

TEST_F(Quiz1Test, PraiseFollowsTheSecondFifthAndEighthRightAnswersOnly)
{
    Launch(11);
    app->RunFor(5.1);
    std::vector<int> praised;
    std::string lastPraise;
    // Nine answers take the pattern one step past the third praise, so a praise on the ninth would
    // show as well.
    for (int answer = 1; answer <= 9; ++answer) {
        app->events().events.clear();
        TapAnswer();
        // The right answer's block lasts 5 s, past the next question at 2.8 s.
        const auto sounds = SoundsDuring(5.1);
        for (const auto& [name, at] : sounds) {
            if (name.rfind("RightAnswer", 0) != 0) continue;
            praised.push_back(answer);
            EXPECT_NE(name, lastPraise) << "never the same praise twice in a row";
            lastPraise = name;
        }
    }
    EXPECT_EQ(praised, (std::vector<int>{2, 5, 8}));
}

// Needs a second right answer on balloon 3 and another on balloon 1 or 2, so it tries seeds until
// it has timed both. Balloons 1 and 2 share key 1, because their delay is the same.
TEST_F(Quiz1Test, ThePraiseStepComesLaterForTheThirdBalloon)
{
    std::map<int, double> praiseAt;
    for (std::uint64_t seed = 1; praiseAt.size() < 2 && seed < 200; ++seed) {
        Launch(seed);
        app->RunFor(5.1);
        TapAnswer();
        app->RunFor(5.1);  // the first right answer: the counter moves to 2
        const int balloon = AnswerBalloon();
        // This group is timed already, so the seed is given up before the second tap.
        if (praiseAt.count(balloon == 3 ? 3 : 1)) continue;
        app->events().events.clear();
        TapAnswer();
        // The window holds the latest praise, at 1.8 s, and ends before the next question at 2.8
        // s.
        for (const auto& [name, at] : SoundsDuring(2.5)) {
            if (name.rfind("RightAnswer", 0) == 0) praiseAt[balloon == 3 ? 3 : 1] = at;
        }
    }
    ASSERT_EQ(praiseAt.size(), 2u);
    EXPECT_NEAR(praiseAt[1], 1.3, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(praiseAt[3], 1.8, 1.0 / 60 + 1e-6);
}

TEST_F(Quiz1Test, TheAnswerSitsOnEachBalloonAboutAsOftenAndTheBalloonsDiffer)
{
    Launch(5);
    std::map<int, int> onBalloon;
    for (int question = 0; question < 600; ++question) {
        // Called directly, with no frames in between, so 600 questions need no playing time.
        quiz().PrepareNewQuestion();
        ExpectSoundQuestion();
        ++onBalloon[AnswerBalloon()];
    }
    // Chance alone spreads a count of 200 by about 11.5, so 50 leaves ample room while a balloon
    // that is clearly favoured still fails.
    for (int b = 1; b <= 3; ++b) EXPECT_NEAR(onBalloon[b], 200, 50) << "balloon " << b;
}

TEST(Quiz1DistractorsTest, NeverTheAskedNumberNorTwiceTheSameAndEveryOtherNumberCanCome)
{
    // Goes through all ten asked positions with 400 seeds each. Nine values in each set mean that
    // each of the other positions came up both as first and as second distractor.
    for (int asked = 0; asked < Quiz1Mngr::kItems; ++asked) {
        std::set<int> firsts;
        std::set<int> seconds;
        for (std::uint64_t seed = 1; seed <= 400; ++seed) {
            Random random(seed);
            const auto [first, second] = Quiz1Mngr::DrawDistractors(random, asked);
            ASSERT_NE(first, asked) << "the asked number on a second balloon, seed " << seed;
            ASSERT_NE(second, asked) << "the asked number on a second balloon, seed " << seed;
            ASSERT_NE(first, second) << "two balloons show the same number, seed " << seed;
            firsts.insert(first);
            seconds.insert(second);
        }
        EXPECT_EQ(firsts.size(), 9u) << "asked position " << asked;
        EXPECT_EQ(seconds.size(), 9u) << "asked position " << asked;
    }
}

TEST_F(Quiz1Test, TwoPressesInOneFrameCountOneRightAnswerAndSkipNoQuestion)
{
    // Two fingers land in one frame: the right balloon twice, or the right one and a wrong one.
    for (const bool secondIsRight : {true, false}) {
        Launch(5);
        app->RunFor(5.1);
        app->events().events.clear();
        const std::string asked = quiz().selectedLetter;
        // Calls the action directly, so that both presses arrive before a frame runs and the
        // second is stopped by the quiz itself and not by the cover.
        quiz().CheckOption(AnswerBalloon());
        quiz().CheckOption(secondIsRight ? AnswerBalloon() : WrongBalloon());
        // Past the next question at 2.8 s, so a question asked twice would show up in the counts.
        app->RunFor(3);
        int spoken = 0;
        int retries = 0;
        for (const auto& event : app->events().Named("sound")) {
            if (event["name"] == asked) ++spoken;
            if (event["name"].get<std::string>().rfind("WrongAnswer", 0) == 0) ++retries;
        }
        EXPECT_EQ(spoken, 1) << "the number was spoken " << spoken << " times";
        EXPECT_EQ(retries, 0) << "a retry prompt after a right answer";
        // The label's text changes once, for the single next question; the first question's event
        // was cleared above.
        EXPECT_EQ(app->events().Named("text").size(), 1u) << "questions shown after one right answer";
    }
}

// What the grown-ups' progress page learns from a question: asked once, found after the miss.
TEST_F(Quiz1Test, AMissThenAHitCountsTheNumberFoundAfterAMiss)
{
    Launch(3);
    app->RunFor(5.1);
    const int asked = quiz().letterOrderInString + 1;
    app->events().events.clear();
    TapAnswer();
    // Outlasts the 5 s block after a right answer, so the next tap gets through.
    app->RunFor(6);
    const int next = quiz().letterOrderInString + 1;
    ASSERT_NE(next, asked);
    ASSERT_EQ(app->Do("tap Balloon" + std::to_string(WrongBalloon())), "ok");
    // Outlasts the 1.5 s block after a miss.
    app->RunFor(2);
    TapAnswer();
    app->RunFor(3);
    const NumberProgress first = app->progress().Number(asked);
    EXPECT_EQ(first[ProgressKind::Asked], 1);
    EXPECT_EQ(first[ProgressKind::FirstTry], 1);
    const NumberProgress second = app->progress().Number(next);
    EXPECT_EQ(second[ProgressKind::Asked], 1) << "a miss and a hit are one question";
    EXPECT_EQ(second[ProgressKind::FirstTry], 0);
    EXPECT_EQ(second[ProgressKind::AfterMiss], 1);
    const auto counted = app->events().Named("progress");
    // The first number gives two events, asked and found first time. The second gives asked with
    // its miss and after_miss with its hit, which makes the latter the fourth.
    ASSERT_EQ(counted.size(), 4u);
    EXPECT_EQ(counted[3], (nlohmann::json{{"number", next}, {"kind", "after_miss"}}));
}

// A question missed and then left (home, or another screen) ends with its screen: the next question
// of that number, here or on another screen, is a new one, found on its first try.
TEST_F(Quiz1Test, AQuestionLeftUnansweredEndsWithItsScreen)
{
    // Loading the same screen again has to end the open question just as going to another one
    // does.
    for (const char* next : {"Quiz1", "MainMenu"}) {
        SCOPED_TRACE(next);
        // Written before the launch, so that the scene is there when it is loaded.
        content.Scene("MainMenu", R"({"objects": []})");
        Launch(3);
        app->RunFor(5.1);
        const int asked = quiz().letterOrderInString + 1;
        ASSERT_EQ(app->Do("tap Balloon" + std::to_string(WrongBalloon())), "ok");
        app->RunFor(1);
        app->engine().LoadScene(next);
        app->RunFor(0.5);
        // As the next screen would count the number found at once.
        app->progress().Answered(asked, true);
        const NumberProgress number = app->progress().Number(asked);
        // The question left behind counts as one and the new one as the second.
        EXPECT_EQ(number[ProgressKind::Asked], 2) << "the new question was taken for the one left";
        EXPECT_EQ(number[ProgressKind::FirstTry], 1);
        EXPECT_EQ(number[ProgressKind::AfterMiss], 0) << "the miss on the screen left was counted against the next question";
    }
}

// Every balloon pressed in every frame for half a minute: each question found is counted once.
TEST_F(Quiz1Test, AStormOfTapsCountsEachAnswerOnce)
{
    Launch(9);
    app->RunFor(5.1);
    for (int frame = 0; frame < 30 * 60; ++frame) {
        // Direct calls get past the cover, so the quiz's own check has to hold back the repeats.
        // Balloons pressed before the right one count as misses, and the question is then found
        // after a miss.
        for (int b = 1; b <= 3; ++b) quiz().CheckOption(b);
        app->RunFor(1.0 / 60);
    }
    // Lets the question that follows the last answer appear, with nobody pressing any more.
    app->RunFor(3);
    int found = 0;
    int asked = 0;
    for (int n = 1; n <= 10; ++n) {
        const NumberProgress number = app->progress().Number(n);
        found += number[ProgressKind::FirstTry] + number[ProgressKind::AfterMiss];
        asked += number[ProgressKind::Asked];
    }
    // The events were not cleared, so the first question's text is included. There is one text for
    // the start and one after each answer, hence the minus one below.
    const int questions = static_cast<int>(app->events().Named("text").size());
    // Questions come about 2.8 s apart, so half a minute holds around ten; the bound only makes
    // sure that the storm did reach the quiz.
    EXPECT_GT(found, 5);
    EXPECT_EQ(found, questions - 1) << "one answer counted per question found";
    EXPECT_EQ(asked, found) << "the question still open was never answered";
}

}  // namespace
}  // namespace tt
