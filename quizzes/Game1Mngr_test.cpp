// The balloon game, driven through the frame loop with a seeded source.
#include "app/AllBehaviours.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/ScreenBox.h"
#include "platform/headless/TestApp.h"
#include "quizzes/Game1Mngr.h"
#include "quizzes/QuizTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

namespace tt {
namespace {

using quiztest::ScriptedRandom;

// A deal is right when its ten positions, once sorted, read 0 to 9: a position dealt twice leaves
// another out, so one comparison catches both mistakes.
TEST(BalloonDealTest, EveryDealPutsEachNumberOnExactlyOneBalloon)
{
    // One generator runs on through all 5000 games, so later games are dealt from wherever the
    // earlier ones left it, as in a long session. The fixed seed makes a failing game number come
    // up again on the next run.
    Random random(1);
    for (int game = 0; game < 5000; ++game) {
        std::array<int, 10> positions = Game1Mngr::DealBalloonPositions(random);
        std::sort(positions.begin(), positions.end());
        std::array<int, 10> all{};
        std::iota(all.begin(), all.end(), 0);
        ASSERT_EQ(positions, all) << "game " << game << " showed a number twice or left one out";
    }
}

// The source is scripted, so the test fixes the exact order in which draws are used: one per
// balloon, in balloon order, with a draw thrown away whenever its position is already taken.
TEST(BalloonDealTest, EachArrangementComesFromItsOwnDrawsAndTakenPositionsAreDrawnAgain)
{
    struct Case {
        std::vector<int> draws;
        std::array<int, 10> dealt;
    };
    // In the third case balloon 1 takes 4, balloon 2 throws away 4 and 4 and takes 0, and balloon
    // 3 throws away 4 and 0 and takes 9. That makes 14 draws for ten balloons, 4 of them
    // discarded.
    const std::vector<Case> cases = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        // Balloon 2 lands on balloon 1's position twice before it takes its own.
        {{4, 4, 4, 0, 4, 0, 9, 1, 2, 3, 5, 6, 7, 8}, {4, 0, 9, 1, 2, 3, 5, 6, 7, 8}},
        // The last balloon draws until it finds the one position left.
        {{3, 1, 4, 9, 5, 2, 6, 8, 7, 3, 1, 4, 0}, {3, 1, 4, 9, 5, 2, 6, 8, 7, 0}},
    };
    for (const Case& c : cases) {
        ScriptedRandom random(c.draws);
        EXPECT_EQ(Game1Mngr::DealBalloonPositions(random), c.dealt);
        // Equal positions alone would not show a deal that stopped reading the script early, so
        // the script must also be used up.
        EXPECT_TRUE(random.used()) << "every scripted draw is taken, no more";
    }
}

// Checks fairness in two ways: how often each balloon carries each number, and how often each pair
// of balloons carries 1 and 2. The second catches a deal whose single counts are even but whose
// numbers move together.
TEST(BalloonDealTest, OverManySeedsEveryBalloonCarriesEveryNumberEquallyOften)
{
    constexpr int kGames = 40000;
    std::array<std::array<int, 10>, 10> counts{};
    // Where 1 and 2 go together: 90 ordered pairs of balloons.
    std::map<std::pair<int, int>, int> oneAndTwo;
    for (std::uint64_t seed = 1; seed <= kGames; ++seed) {
        // A fresh generator for each seed, so this measures the first deal after a launch, not a
        // long run of deals from one seed.
        Random random(seed);
        const std::array<int, 10> positions = Game1Mngr::DealBalloonPositions(random);
        // Position 0 holds the number 1 and position 1 the number 2. Should a deal lack either,
        // the -1 stays and adds a pair of its own, which breaks the count of 90 below.
        int one = -1;
        int two = -1;
        for (int balloon = 0; balloon < 10; ++balloon) {
            ++counts[static_cast<std::size_t>(balloon)][static_cast<std::size_t>(positions[static_cast<std::size_t>(balloon)])];
            if (positions[static_cast<std::size_t>(balloon)] == 0) one = balloon;
            if (positions[static_cast<std::size_t>(balloon)] == 1) two = balloon;
        }
        ++oneAndTwo[{one, two}];
    }
    // Expected 4000 per cell; a fair deal stays well within 10 %.
    for (int balloon = 0; balloon < 10; ++balloon) {
        for (int number = 0; number < 10; ++number) {
            const int seen = counts[static_cast<std::size_t>(balloon)][static_cast<std::size_t>(number)];
            // The tolerance is 400 around 4000. The spread expected from chance is about 60 (the
            // root of 40000 x 0.1 x 0.9), so a fair deal has ample room.
            EXPECT_NEAR(seen, kGames / 10, kGames / 100) << "balloon " << balloon + 1 << " carried " << number + 1;
        }
    }
    // Ten balloons for the 1 and nine left for the 2 give 90 ordered pairs. This is a fatal check
    // because the loop below visits just the pairs that occurred and would pass over a missing
    // one.
    ASSERT_EQ(oneAndTwo.size(), 90u) << "1 and 2 can sit on any two different balloons";
    for (const auto& [pair, seen] : oneAndTwo) {
        // About 444 games are expected per pair, give or take 133. The share is wider than the 10
        // % above because each pair is seen far less often.
        EXPECT_NEAR(seen, kGames / 90.0, kGames / 90.0 * 0.3) << "1 on " << pair.first + 1 << ", 2 on " << pair.second + 1;
    }
}

// The step of simulated time, in seconds. Run turns its durations into whole steps of this size,
// so a moment can be pinned down no closer than one frame.
constexpr double kFrame = 1.0 / 60;
constexpr double kIntro = 3;
constexpr double kShortBlock = 1.5;

// Columns 190 apart for balloons 180 wide: balloon 1 is centred on 110 and balloon 10 on 1820, so
// together they span 20 to 1910 of the 1920 wide screen.
int StartX(int balloon) { return 110 + 190 * (balloon - 1); }

// A copy of one emitted event. The copy is needed because Tap and Run empty the app's own list
// before each step.
struct Seen {
    std::string ev;
    nlohmann::json fields;
    double at;  // seconds since the run began
};

// Runs the game on a small screen written by SetUp instead of the real content, so positions and
// clip lengths are known exactly. Launch starts it, Tap and Run move it on, and both add what
// happened to `seen`, which the tests then query. Tests clear `seen` when they want to judge just
// what follows.
class Game1Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterAllBehaviours(registry);
        content.Clip("word", 0.3);
        std::vector<std::string> names = {"blink", "Game1Intro"};
        std::string pictures;
        for (int n = 1; n <= 10; ++n) {
            names.push_back(std::to_string(n));
            content.Picture("n" + std::to_string(n));
            // Builds the quoted, comma-separated list for numberImages, with no comma before the
            // first. Picture n1 must come first, since the list is indexed in counting order.
            pictures += (n > 1 ? "," : "") + std::string("\"n") + std::to_string(n) + "\"";
        }
        for (int n = 1; n <= 5; ++n) names.push_back("RightAnswer_NextQuestion" + std::to_string(n));
        for (int n = 1; n <= 4; ++n) names.push_back("WrongAnswer" + std::to_string(n));
        content.File("sounds.json", quiztest::SoundList(names));
        // The sway ends where it began, so the loop has no jump, and it moves only up and down,
        // which keeps each balloon in its column.
        const std::string sway = R"({"loop": true, "tracks": {"position": [[0, 0, 0], [1, 0, -20], [2, 0, 0]]}})";
        // The four floating clips share one track and differ in name alone, so a test can tell
        // from the event which one was chosen. Baloon_WrongAnswer lasts 0.5 s, the moment at which
        // the tests expect floating to start again.
        content.File("clips.json", R"({
            "FloatingBaloon1": )" + sway + R"(, "FloatingBaloon2": )" + sway + R"(,
            "FloatingBaloon3": )" + sway + R"(, "FloatingBaloon4": )" + sway + R"(,
            "RisingBaloon": {"tracks": {"position": [[0, 0, 0], [1.3, 0, -1300]], "opacity": [[0, 1], [1.3, 0]]}},
            "Baloon_WrongAnswer": {"tracks": {"position": [[0, 0, 0], [0.25, 30, 0], [0.5, 0, 0]]}},
            "LetterSelectAnimation 2": {"tracks": {"scale": [[0, 1], [0.3, 1]]}},
            "AlbhabetSongButtonAnimation": {"loop": true, "tracks": {"scale": [[0, 1], [0.4, 1.2], [0.8, 1]]}},
            "RightBird": {"tracks": {"position": [[0, 0, 0], [2, -600, 0]]}},
            "LeftBird": {"tracks": {"position": [[0, 0, 0], [2, 600, 0]]}}})");
        std::string balloons;
        std::string fields;
        for (int b = 1; b <= 10; ++b) {
            const std::string n = std::to_string(b);
            // Each balloon in a column of its own, so that one rising away never passes over another.
            const int x = StartX(b);
            const int y = b % 2 ? 400 : 800;
            // Each balloon's button passes its own number to CheckOption on the Game object. All
            // the number pictures start as n1, so ten different pictures can only come from the
            // game's deal. The trailing comma is valid because more objects follow in the scene.
            balloons += R"({"name": "Balloon)" + n + R"(", "position": [)" + std::to_string(x) + "," + std::to_string(y) +
                        R"(], "size": [180, 260], "picture": "n1",
                "clips": ["FloatingBaloon1", "FloatingBaloon2", "FloatingBaloon3", "FloatingBaloon4", "RisingBaloon",
                          "Baloon_WrongAnswer", "LetterSelectAnimation 2"],
                "button": [{"target": "Game", "action": "Game1Mngr.CheckOption)" + n + R"("}],
                "children": [{"name": "Number)" + n + R"(", "size": [120, 120], "picture": "n1",
                              "clips": ["AlbhabetSongButtonAnimation"]}]},)";
            fields += R"("Frame)" + n + R"(": "Balloon)" + n + R"(", "baloon)" + n + R"(NumberObject": "Number)" + n + R"(",)";
        }
        // The cover spans the whole 1920x1080 screen and is handed to UIManager_v2 as its
        // initiationCover. Whether it is active is how the tests see that input is blocked.
        content.Scene("Game1", R"({"objects": [
            {"name": "Sounds", "components": [{"type": "AudioManager", "fields": {"sounds": "sounds.json"}}]},
            )" + balloons + R"(
            {"name": "RightBird", "position": [1800, 100], "size": [100, 100], "picture": "n1", "clips": ["RightBird"]},
            {"name": "LeftBird", "position": [120, 100], "size": [100, 100], "picture": "n1", "clips": ["LeftBird"]},
            {"name": "Cover", "position": [960, 540], "size": [1920, 1080], "picture": "n1"},
            {"name": "UIMngr", "components": [{"type": "UIManager_v2", "fields": {"initiationCover": "Cover"}}]},
            {"name": "Game", "components": [{"type": "Game1Mngr", "fields": {)" + fields + R"(
                "rightBird": "RightBird", "leftBird": "LeftBird", "numberImages": [)" + pictures + R"(]}}]}]})");
    }

    // Leaves the events of the start in the app's list, uncollected. A test about the start must
    // call Collect before Run, because Run empties that list first.
    void Launch(std::uint64_t seed)
    {
        // The old app goes before the new one is built; a plain assignment would have both alive
        // for a while.
        app.reset();
        app = std::make_unique<TestApp>(content.root(), registry, seed);
        seen.clear();
        ASSERT_TRUE(app->Start("Game1"));
    }
    // Launched, past the intro's cover, with nothing recorded yet.
    void LaunchAndWait(std::uint64_t seed)
    {
        Launch(seed);
        // A tenth of a second of slack past the intro, so the cover is down and the first tap can
        // reach a balloon.
        Run(kIntro + 0.1);
        app->events().events.clear();
        seen.clear();
    }
    // Needs a launched app. The reference is good until the next Launch, which destroys the engine
    // it points into.
    Game1Mngr& game() { return *app->engine().Find("Game")->Find<Game1Mngr>(); }
    GameObject& Object(const std::string& name) { return *app->engine().Find(name); }
    bool CoverUp() { return Object("Cover").activeSelf(); }

    // The balloon that a child sees carrying `number`, by its picture.
    int BalloonWith(int number)
    {
        // Reads the picture on screen, not the game's own fields, so a deal that is stored rightly
        // but drawn wrongly still fails. The answer holds for the current deal alone and must be
        // asked for again after a new game.
        for (int b = 1; b <= 10; ++b) {
            if (Object("Number" + std::to_string(b)).picture() == "n" + std::to_string(number)) return b;
        }
        // The failure is recorded and balloon 1 returned, so the test goes on with a balloon that
        // exists.
        ADD_FAILURE() << "no balloon shows " << number;
        return 1;
    }
    void Tap(int balloon)
    {
        // Without this the events of the last frame run, already collected once, would be added to
        // `seen` a second time.
        app->events().events.clear();
        ASSERT_EQ(app->Do("tap Balloon" + std::to_string(balloon)), "ok");
        Collect();
    }
    // Runs frame by frame, keeping every event with its time.
    void Run(double seconds)
    {
        // Rounded, since 1.5 divided by 1/60 may come out a hair under 90 and lose a frame if cut
        // off. A duration of 0.5 less one frame gives 29 steps.
        for (long f = 0; f < std::lround(seconds / kFrame); ++f) {
            app->events().events.clear();
            app->RunFor(kFrame);
            Collect();
        }
    }
    void Collect()
    {
        // The time is the engine's at collection, so an event carries the end of its frame. Checks
        // on times therefore allow one frame either way.
        for (const auto& event : app->events().events) seen.push_back({event.name, event.fields, app->engine().time()});
    }
    std::vector<Seen> All(const std::string& ev) const
    {
        std::vector<Seen> out;
        for (const Seen& s : seen)
            if (s.ev == ev) out.push_back(s);
        return out;
    }
    std::vector<std::string> Sounds() const
    {
        std::vector<std::string> out;
        for (const Seen& s : All("sound")) out.push_back(s.fields["name"]);
        return out;
    }
    // True if the clip was started on the object at any point since `seen` was last cleared, so
    // clear it first when an earlier start would also match.
    bool Played(const std::string& object, const std::string& clip) const
    {
        for (const Seen& s : All("anim"))
            if (s.fields["object"] == object && s.fields["clip"] == clip) return true;
        return false;
    }
    // Pops the ten balloons in counting order, each once the previous block has lifted.
    void PlayWholeGame()
    {
        for (int k = 1; k <= 10; ++k) {
            Tap(BalloonWith(k));
            // The first nine pops wait out the 1.5 s block. After the tenth, 6.1 s takes it just
            // past the new game at 6 s, so the next deal is already on screen when this returns.
            Run(k < 10 ? kShortBlock : 6.1);
        }
    }

    // `app` is declared after `registry` and `content`, so it is destroyed before the two things
    // it was built from.
    BehaviourRegistry registry;
    TestContent content;
    std::unique_ptr<TestApp> app;
    std::vector<Seen> seen;
};

