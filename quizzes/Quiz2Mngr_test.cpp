// The picture quiz, driven through the frame loop with a seeded source.
#include "app/AllBehaviours.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "quizzes/QuizTestKit.h"
#include "quizzes/Quiz2Mngr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

namespace tt {
namespace {

using namespace quiztest;

// Checks the picture quiz at three levels: the dealing function alone, the quiz on a small made-up
// screen, and the quiz on the app's own screen. The fixture writes the sounds, pictures and scene
// in SetUp, but a test has to call Launch or LaunchAndWaitForIntro before it touches quiz() or
// app. From there tests either tap through the driver and run frames, or call the quiz's methods
// directly when no time needs to pass. Results are read from the quiz's fields, the objects'
// pictures and the event log, which tests clear just before the step they measure.
class Quiz2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterAllBehaviours(registry);
        content.Clip("word", 0.3);
        std::vector<std::string> names = {"Quiz2Intro"};
        std::string numbers, things;
        for (int n = 1; n <= 10; ++n) {
            // The picture names carry the same number as the quiz's texts, so a test can work out
            // the expected picture from selectedLetter: "3" goes with "things3" and "n3".
            const std::string k = std::to_string(n);
            names.push_back("describer" + k);
            content.Picture("n" + k);
            content.Picture("things" + k);
            // The comma goes before every name but the first, which keeps the JSON list valid:
            // "n1","n2" and so on.
            numbers += (n > 1 ? "," : "") + std::string("\"n") + k + "\"";
            things += (n > 1 ? "," : "") + std::string("\"things") + k + "\"";
        }
        // These three ranges match the quiz's own counts of 6 praises, 5 closing phrases and 4
        // retry prompts; a count raised there needs more names here.
        for (int n = 1; n <= 6; ++n) names.push_back("RightAnswer" + std::to_string(n));
        for (int n = 1; n <= 5; ++n) names.push_back("RightAnswer_NextQuestion" + std::to_string(n));
        for (int n = 1; n <= 4; ++n) names.push_back("WrongAnswer" + std::to_string(n));
        content.File("sounds.json", SoundList(names));
        content.File("clips.json", "{}");
        std::string options;
        for (int o = 1; o <= 4; ++o) {
            const std::string k = std::to_string(o);
            // Puts the cards at x = 390, 770, 1150 and 1530. They are 300 wide and 380 apart, so
            // 80 is left between neighbours and a tap lands on one card. Each entry ends in a
            // comma because more objects follow in the scene.
            options += R"({"name": "Option)" + k + R"(", "position": [)" + std::to_string(380 * o + 10) +
                       R"(, 850], "size": [300, 300], "picture": "n1",
                "button": [{"target": "Quiz", "action": "Quiz2Mngr.CheckOption)" + k + R"("}]},)";
        }
        // The picture lists are in ascending order because the quiz indexes them by position. The
        // authored letterOrderInString of 0 counts as the previous question, which is why the
        // first one can't be "1".
        content.Scene("Quiz2", R"({"objects": [
            {"name": "Sounds", "components": [{"type": "AudioManager", "fields": {"sounds": "sounds.json"}}]},
            {"name": "Question", "position": [960, 350], "size": [900, 500], "picture": "things1"},
            {"name": "Speaker", "position": [1700, 350], "size": [140, 140], "picture": "n1",
                "button": [{"target": "Quiz", "action": "Quiz2Mngr.ReadObject"}]},
            )" + options + R"(
            {"name": "Cover", "position": [960, 540], "size": [1920, 1080], "picture": "n1"},
            {"name": "UIMngr", "components": [{"type": "UIManager_v2", "fields": {"initiationCover": "Cover"}}]},
            {"name": "Quiz", "components": [{"type": "Quiz2Mngr", "fields": {"objectInQuestion": "Question",
                "option1Image": "Option1", "option2Image": "Option2", "option3Image": "Option3", "option4Image": "Option4",
                "letterImages": [)" + numbers + R"(], "objectImages": [)" + things + R"(], "letterOrderInString": 0}}]}]})");
    }

    void Launch(std::uint64_t seed)
    {
        // The old app goes before the new one is built, so two apps never share the content folder
        // and registry. Tests can therefore launch again and again with different seeds.
        app.reset();
        app = std::make_unique<TestApp>(content.root(), registry, seed);
        ASSERT_TRUE(app->Start("Quiz2"));
    }
    // Past the intro's 2 s cover.
    void LaunchAndWaitForIntro(std::uint64_t seed)
    {
        Launch(seed);
        app->RunFor(2.1);
    }
    // Looked up afresh on each call, since Launch replaces the app and a kept reference would
    // dangle.
    Quiz2Mngr& quiz() { return *app->engine().Find("Quiz")->Find<Quiz2Mngr>(); }
    std::string Option(int o) const
    {
        const Quiz2Mngr& q = *app->engine().Find("Quiz")->Find<Quiz2Mngr>();
        const std::string* letters[] = {&q.optionLetter1, &q.optionLetter2, &q.optionLetter3, &q.optionLetter4};
        return *letters[o - 1];
    }
    // Option 1 is wrong unless it holds the answer, and then 2 is. The result holds for the
    // current question only.
    int WrongOption() { return quiz().letterOrderInOptions == 1 ? 2 : 1; }
    bool CoverUp() { return app->engine().Find("Cover")->activeSelf(); }
    // Goes through the driver like a real press, so it needs the cover to be down; tests that
    // press twice in one frame call CheckOption instead.
    void Tap(int option) { ASSERT_EQ(app->Do("tap Option" + std::to_string(option)), "ok"); }

    // What a child sees once a question is prepared.
    void ExpectQuestionShown()
    {
        Quiz2Mngr& q = quiz();
        // Stops here on a bad position, before it is used to work out the expected text and
        // pictures.
        ASSERT_GE(q.letterOrderInString, 0);
        ASSERT_LT(q.letterOrderInString, 10);
        EXPECT_EQ(q.selectedLetter, std::to_string(q.letterOrderInString + 1));
        EXPECT_EQ(app->engine().Find("Question")->picture(), "things" + q.selectedLetter) << "the question picture";
        EXPECT_EQ(Option(q.letterOrderInOptions), q.selectedLetter) << "the answer's option";
        std::set<std::string> shown;
        for (int o = 1; o <= 4; ++o) {
            shown.insert(Option(o));
            EXPECT_EQ(app->engine().Find("Option" + std::to_string(o))->picture(), "n" + Option(o)) << "option " << o;
        }
        // A set drops repeats, so four entries mean no two cards show the same number.
        EXPECT_EQ(shown.size(), 4u) << "four different numbers";
    }

    BehaviourRegistry registry;
    TestContent content;
    // Declared last so that it is destroyed first, before the content and registry it was built
    // from.
    std::unique_ptr<TestApp> app;
};

