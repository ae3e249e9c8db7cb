// Practice that follows the child, in the number, picture and sequence quizzes: off, the draws are
// exactly the uniform ones; on, the numbers the child has missed come measurably more often, and
// every rule of each quiz holds either way.
#include "app/AllBehaviours.h"
#include "app/PrefKeys.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/headless/TestApp.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ProgressStore.h"
#include "platform/services/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace tt {
namespace {

// TT_TEST_CONTENT names the content folder; without it the path is relative to the working
// directory.
std::filesystem::path BuiltContent()
{
    const char* dir = std::getenv("TT_TEST_CONTENT");
    return dir ? dir : "content";
}

// The scene to start, the component whose fields hold the question, and the class that owns the
// CheckOption actions. The last two differ where one class keeps the question and another takes
// the taps.
struct Quiz {
    const char* scene;
    const char* manager;
    const char* actions;
};
constexpr Quiz kQuizzes[] = {
    {"Quiz1", "QuizMngr", "Quiz1Mngr"},
    {"Quiz2", "PictureQuizMngr", "Quiz2Mngr"},
    {"Sequence", "SequenceMngr", "SequenceMngr"},
};
// The child has missed these, three times each; every other number was found first time, three times.
const std::set<int> kMissed = {3, 7};
// The uniform lists below hold this many numbers each, so a change here needs new lists.
constexpr int kQuestions = 30;

// `asked` and `options` get one entry per question and share its index. `praise` does not: it
// grows only when a praise sound was played.
struct QuizRun {
    std::vector<int> asked;
    // Per question: the "?"'s slot (the sequence quiz only).
    std::vector<int> slots;
    std::vector<std::vector<std::string>> options;
    std::vector<std::string> praise;
};

// Plays one quiz with right answers only and notes what it asked. Each run has its own preference
// file in a fresh folder, so no progress passes from one run to the next.
QuizRun Play(const BehaviourRegistry& registry, const Quiz& quiz, std::uint64_t seed, bool practice)
{
    TempDir dir;
    TestApp app(BuiltContent(), registry, seed, dir.Path() / "prefs.sqlite3");
    // The setting and the progress go in before the scene starts, because the first question may
    // be drawn while it starts.
    if (practice) app.prefs().SetInt(prefkeys::kPracticeFollows, 1);
    for (int n = 1; n <= 10; ++n) {
        for (int time = 0; time < 3; ++time) {
            // A miss followed by a hit is one question found after a miss. Three rounds give 3 and
            // 7 three questions and no first try, which weighs 12; the other eight numbers get
            // three first tries and weigh 1.
            if (kMissed.count(n)) app.progress().Answered(n, false);
            app.progress().Answered(n, true);
        }
    }
    QuizRun run;
    // The empty run makes the caller's check on the asked numbers fail, so a scene that does not
    // start is reported there.
    if (!app.Start(quiz.scene)) return run;
    app.RunFor(8);
    for (int q = 0; q < kQuestions; ++q) {
        // The first three characters of the reply are cut off before the JSON, and only the first
        // component is read.
        const nlohmann::json fields = nlohmann::json::parse(app.Do(std::string("dump ") + quiz.manager).substr(3))["components"][0]["fields"];
        // The field is a position from 0; the run keeps the number itself, as the progress store
        // does.
        run.asked.push_back(fields["letterOrderInString"].get<int>() + 1);
        if (fields.contains("letterOrderInQuestion")) run.slots.push_back(fields["letterOrderInQuestion"].get<int>());
        std::vector<std::string> options;
        // Stops at the first missing optionLetter field, so the quizzes may offer different
        // numbers of options.
        for (int k = 1; fields.contains("optionLetter" + std::to_string(k)); ++k) options.push_back(fields["optionLetter" + std::to_string(k)]);
        run.options.push_back(options);
        // Marks where this question's events begin, so that praise is not collected again on the
        // next round.
        const std::size_t before = app.events().events.size();
        app.Do("tap @" + std::string(quiz.actions) + ".CheckOption" + std::to_string(fields["letterOrderInOptions"].get<int>()));
        // Long enough for the praise, the next question and the end of the block on taps.
        app.RunFor(6);
        for (std::size_t i = before; i < app.events().events.size(); ++i) {
            const auto& e = app.events().events[i];
            if (e.name != "sound") continue;
            const std::string name = e.fields["name"];
            if (name.rfind("RightAnswer", 0) == 0) run.praise.push_back(name);
        }
    }
    return run;
}

class PracticeFollowsTest : public ::testing::Test {
protected:
    PracticeFollowsTest() { RegisterAllBehaviours(registry); }
    BehaviourRegistry registry;
};

// The rules of each quiz, whatever draws its numbers; a message per broken rule.
std::vector<std::string> BrokenRules(const Quiz& quiz, const QuizRun& run)
{
    std::vector<std::string> broken;
    const bool sequence = std::string(quiz.scene) == "Sequence";
    for (std::size_t q = 0; q < run.asked.size(); ++q) {
        const int n = run.asked[q];
        const std::string where = std::string(quiz.scene) + " question " + std::to_string(q + 1) + ": ";
        if (n < 1 || n > 10) broken.push_back(where + "asked " + std::to_string(n) + ", outside 1 to 10");
        if (sequence) {
            // The "?" in slot k stands for a number that leaves room for the run around it.
            const int slot = run.slots[q];
            // A "?" in slot 2 allows 2 to 9: the run of three then starts at 1 or later and ends
            // at 10 or earlier.
            if (n < slot || n > slot + 7) broken.push_back(where + std::to_string(n) + " cannot be missing in slot " + std::to_string(slot));
            if (q > 0 && std::abs(n - run.asked[q - 1]) < 2) broken.push_back(where + "the missing number moved by less than two");
        } else if (q > 0 && n == run.asked[q - 1]) {
            broken.push_back(where + "the same number twice in a row");
        }
        const std::vector<std::string>& options = run.options[q];
        // A set drops duplicates, so it is smaller than the list when two options are alike.
        if (std::set<std::string>(options.begin(), options.end()).size() != options.size()) broken.push_back(where + "two options alike");
        if (std::find(options.begin(), options.end(), std::to_string(n)) == options.end()) broken.push_back(where + "the answer is no option");
    }
    for (std::size_t k = 1; k < run.praise.size(); ++k) {
        if (run.praise[k] == run.praise[k - 1]) broken.push_back(std::string(quiz.scene) + ": the same praise twice, " + run.praise[k]);
    }
    return broken;
}

// 12 questions about 3 or 7 out of 30 give 0.4. An empty run gives 0 instead of a division by
// zero.
double MissedShare(const QuizRun& run)
{
    int missed = 0;
    for (int n : run.asked) missed += kMissed.count(n) ? 1 : 0;
    return run.asked.empty() ? 0 : double(missed) / double(run.asked.size());
}

// The lists fix the order and number of the draws as well as their range: one more or one fewer
// call to the seeded source shifts the numbers after it, even when the quiz's rules still hold.
TEST_F(PracticeFollowsTest, OffTheQuizzesAskExactlyTheUniformDraws)
{
    // What each quiz asked with seed 5 before the practice existed.
    const std::map<std::string, std::vector<int>> uniform = {
        {"Quiz1", {7, 1, 6, 4, 9, 3, 7, 2, 9, 7, 2, 6, 3, 4, 8, 4, 3, 6, 2, 4, 9, 3, 5, 8, 7, 6, 9, 6, 2, 9}},
        {"Quiz2", {7, 8, 4, 8, 7, 1, 7, 3, 7, 8, 7, 2, 10, 1, 5, 6, 4, 10, 9, 5, 2, 8, 9, 6, 1, 6, 5, 1, 8, 7}},
        {"Sequence", {3, 8, 6, 4, 9, 2, 4, 7, 1, 6, 3, 7, 4, 8, 10, 5, 3, 8, 5, 9, 6, 8, 5, 10, 6, 3, 10, 5, 2, 7}},
    };
    for (const Quiz& quiz : kQuizzes) {
        EXPECT_EQ(Play(registry, quiz, 5, false).asked, uniform.at(quiz.scene)) << quiz.scene << " with the practice off";
    }
}

TEST_F(PracticeFollowsTest, OnTheMissedNumbersComeMoreOftenAndEveryRuleOfTheQuizHolds)
{
    for (const Quiz& quiz : kQuizzes) {
        double off = 0;
        double on = 0;
        constexpr int kSeeds = 6;
        for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
            for (const bool practice : {false, true}) {
                const QuizRun run = Play(registry, quiz, seed, practice);
                // Ends the test before the rules are checked on a run that did not start.
                ASSERT_EQ(run.asked.size(), std::size_t(kQuestions)) << quiz.scene << " did not start";
                for (const std::string& broken : BrokenRules(quiz, run)) ADD_FAILURE() << broken << (practice ? " (practice on)" : " (practice off)");
                (practice ? on : off) += MissedShare(run) / kSeeds;
            }
        }
        // Two numbers of ten: a fifth of the questions when every number is alike.
        EXPECT_GT(on, 2 * off) << quiz.scene << ": the missed numbers were asked " << on * 100 << " % of the time with the practice on, "
                               << off * 100 << " % with it off";
        // Holds the share up on its own, in case the uniform runs happen to fall low: with 0.15
        // off, 0.35 on would pass the check above but not this one. The share also sinks during a
        // run, as each right answer adds a first try to 3 or 7.
        EXPECT_GT(on, 0.4) << quiz.scene;
    }
}

}  // namespace
}  // namespace tt