TEST_F(Game1Test, EachGameShowsOneToTenOnceWithTheHintOnOneOnly)
{
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Launch(seed);
        // No frame has run since the launch: the deal and the hint must both be there as soon as
        // the screen has started.
        Collect();
        std::set<int> carried;
        std::set<std::string> shown;
        for (int b = 1; b <= 10; ++b) shown.insert(Object("Number" + std::to_string(b)).picture());
        for (int n = 1; n <= 10; ++n) carried.insert(game().numbers[static_cast<std::size_t>(n - 1)]);
        EXPECT_EQ(shown.size(), 10u) << "seed " << seed << ": a number shown twice";
        EXPECT_EQ(carried, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(game().killOrder, 1);
        const auto hints = All("anim");
        // Counts the hint over all objects, so a second pulsing number fails even when the right
        // one pulses too.
        int pulses = 0;
        for (const Seen& s : hints) pulses += s.fields["clip"] == "AlbhabetSongButtonAnimation";
        EXPECT_EQ(pulses, 1) << "seed " << seed;
        EXPECT_TRUE(Played("Number" + std::to_string(BalloonWith(1)), "AlbhabetSongButtonAnimation")) << "seed " << seed;
    }
}

TEST_F(Game1Test, TheTenBalloonsShareFourFloatingClipsInTheirOrder)
{
    Launch(5);
    Collect();
    // Indexed from 0, so balloon 5 reads entry 4 and floats on FloatingBaloon3. The order has no
    // simple pattern and is written out in full.
    const int clipOf[] = {1, 2, 3, 4, 3, 2, 1, 2, 3, 1};
    for (int b = 1; b <= 10; ++b) {
        EXPECT_TRUE(Played("Balloon" + std::to_string(b), "FloatingBaloon" + std::to_string(clipOf[b - 1]))) << "balloon " << b;
    }
}