TEST_F(Quiz2Test, TheFirstQuestionNeverAsksOneAndNoQuestionRepeatsTheLast)
{
    // Many seeds, because a single launch could miss "1" by luck even if the rule were broken.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Launch(seed);
        EXPECT_NE(quiz().selectedLetter, "1") << "seed " << seed << ": the first picture showed one thing";
        ExpectQuestionShown();
    }
    std::set<std::string> asked;
    // Continues in the app left by the last seed and calls the method directly, so no frames or
    // taps are needed. Over 300 questions the ten numbers get 30 turns each on average, enough for
    // all of them to turn up.
    for (int question = 0; question < 300; ++question) {
        const std::string before = quiz().selectedLetter;
        quiz().PrepareNewQuestion();
        ExpectQuestionShown();
        EXPECT_NE(quiz().selectedLetter, before) << "the same picture twice in a row";
        asked.insert(quiz().selectedLetter);
    }
    EXPECT_EQ(asked.size(), 10u) << "later questions can ask every number, \"1\" too";
}

TEST_F(Quiz2Test, TheAnswerSitsOnEachOptionAboutAsOften)
{
    struct Case {
        std::uint64_t seed;
    };
    // An even spread over four options gives 2000 / 4 = 500 each. The standard deviation is about
    // 19, so the margin of 90 is more than four of them, and the fixed seeds make every run give
    // the same counts.
    for (const Case c : {Case{1}, Case{2}, Case{99}}) {
        Launch(c.seed);
        std::map<int, int> onOption;
        for (int question = 0; question < 2000; ++question) {
            quiz().PrepareNewQuestion();
            ++onOption[quiz().letterOrderInOptions];
        }
        for (int o = 1; o <= 4; ++o) EXPECT_NEAR(onOption[o], 500, 90) << "seed " << c.seed << ", option " << o;
    }
}

