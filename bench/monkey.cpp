// A small child at the screen: a seeded storm of taps, presses, drags and waits over every screen,
// moving between them through the menu and the home buttons. It fails on an exception, a cover
// that never lifts, queues or object counts that grow without bound, or a broken screen rule.
#include "app/AllBehaviours.h"
#include "flashcards/LetterSelect1.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/Button.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "quizzes/Quiz1Mngr.h"
#include "tracing/DrawManager.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>

namespace tt {
namespace {

constexpr double kLongestCover = 10;
constexpr std::size_t kMostPending = 200;
constexpr std::size_t kMostObjects = 600;

struct Figures {
    long inputs = 0;
    std::set<std::string> screens;
    std::size_t peakObjects = 0;
    std::size_t peakPending = 0;
    double appSeconds = 0;
};

class Monkey {
public:
    Monkey(TestApp& app, std::uint64_t seed) : app_(app), random_(seed) {}

    // Runs `inputs` random inputs; returns the first broken rule, or "" when none broke.
    std::string Run(long inputs, Figures& figures)
    {
        for (long n = 0; n < inputs; ++n) {
            Act();
            figures.inputs = n + 1;
            figures.screens.insert(app_.engine().sceneName());
            figures.peakObjects = std::max(figures.peakObjects, app_.engine().ObjectCount());
            figures.peakPending = std::max(figures.peakPending, app_.engine().scheduler().PendingCount());
            figures.appSeconds = app_.engine().time();
            if (std::string broken = Check(); !broken.empty()) {
                return "after input " + std::to_string(n + 1) + " on " + app_.engine().sceneName() + ": " + broken;
            }
        }
        return "";
    }

private:
    int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }

    std::string RandomPoint() { return std::to_string(Pick(0, 1919)) + "," + std::to_string(Pick(0, 1079)); }

    // A shown button, picked at random, so that the storm also finds the small targets.
    std::string RandomButton()
    {
        std::vector<GameObject*> buttons;
        const std::function<void(GameObject&)> visit = [&](GameObject& object) {
            if (object.button() && object.activeInHierarchy() && object.hasRect) buttons.push_back(&object);
            for (const auto& child : object.children()) visit(*child);
        };
        for (GameObject* root : app_.engine().Roots()) visit(*root);
        if (buttons.empty()) return RandomPoint();
        const Vec3 at = buttons[static_cast<std::size_t>(Pick(0, static_cast<int>(buttons.size()) - 1))]->WorldPosition();
        return std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y));
    }

    void Do(const std::string& command)
    {
        const std::string answer = app_.Do(command);
        if (answer.rfind("ok", 0) != 0) throw std::runtime_error("\"" + command + "\" was answered \"" + answer + "\"");
    }

    void Act()
    {
        const int kind = Pick(0, 99);
        if (kind < 45) {
            Do("tap " + RandomPoint());
        } else if (kind < 75) {
            Do("tap " + RandomButton());
        } else if (kind < 83) {
            // Mostly short presses; now and then one long enough for a long-click button.
            Do("press " + RandomButton());
            Do("frames " + std::to_string(Pick(0, 9) == 0 ? Pick(150, 240) : Pick(1, 20)));
            Do("release");
        } else if (kind < 90) {
            Do("drag " + RandomPoint() + " " + RandomPoint() + " 0." + std::to_string(Pick(1, 9)));
        } else if (kind < 97) {
            Do("frames " + std::to_string(Pick(1, 30)));
        } else {
            Do("wait " + std::to_string(Pick(1, 6)));
        }
    }

    std::string Check()
    {
        Engine& engine = app_.engine();
        // A cover that stays up locks the child out of the screen.
        GameObject* cover = engine.Find("InitiationCover");
        const bool up = cover && cover->activeInHierarchy();
        if (!up || engine.sceneName() != coverScene_) coverSince_ = engine.time();
        coverScene_ = engine.sceneName();
        if (up && engine.time() - coverSince_ > kLongestCover) return "the input cover stayed up for over 10 s";
        if (engine.scheduler().PendingCount() > kMostPending) return "the delayed actions pile up";
        if (engine.ObjectCount() > kMostObjects) return "the objects pile up";

        if (GameObject* object = engine.Find("QuizMngr")) {
            const Quiz1Mngr& quiz = *object->Find<Quiz1Mngr>();
            const std::set<std::string> options = {quiz.optionLetter1, quiz.optionLetter2, quiz.optionLetter3};
            const int answers = (quiz.optionLetter1 == quiz.selectedLetter) + (quiz.optionLetter2 == quiz.selectedLetter) +
                                (quiz.optionLetter3 == quiz.selectedLetter);
            if (options.size() != 3 || answers != 1) return "the balloons are not three numbers with one answer";
        }
        if (GameObject* object = engine.Find("CardsMngr")) {
            const LetterSelect1& cards = *object->Find<LetterSelect1>();
            const GameObject* image = engine.Find("LetterImage");
            const auto position = static_cast<std::size_t>(cards.letterOrder);
            if (!image || position >= cards.ABC.size() || image->picture() != cards.ABC[position].name) {
                return "the card shown is not the card of letterOrder";
            }
        }
        if (GameObject* object = engine.Find("Painter")) {
            // Every stroke is a copy named by its number, and undo keeps names and count in step.
            const DrawManager& painter = *object->Find<DrawManager>();
            int strokes = 0;
            for (const auto& child : object->children()) {
                if (child->pendingDestroy) continue;
                ++strokes;
                if (child->name() != "Line" + std::to_string(strokes)) return "the strokes are not Line1 to Line" + std::to_string(painter.lineCount);
            }
            if (strokes != painter.lineCount) return "the stroke count is not the number of strokes";
        }
        return "";
    }

    TestApp& app_;
    std::mt19937_64 random_;
    std::string coverScene_;
    double coverSince_ = 0;
};

}  // namespace
}  // namespace tt

int main(int argc, char** argv)
{
    long inputs = 20000;
    std::uint64_t seed = 1;
    for (int a = 1; a + 1 < argc; a += 2) {
        const std::string flag = argv[a];
        if (flag == "--inputs") inputs = std::atol(argv[a + 1]);
        if (flag == "--seed") seed = std::strtoull(argv[a + 1], nullptr, 10);
    }
    tt::BehaviourRegistry registry;
    tt::RegisterAllBehaviours(registry);
    tt::Figures figures;
    std::string broken;
    try {
        tt::TestApp app(TT_CONTENT_DIR, registry, seed);
        if (!app.Start("MainMenu")) broken = "the menu did not open: " + app.LogText();
        tt::Monkey monkey(app, seed);
        if (broken.empty()) broken = monkey.Run(inputs, figures);
    } catch (const std::exception& error) {
        broken = std::string("exception: ") + error.what();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("inputs: %ld\nscreens visited: %zu (", figures.inputs, figures.screens.size());
    for (const std::string& screen : figures.screens) std::printf(" %s", screen.c_str());
    std::printf(" )\napp time: %.0f s\npeak objects: %zu\npeak pending actions: %zu\npeak RSS: %ld MB\n",
                figures.appSeconds, figures.peakObjects, figures.peakPending, usage.ru_maxrss / 1024);
    if (!broken.empty()) {
        std::printf("FAILED %s (seed %llu)\n", broken.c_str(), static_cast<unsigned long long>(seed));
        return 1;
    }
    std::printf("no rule broken\n");
    return 0;
}