TEST_F(Game1Test, ARightTapSpeaksTheNumberStopsTheHintAndRisesASecondLater)
{
    LaunchAndWait(3);
    const int one = BalloonWith(1);
    Tap(one);
    // The whole list is compared, so a praise or "blink" heard already at the tap would fail here.
    EXPECT_EQ(Sounds(), std::vector<std::string>{"1"});
    EXPECT_TRUE(Played("Balloon" + std::to_string(one), "LetterSelectAnimation 2"));
    ASSERT_FALSE(All("anim.stop").empty()) << "the hint goes on pulsing";
    EXPECT_EQ(All("anim.stop")[0].fields["clip"], "AlbhabetSongButtonAnimation");
    const GameObject& number = Object("Number" + std::to_string(one));
    EXPECT_EQ(number.scale.x, 1);
    // The hint swells to 1.2, so stopping it partway could leave the number enlarged. An empty
    // pose shows that nothing of the animation is left.
    EXPECT_EQ(number.pose(), Pose{}) << "the hinted number is left at its own size";
    EXPECT_EQ(game().killOrder, 2);
    EXPECT_TRUE(CoverUp()) << "the Right_Short block";
    const double tapped = app->engine().time();
    Run(kShortBlock + kFrame);
    EXPECT_FALSE(CoverUp()) << "the block lasts 1.5 s";
    const auto rose = All("sound");
    // `seen` was not cleared after the tap: entry 0 is the spoken number and entry 1 the "blink"
    // of the balloon rising.
    ASSERT_EQ(rose.size(), 2u);
    EXPECT_EQ(rose[1].fields["name"], "blink");
    EXPECT_NEAR(rose[1].at - tapped, 1, kFrame + 1e-6);
    EXPECT_TRUE(Played("Balloon" + std::to_string(one), "RisingBaloon"));
}