TEST(Quiz2Distractors, FourDifferentNumbersWithTheAnswerWhereItWasDrawn)
{
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        // One source serves all 40 combinations of a seed, so each deal starts from a different
        // point in its sequence.
        Random random(seed);
        for (int answerOption = 1; answerOption <= 4; ++answerOption) {
            for (int asked = 0; asked < 10; ++asked) {
                const auto dealt = Quiz2Mngr::DrawDistractors(random, asked, answerOption);
                EXPECT_EQ(dealt[static_cast<std::size_t>(answerOption - 1)], asked);
                EXPECT_EQ(std::set<int>(dealt.begin(), dealt.end()).size(), 4u) << "seed " << seed;
                for (int position : dealt) EXPECT_TRUE(position >= 0 && position <= 9) << position;
            }
        }
    }
}

TEST(Quiz2Distractors, TheOtherOptionsAreFilledInAscendingOrderRedrawingRepeats)
{
    struct Case {
        int asked;
        int answerOption;
        std::vector<int> draws;
        std::array<int, 4> dealt;
    };
    // In the last case 9 is asked on option 4: both 9s are rejected, 1 goes to option 1, the
    // second 1 is rejected, then 3 and 0 fill options 2 and 3. The middle case has no repeats and
    // takes exactly three draws.
    const std::vector<Case> cases = {
        // Answer on 3: options 1, 2 and 4 in that order; 2 repeats the asked, 5 the first distractor.
        {2, 3, {2, 5, 5, 2, 7, 7, 9}, {5, 7, 2, 9}},
        {0, 1, {4, 6, 8}, {0, 4, 6, 8}},
        {9, 4, {9, 9, 1, 1, 3, 0}, {1, 3, 0, 9}},
    };
    for (const Case& c : cases) {
        ScriptedRandom random(c.draws);
        EXPECT_EQ(Quiz2Mngr::DrawDistractors(random, c.asked, c.answerOption), c.dealt) << "answer on " << c.answerOption;
        // Draws left over mean a repeat was accepted or a slot was skipped; one draw too many
        // throws in ScriptedRandom. Together they pin the exact number of draws.
        EXPECT_TRUE(random.used()) << "answer on " << c.answerOption << ": a repeat was not drawn again";
    }
}

TEST_F(Quiz2Test, ARightTapDescribesThePicturePraisesAndAsksAgainAtThePartsTimes)
{
    LaunchAndWaitForIntro(4);
    Tap(quiz().letterOrderInOptions);  // the first right answer: no closing phrase yet
    // Runs past both the next question at 4.5 s and the end of the 5 s block, so that the second
    // tap is accepted.
    app->RunFor(5);
    // Copied now, because the quiz overwrites both the text and the picture while the sounds are
    // being collected.
    const std::string asked = quiz().selectedLetter;
    const std::string question = app->engine().Find("Question")->picture();
    app->events().events.clear();
    // Zero seconds returns just the sounds made by the tap itself, so the cover can be checked
    // before any frame runs. The 5.1 s below start at that same moment, so their times also count
    // from the tap.
    auto heard = SoundsAfter(*app, "tap Option" + std::to_string(quiz().letterOrderInOptions), 0);
    EXPECT_TRUE(CoverUp()) << "input is blocked at the tap";
    for (Heard& later : SoundsDuring(*app, 5.1)) heard.push_back(later);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].name, "describer" + asked) << "the picture is described with the tap";
    EXPECT_LE(heard[0].at, kFrame);
    // Closing phrases start with "RightAnswer" as well, so the underscore has to be ruled out to
    // know this is praise.
    EXPECT_TRUE(StartsWith(heard[1].name, "RightAnswer") && !StartsWith(heard[1].name, "RightAnswer_")) << heard[1].name;
    EXPECT_NEAR(heard[1].at, 2.5, kFrame) << "praise";
    EXPECT_TRUE(StartsWith(heard[2].name, "RightAnswer_NextQuestion")) << "the second right answer closes";
    EXPECT_NEAR(heard[2].at, 3.8, kFrame) << "closing phrase";
    const auto pictures = app->events().Named("picture");
    ASSERT_FALSE(pictures.empty());
    // PrepareNewQuestion sets the question picture before it fills the cards. A card in first
    // place would mean that order had changed or that the tap itself had altered a card.
    EXPECT_EQ(pictures.front()["object"], "Question") << "the next question is the first picture change";
    EXPECT_NE(app->engine().Find("Question")->picture(), question);
    EXPECT_FALSE(CoverUp()) << "the 5 s block is over";
    ExpectQuestionShown();
}