// Each case pops `popFirst` balloons rightly, then taps a wrong one. The count must stay at
// popFirst + 1: with 2 popped, 3 is next, and tapping 5 leaves it at 3.
TEST_F(Game1Test, WrongTapsShakeFloatAgainAndLeaveTheCountWhereItWas)
{
    struct Case {
        const char* situation;
        int popFirst;  // right taps before the wrong one
        int wrongNumber;
    };
    const Case cases[] = {
        {"2 while 1 still floats", 0, 2},
        {"10 while 1 still floats", 0, 10},
        {"5 when 3 is next", 2, 5},
    };
    for (const Case& c : cases) {
        LaunchAndWait(11);
        for (int k = 1; k <= c.popFirst; ++k) {
            Tap(BalloonWith(k));
            Run(kShortBlock);
        }
        // Drops the number sounds of the right taps, so that the single sound checked below
        // belongs to the wrong one.
        seen.clear();
        const int balloon = BalloonWith(c.wrongNumber);
        const std::string name = "Balloon" + std::to_string(balloon);
        Tap(balloon);
        EXPECT_TRUE(Played(name, "Baloon_WrongAnswer")) << c.situation;
        EXPECT_EQ(game().killOrder, c.popFirst + 1) << c.situation;
        ASSERT_EQ(Sounds().size(), 1u) << c.situation;
        // Which of the four wrong sounds comes is random, so only the start of the name is
        // compared.
        EXPECT_EQ(Sounds()[0].rfind("WrongAnswer", 0), 0u) << c.situation << ": heard " << Sounds()[0];
        EXPECT_TRUE(CoverUp()) << c.situation;
        const int clipOf[] = {1, 2, 3, 4, 3, 2, 1, 2, 3, 1};
        const std::string floating = "FloatingBaloon" + std::to_string(clipOf[balloon - 1]);
        // 29 frames, one short of 0.5 s; the next Run adds the 30th. The two checks together pin
        // the restart to a single frame.
        Run(0.5 - kFrame);
        EXPECT_FALSE(Played(name, floating)) << c.situation << ": floats again too soon";
        Run(kFrame);
        EXPECT_TRUE(Played(name, floating)) << c.situation << ": floats again after 0.5 s";
        // 60 more frames make 90 since the tap, which is 1.5 s.
        Run(1);
        EXPECT_FALSE(CoverUp()) << c.situation << ": the Wrong block lasts 1.5 s";
    }
}