TEST_F(Quiz2Test, TheNextQuestionComesFourPointFiveSecondsAfterTheTap)
{
    LaunchAndWaitForIntro(8);
    const std::string question = app->engine().Find("Question")->picture();
    Tap(quiz().letterOrderInOptions);
    // Stops two frames short of the delay, at about 4.467 s. The second run brings the total to
    // 4.501 s, so the change is pinned to that narrow gap.
    app->RunFor(4.5 - 2.0 / 60);
    EXPECT_EQ(app->engine().Find("Question")->picture(), question) << "just before 4.5 s";
    app->RunFor(2.0 / 60 + 0.001);
    EXPECT_NE(app->engine().Find("Question")->picture(), question) << "just after 4.5 s";
    EXPECT_TRUE(CoverUp()) << "the new question still waits for the 5 s block";
}

TEST_F(Quiz2Test, AWrongTapChangesNoPictureAndSpeaksNoDescription)
{
    LaunchAndWaitForIntro(3);
    const std::string asked = quiz().selectedLetter;
    std::string lastRetry;
    // Eight tries with four prompts force prompts to be reused, which puts the rule against
    // immediate repeats to work.
    for (int attempt = 0; attempt < 8; ++attempt) {
        app->events().events.clear();
        Tap(WrongOption());
        EXPECT_TRUE(CoverUp()) << "input is blocked";
        // Looks at 1.4 s and again at 1.6 s, on either side of the 1.5 s block. The second look
        // also leaves the cover down for the next round's tap.
        app->RunFor(1.4);
        EXPECT_TRUE(CoverUp()) << "the block lasts 1.5 s";
        app->RunFor(0.2);
        EXPECT_FALSE(CoverUp()) << "the block lasts 1.5 s";
        EXPECT_TRUE(app->events().Named("picture").empty()) << "a wrong tap changed a picture";
        const auto sounds = app->events().Named("sound");
        // The log is cleared in each round, so this counts one tap's sounds; a description would
        // make it two.
        ASSERT_EQ(sounds.size(), 1u) << "one retry prompt, no description";
        const std::string retry = sounds[0]["name"];
        EXPECT_TRUE(StartsWith(retry, "WrongAnswer")) << retry;
        EXPECT_NE(retry, lastRetry) << "the same retry prompt twice in a row";
        lastRetry = retry;
    }
    EXPECT_EQ(quiz().selectedLetter, asked);
    // Still the value OnStart gave it, so wrong taps don't bring the closing phrase nearer.
    EXPECT_EQ(quiz().i, 1) << "wrong taps count nothing";
}

TEST_F(Quiz2Test, TwoPressesOfTheAnswerInOneFrameCountOnce)
{
    LaunchAndWaitForIntro(5);
    const int answer = quiz().letterOrderInOptions;
    app->events().events.clear();
    // Called directly, with no frame in between, because the cover raised by the first press would
    // stop a second tap. The first call queues the next question; the other two find it pending
    // and return, the wrong option included.
    quiz().CheckOption(answer);
    quiz().CheckOption(answer);
    quiz().CheckOption(WrongOption());
    const auto sounds = app->events().Named("sound");
    ASSERT_EQ(sounds.size(), 1u) << "one description, no retry prompt";
    EXPECT_TRUE(StartsWith(sounds[0]["name"], "describer"));
    EXPECT_EQ(quiz().i, 2);
    // Counts everything queued in the app, so the intro's wait has to be over first. A second
    // accepted press would add its own steps and raise the number.
    EXPECT_EQ(app->engine().scheduler().PendingCount(), 4u)
        << "one next question, one praise, one closing step and the shell's one lift";
}

TEST_F(Quiz2Test, TheSpeakerDescribesTheQuestionPicture)
{
    LaunchAndWaitForIntro(6);
    app->events().events.clear();
    // Asking to hear the picture again is not an answer: exactly one description is heard, with no
    // praise or retry prompt.
    ASSERT_EQ(app->Do("tap Speaker"), "ok");
    const auto sounds = app->events().Named("sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["name"], "describer" + quiz().selectedLetter);
}

// Ten questions on the app's own screen, each answered right at once through its option card.
TEST(Quiz2Screen, TenRightAnswersAreDescribedPraisedAndClosedAtTheirTimes)
{
    BehaviourRegistry registry;
    RegisterAllBehaviours(registry);
    // The variable names the content folder to test; when it is unset, "content" under the working
    // directory is used.
    const char* built = std::getenv("TT_TEST_CONTENT");
    TestApp app(built ? built : "content", registry, 21);
    ASSERT_TRUE(app.Start("Quiz2")) << app.LogText();
    app.RunFor(2.1);
    std::string lastPraise, lastClosing;
    std::vector<int> closed;
    for (int answer = 1; answer <= 10; ++answer) {
        const Quiz2Mngr& quiz = *app.engine().Find("PictureQuizMngr")->Find<Quiz2Mngr>();
        // A copy, since the quiz moves to its next question 4.5 s into the run below and the field
        // then holds another number.
        const std::string asked = quiz.selectedLetter;
        // Finds the card by its button action rather than by an object name. The 5 s take in the
        // praise, any closing phrase, the next question and the end of the block, so each round
        // starts ready for a tap.
        const auto heard = SoundsAfter(app, "tap @Quiz2Mngr.CheckOption" + std::to_string(quiz.letterOrderInOptions), 5);
        ASSERT_GE(heard.size(), 2u) << "answer " << answer;
        EXPECT_EQ(heard[0].name, "describer" + asked) << "answer " << answer;
        EXPECT_TRUE(StartsWith(heard[1].name, "RightAnswer") && !StartsWith(heard[1].name, "RightAnswer_"));
        EXPECT_NEAR(heard[1].at, 2.5, kFrame) << "answer " << answer << ": praise";
        EXPECT_NE(heard[1].name, lastPraise) << "answer " << answer << ": the same praise twice in a row";
        lastPraise = heard[1].name;
        // Most answers bring two sounds; a third can only be the closing phrase, and the answer's
        // number is kept for the check after the loop.
        if (heard.size() > 2) {
            ASSERT_EQ(heard.size(), 3u);
            EXPECT_TRUE(StartsWith(heard[2].name, "RightAnswer_NextQuestion")) << heard[2].name;
            EXPECT_NEAR(heard[2].at, 3.8, kFrame) << "answer " << answer << ": closing phrase";
            EXPECT_NE(heard[2].name, lastClosing) << "answer " << answer << ": the same closing phrase twice in a row";
            lastClosing = heard[2].name;
            closed.push_back(answer);
        }
        // With the cover still up, the next round's tap would not reach its card.
        EXPECT_FALSE(app.engine().Find("InitiationCover")->activeInHierarchy()) << "answer " << answer;
    }
    // The count starts at 1 and closes at 3, so answer 2 is first. It restarts from 0, so three
    // more are needed each time: 5, then 8. The next would be 11, beyond the ten asked.
    EXPECT_EQ(closed, (std::vector<int>{2, 5, 8}));
    EXPECT_TRUE(app.events().Named("sound.missing").empty());
}

}  // namespace
}  // namespace tt