TEST_F(Game1Test, PressesInTheSameFrameAsAPopCountOnce)
{
    LaunchAndWait(6);
    const int one = BalloonWith(1);
    app->events().events.clear();
    // CheckOption is called directly with no frame between the calls, as several fingers landing
    // at once would do. The first call takes 1; the other two must be ignored without a sound,
    // even the one on 2, which is by then the next number.
    game().CheckOption(one);
    game().CheckOption(one);
    game().CheckOption(BalloonWith(2));
    Collect();
    EXPECT_EQ(Sounds(), std::vector<std::string>{"1"}) << "no wrong sound, and 2 not taken with the same touch";
    EXPECT_EQ(game().killOrder, 2);
}

TEST_F(Game1Test, APoppedBalloonTappedAgainIsWrongAndStaysAway)
{
    LaunchAndWait(4);
    const int one = BalloonWith(1);
    Tap(one);
    Run(kShortBlock);
    seen.clear();
    // The count has moved on to 2, so the balloon carrying 1 is now a wrong answer. The second run
    // afterwards goes past the 0.5 s at which a wrongly tapped balloon would float again.
    Tap(one);
    Run(1);
    ASSERT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(Sounds()[0].rfind("WrongAnswer", 0), 0u);
    EXPECT_EQ(game().killOrder, 2);
    EXPECT_TRUE(All("anim").empty()) << "the popped balloon came back into the sky";
}

TEST_F(Game1Test, TheKthRightTapSpeaksKAndTheTenthEndsTheGameWithRightAndANewGameSixSecondsLater)
{
    LaunchAndWait(8);
    for (int k = 1; k <= 9; ++k) {
        seen.clear();
        Tap(BalloonWith(k));
        EXPECT_EQ(Sounds(), std::vector<std::string>{std::to_string(k)}) << "right tap " << k;
        Run(kShortBlock);
    }
    seen.clear();
    Tap(BalloonWith(10));
    EXPECT_EQ(Sounds().front(), "10");
    // One past the last number, so no balloon can match until the new game sets the count back to
    // 1.
    EXPECT_EQ(game().killOrder, 11);
    const double tapped = app->engine().time();
    Run(4 - kFrame);
    EXPECT_TRUE(CoverUp()) << "the Right block lasts 4 s, not 1.5";
    Run(2 * kFrame);
    EXPECT_FALSE(CoverUp());
    // Between the end and the next game every tap is wrong.
    Tap(BalloonWith(4));
    EXPECT_EQ(Sounds().back().rfind("WrongAnswer", 0), 0u);
    EXPECT_EQ(game().killOrder, 11);
    // The time left is worked out from the engine's clock, so whatever the extra tap took is
    // counted. It stops one frame short of 6 s, and the next Run crosses it.
    Run(6 - (app->engine().time() - tapped) - kFrame);
    EXPECT_EQ(game().killOrder, 11) << "the new game came before 6 s";
    Run(kFrame);
    EXPECT_EQ(game().killOrder, 1) << "no new game at 6 s";
    const auto praise = std::find_if(seen.begin(), seen.end(), [](const Seen& s) {
        return s.ev == "sound" && s.fields["name"].get<std::string>().rfind("RightAnswer_NextQuestion", 0) == 0;
    });
    ASSERT_NE(praise, seen.end());
    // The praise follows the tenth tap by 1.5 s, leaving the spoken "10" time to finish.
    EXPECT_NEAR(praise->at - tapped, 1.5, kFrame + 1e-6);
    for (int b = 1; b <= 10; ++b) {
        const GameObject& balloon = Object("Balloon" + std::to_string(b));
        // The same places that SetUp wrote: columns from StartX, odd balloons at 400 and even ones
        // at 800. The rising clip carried them 1300 away.
        EXPECT_EQ(balloon.localPosition.x, StartX(b)) << "balloon " << b << " is back in its place";
        EXPECT_EQ(balloon.localPosition.y, b % 2 ? 400 : 800) << "balloon " << b << " is back in its place";
    }
    // `seen` was last cleared before the tenth tap, long after the old hint began, so a pulse
    // found here belongs to the new game.
    EXPECT_TRUE(Played("Number" + std::to_string(BalloonWith(1)), "AlbhabetSongButtonAnimation")) << "the new 1 pulses";
}

TEST_F(Game1Test, BirdsTakeTurnsFromTheRightAndNoSoundComesTwiceInARow)
{
    LaunchAndWait(21);
    std::vector<std::string> birds;
    std::vector<std::string> praise;
    std::vector<std::string> wrong;
    for (int gameNumber = 1; gameNumber <= 3; ++gameNumber) {
        // Two wrong taps on every game, each after the block has lifted.
        for (int w = 0; w < 2; ++w) {
            // At the start of a game 1 is next, so 10 is wrong both times. Three games give the 6
            // wrong sounds expected below.
            Tap(BalloonWith(10));
            Run(kShortBlock);
        }
        PlayWholeGame();
    }
    // `seen` is kept across all three games, so a sound repeated from the end of one game to the
    // start of the next is caught too.
    for (const Seen& s : seen) {
        if (s.ev == "anim" && (s.fields["clip"] == "RightBird" || s.fields["clip"] == "LeftBird")) {
            birds.push_back(s.fields["object"].get<std::string>() + " " + s.fields["clip"].get<std::string>());
        }
        if (s.ev != "sound") continue;
        const std::string name = s.fields["name"];
        if (name.rfind("RightAnswer_NextQuestion", 0) == 0) praise.push_back(name);
        if (name.rfind("WrongAnswer", 0) == 0) wrong.push_back(name);
    }
    EXPECT_EQ(birds, (std::vector<std::string>{"RightBird RightBird", "LeftBird LeftBird", "RightBird RightBird"}));
    ASSERT_EQ(praise.size(), 3u);
    ASSERT_EQ(wrong.size(), 6u);
    for (std::size_t k = 1; k < praise.size(); ++k) EXPECT_NE(praise[k], praise[k - 1]) << "praise " << k;
    for (std::size_t k = 1; k < wrong.size(); ++k) EXPECT_NE(wrong[k], wrong[k - 1]) << "wrong sound " << k;
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// Checks the layout of the real screen file, not the fixture's: size, screen edges, and distance
// from other balloons and from the controls, all with the sway allowed for.
TEST(Game1ScreenTest, TenBigBalloonsFillTheSkyApartFromEachOtherAndTheControls)
{
    BehaviourRegistry registry;
    RegisterAllBehaviours(registry);
    // The content folder comes from the environment, or else is "content" under the working
    // directory.
    const char* dir = std::getenv("TT_TEST_CONTENT");
    TestApp app(dir ? dir : "content", registry);
    ASSERT_TRUE(app.Start("Game1")) << app.LogText();
    Engine& engine = app.engine();
    // The highest a floating balloon sways above its place.
    constexpr float kSway = 45;
    std::vector<ScreenBox> balloons;
    for (int b = 1; b <= 10; ++b) {
        GameObject* balloon = engine.Find("Balloon" + std::to_string(b));
        ASSERT_NE(balloon, nullptr) << b;
        const ScreenBox box = BoxOf(*balloon, kSway);
        EXPECT_GE(box.right - box.left, 160) << "balloon " << b << " is too small a target";
        // The box was made taller by the sway, which is taken off again here so that the balloon
        // itself is measured.
        EXPECT_GE(box.bottom - box.top - kSway, 160) << "balloon " << b << " is too small a target";
        EXPECT_TRUE(box.left >= 0 && box.right <= 1920 && box.top >= 0 && box.bottom <= 1080) << "balloon " << b << " leaves the screen";
        // Compares with the balloons already placed, and this one is added only after its checks,
        // so each of the 45 pairs is looked at once and none with itself.
        for (std::size_t other = 0; other < balloons.size(); ++other) {
            EXPECT_FALSE(box.Overlaps(balloons[other])) << "balloons " << other + 1 << " and " << b << " touch as they sway";
        }
        for (const char* control : {"HomeButton", "MusicButton", "RightBird", "LeftBird"}) {
            EXPECT_FALSE(box.Overlaps(BoxOf(*engine.Find(control)))) << "balloon " << b << " covers " << control;
        }
        balloons.push_back(box);
    }
}

// Ten finger-sized balloons do not fit side by side, so some share a column, and a popped
// balloon rises straight up through the one above it. Halfway up, it must not take the taps of
// the balloon it passes: the higher balloon is drawn over it and is what a tap there reaches.
TEST(Game1ScreenTest, ABalloonRisingThroughTheOneAboveItNeverTakesThatBalloonsTap)
{
    BehaviourRegistry registry;
    RegisterAllBehaviours(registry);
    const char* dir = std::getenv("TT_TEST_CONTENT");
    TestApp app(dir ? dir : "content", registry);
    ASSERT_TRUE(app.Start("Game1")) << app.LogText();
    Engine& engine = app.engine();
    // With the opening cover still active, the hit test could meet it before any balloon.
    engine.Find("InitiationCover")->SetActive(false);
    int shared = 0;
    for (int a = 1; a <= 10; ++a) {
        for (int b = 1; b <= 10; ++b) {
            GameObject& lower = *engine.Find("Balloon" + std::to_string(a));
            GameObject& upper = *engine.Find("Balloon" + std::to_string(b));
            const ScreenBox low = BoxOf(lower);
            const ScreenBox high = BoxOf(upper);
            // Keeps the pairs that overlap sideways with `upper` the higher one. Screen boxes
            // count downwards, so a smaller top is higher. Both orders of a pair are visited, but
            // only one passes.
            if (a == b || !(low.left < high.right && high.left < low.right) || high.top >= low.top) continue;
            ++shared;
            const Vec3 place = lower.localPosition;
            // The lower balloon on its way up, right over the higher one.
            lower.SetLocalPosition(upper.localPosition);
            const Vec3 at = upper.WorldPosition();
            // The two balloons now share one centre, so the tap lies inside both and the drawing
            // order alone decides which gets it.
            EXPECT_EQ(engine.ButtonAt({at.x, at.y}), &upper)
                << "a tap on balloon " << b << " is taken by balloon " << a << " rising through it";
            // Put back, so that later pairs are judged on the layout of the screen file.
            lower.SetLocalPosition(place);
        }
    }
    EXPECT_GT(shared, 0) << "no two balloons share a column: this test proves nothing";
}

}  // namespace
}  // namespace tt
