// A small child at the screen: a seeded storm of taps, presses, drags and waits over every screen,
// moving between them through the menu and the home buttons. It fails on an exception, a cover
// that never lifts, queues or object counts that grow without bound, or a broken screen rule.
#include "app/AllBehaviours.h"
#include "app/DateForm.h"
#include "app/LaunchCounter.h"
#include "app/PrefKeys.h"
#include "flashcards/LetterReader.h"
#include "flashcards/LetterSelect1.h"
#include "flashcards/LetterSelect2.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/Button.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/sdl/TestDrawingAlbum.h"
#include "platform/services/DrawingFolder.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ProgressStore.h"
#include "quizzes/Game1Mngr.h"
#include "quizzes/Quiz1Mngr.h"
#include "quizzes/Quiz2Mngr.h"
#include "quizzes/SequenceMngr.h"
#include "tracing/LineDrawer.h"
#include "tracing/TracingUIMngr.h"
#include "tracing/DrawManager.h"
#include "typing/TypeMngr.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <algorithm>
#include <string>

namespace tt {
namespace {

// Seconds of engine time, not of the wall clock. The message in Check spells out "over 10 s", so a
// new value here needs new words there.
constexpr double kLongestCover = 10;
// This limit and the next hold on every screen and are compared with ">" after each input, so
// exactly 200 delayed actions or 600 objects still pass.
constexpr std::size_t kMostPending = 200;
constexpr std::size_t kMostObjects = 600;
// The grown-ups' hold of 3 s, in frames.
constexpr int kGrownUpsHoldFrames = 180;

// What a run reports. Run fills it input by input and main owns it outside the try block, so the
// figures gathered before an exception are still printed. The peaks are sampled between inputs; a
// spike that comes and goes within one input is not seen.
struct Figures {
    long inputs = 0;
    std::set<std::string> screens;
    std::size_t peakObjects = 0;
    std::size_t peakPending = 0;
    double appSeconds = 0;
    int linesDrawn = 0;
    int drawingsKept = 0;
};

// Drives the app with random inputs and checks the screen rules after each. Every choice is drawn
// from one generator, so adding, removing or reordering a Pick changes all the inputs that follow
// for the same seed. The app is held by reference and must outlive the monkey.
class Monkey {
public:
    Monkey(TestApp& app, std::uint64_t seed) : app_(app), random_(seed) {}

    // Runs `inputs` random inputs; returns the first broken rule, or "" when none broke.
    std::string Run(long inputs, Figures& figures)
    {
        // The order inside a round matters: note the links, act, judge the links, gather figures
        // from the events, clear the events, then check the state of the screen. An exception from
        // Act is not caught here; it ends the run in main.
        for (long n = 0; n < inputs; ++n) {
            // Past the grown-ups' gate the parents' own panels may open links with a tap.
            const bool behindGate = Shown("ParentsCorner") || Shown("PromoteOtherAppsPanel");
            // Both this count and the gate are read before the input, because the input itself may
            // open a link or change which panel is shown.
            const std::size_t links = app_.links().Opened().size();
            const bool held = Act();
            if (app_.links().Opened().size() > links && !held && !behindGate) {
                return "after input " + std::to_string(n + 1) + " on " + app_.engine().sceneName() +
                       ": a link opened without the grown-ups' hold";
            }
            // Set only after the link rule has passed: if the 5th input opens a forbidden link, 4
            // inputs are reported, while a rule broken in Check at the 5th reports 5.
            figures.inputs = n + 1;
            figures.screens.insert(app_.engine().sceneName());
            figures.peakObjects = std::max(figures.peakObjects, app_.engine().ObjectCount());
            figures.peakPending = std::max(figures.peakPending, app_.engine().scheduler().PendingCount());
            figures.appSeconds = app_.engine().time();
            // Adds one for each creation event that names the line template; the comparison counts
            // as 0 or 1.
            for (const auto& made : app_.events().Named("object.create")) figures.linesDrawn += made["object"] == "LineTemplate";
            figures.drawingsKept += static_cast<int>(app_.events().Named("drawing").size());
            // Without this the next round would count the same lines and drawings again, and the
            // list would grow for the whole run. Check can follow it because it reads the live
            // objects and no events.
            app_.events().events.clear();
            if (std::string broken = Check(); !broken.empty()) {
                return "after input " + std::to_string(n + 1) + " on " + app_.engine().sceneName() + ": " + broken;
            }
        }
        return "";
    }

private:
    // Both ends are included, so Pick(0, 99) has 100 outcomes; `from` must not be above `to`.
    int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }

    std::string RandomPoint() { return std::to_string(Pick(0, 1919)) + "," + std::to_string(Pick(0, 1079)); }

    // An object the current screen lacks counts as not shown, so a name can be asked for on any
    // screen.
    bool Shown(const std::string& name) const
    {
        const GameObject* object = app_.engine().Find(name);
        return object && object->activeInHierarchy();
    }

    // A shown button or press target (a long-click one), picked at random, so that the storm also
    // finds the small targets.
    std::string RandomButton()
    {
        std::vector<GameObject*> buttons;
        // A std::function rather than a plain lambda, because the visit calls itself for the
        // children. A hidden object's children are still walked, but each object must itself be
        // active in the hierarchy to be picked.
        const std::function<void(GameObject&)> visit = [&](GameObject& object) {
            const bool presses = object.button() || !object.onPress.empty();
            if (presses && object.activeInHierarchy() && object.hasRect) buttons.push_back(&object);
            for (const auto& child : object.children()) visit(*child);
        };
        for (GameObject* root : app_.engine().Roots()) visit(*root);
        // A screen with nothing to press gets a random point, so the caller's command is always
        // complete. It also keeps the Pick below from being asked for a range that ends at -1.
        if (buttons.empty()) return RandomPoint();
        const Vec3 at = buttons[static_cast<std::size_t>(Pick(0, static_cast<int>(buttons.size()) - 1))]->WorldPosition();
        // The commands are given whole numbers: the cast drops the fraction, so 812.7 becomes 812.
        return std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y));
    }

    // Sends a command that has to succeed. Searching backwards from position 0 makes rfind a test
    // of the beginning, so "ok" followed by more text passes; any other answer throws and ends the
    // run as a failure.
    void Do(const std::string& command)
    {
        const std::string answer = app_.Do(command);
        if (answer.rfind("ok", 0) != 0) throw std::runtime_error("\"" + command + "\" was answered \"" + answer + "\"");
    }

    // Frames of the pointer as the window reports it, frame by frame.
    void Frames(PointerInput input, int frames)
    {
        // Goes straight to the engine instead of through a text command, so the finger count and
        // positions off the screen can be set freely. The same input is repeated, so from the
        // second frame on the engine sees a pointer held still.
        for (int f = 0; f < frames; ++f) app_.engine().Frame(1.0 / 60, input);
    }

    // Two or three fingers land in one frame, wander a little and lift: only the first may press.
    void Fingers()
    {
        PointerInput input;
        input.down = true;
        // The count is above one from the very first frame, so there is no earlier frame with a
        // single finger down.
        input.touchCount = Pick(2, 3);
        input.position = {static_cast<float>(Pick(0, 1919)), static_cast<float>(Pick(0, 1079))};
        Frames(input, 1);
        // The number of steps is drawn once, when the loop starts; 0 means the fingers land and
        // lift with no movement between.
        for (int step = Pick(0, 10); step > 0; --step) {
            // Kept on the 1920 by 1080 screen: from x = 1900 a step of +40 would give 1940 and is
            // cut to 1919. Leaving the screen is left to Leave.
            input.position.x = std::clamp(input.position.x + static_cast<float>(Pick(-40, 40)), 0.0f, 1919.0f);
            input.position.y = std::clamp(input.position.y + static_cast<float>(Pick(-40, 40)), 0.0f, 1079.0f);
            // The number of fingers may change while the pointer stays down, as when one finger
            // lifts before the others.
            input.touchCount = Pick(1, 3);
            Frames(input, 1);
        }
        // The release needs a frame of its own: the input is a local copy, so without this frame
        // the engine would not learn that the pointer was let go.
        input.down = false;
        input.touchCount = 0;
        Frames(input, 1);
    }

    // A held pointer leaves the screen and comes back before it is let go.
    void Leave()
    {
        PointerInput input;
        input.down = true;
        input.touchCount = 1;
        input.position = {static_cast<float>(Pick(0, 1919)), static_cast<float>(Pick(0, 1079))};
        // The press is first seen inside the screen, so that what follows is a held pointer going
        // out and not a press that began outside.
        Frames(input, 2);
        // The x is either -60 or 1990, both outside 0 to 1919, so the pointer is off the screen
        // whatever y is drawn.
        input.position = {static_cast<float>(Pick(0, 1) ? -60 : 1990), static_cast<float>(Pick(-60, 1140))};
        Frames(input, Pick(1, 20));
        // It comes back at a fresh point, unrelated to where it was pressed, and is released
        // there.
        input.position = {static_cast<float>(Pick(0, 1919)), static_cast<float>(Pick(0, 1079))};
        Frames(input, Pick(1, 10));
        input.down = false;
        input.touchCount = 0;
        Frames(input, 1);
    }

    // One random input; true when it was a press held for the grown-ups' 3 s.
    bool Act()
    {
        // One draw out of 100 chooses the kind, and each bound is the running total of the shares:
        // 45 taps anywhere, 30 on buttons, 8 presses, 7 drags, 3 with several fingers, 2 leaving
        // the screen, 2 short runs of frames and 3 waits. To change one share, shift all the
        // bounds after it.
        const int kind = Pick(0, 99);
        if (kind < 45) {
            Do("tap " + RandomPoint());
        } else if (kind < 75) {
            Do("tap " + RandomButton());
        } else if (kind < 83) {
            // Mostly short presses; now and then one long enough for a long-click button.
            Do("press " + RandomButton());
            // One press in ten is long. Its range straddles the 180 frames of the hold: 150 to 179
            // let go just too early, and a link opened by those still breaks the rule in Run; from
            // 180 on the press counts as held.
            const int frames = Pick(0, 9) == 0 ? Pick(150, 240) : Pick(1, 20);
            Do("frames " + std::to_string(frames));
            Do("release");
            return frames >= kGrownUpsHoldFrames;
        } else if (kind < 90) {
            // The digit 1 to 9 is put after "0.", which gives a last argument of 0.1 to 0.9.
            Do("drag " + RandomPoint() + " " + RandomPoint() + " 0." + std::to_string(Pick(1, 9)));
        } else if (kind < 93) {
            Fingers();
        } else if (kind < 95) {
            Leave();
        } else if (kind < 97) {
            Do("frames " + std::to_string(Pick(1, 30)));
        } else {
            Do("wait " + std::to_string(Pick(1, 6)));
        }
        return false;
    }

    // Returns the first broken rule in words, or an empty string. Each group of screen rules
    // starts by finding that screen's manager by name, so it is skipped elsewhere. An object of
    // such a name must carry the behaviour looked up on it, since the result is mostly used
    // without a null test.
    std::string Check()
    {
        Engine& engine = app_.engine();
        // A cover that stays up locks the child out of the screen.
        GameObject* cover = engine.Find("InitiationCover");
        const bool up = cover && cover->activeInHierarchy();
        // The clock restarts at every check that finds no cover or another scene, so the time runs
        // from the last check without the cover: last clear at 50 s and up at 60.5 s makes 10.5 s
        // and fails, even if it rose at 51 s.
        if (!up || engine.sceneName() != coverScene_) coverSince_ = engine.time();
        // Must come after the comparison above; set earlier, the two names would always match and
        // a change of scene would not restart the clock.
        coverScene_ = engine.sceneName();
        if (up && engine.time() - coverSince_ > kLongestCover) return "the input cover stayed up for over 10 s";
        if (engine.scheduler().PendingCount() > kMostPending) return "the delayed actions pile up";
        if (engine.ObjectCount() > kMostObjects) return "the objects pile up";

        if (GameObject* object = engine.Find("QuizMngr")) {
            const Quiz1Mngr& quiz = *object->Find<Quiz1Mngr>();
            const std::set<std::string> options = {quiz.optionLetter1, quiz.optionLetter2, quiz.optionLetter3};
            // Each comparison adds 0 or 1. The set shows that the three differ, and this sum that
            // one of them is the asked number: options 3, 5, 8 with 7 asked are all different, yet
            // give 0.
            const int answers = (quiz.optionLetter1 == quiz.selectedLetter) + (quiz.optionLetter2 == quiz.selectedLetter) +
                                (quiz.optionLetter3 == quiz.selectedLetter);
            if (options.size() != 3 || answers != 1) return "the balloons are not three numbers with one answer";
        }
        if (GameObject* object = engine.Find("PictureQuizMngr")) {
            const Quiz2Mngr& quiz = *object->Find<Quiz2Mngr>();
            const std::vector<std::string> options = {quiz.optionLetter1, quiz.optionLetter2, quiz.optionLetter3,
                                                      quiz.optionLetter4};
            if (std::set<std::string>(options.begin(), options.end()).size() != 4 ||
                std::count(options.begin(), options.end(), quiz.selectedLetter) != 1) {
                return "the picture quiz does not show four numbers with one answer";
            }
            const GameObject* picture = quiz.objectInQuestion;
            // A negative order turns into a huge unsigned value, so the single comparison with the
            // size below catches both ends before the list is indexed.
            const auto asked = static_cast<std::size_t>(quiz.letterOrderInString);
            if (!picture || asked >= quiz.objectImages.size() || picture->picture() != quiz.objectImages[asked].name) {
                return "the question picture is not the picture of the asked number";
            }
        }
        if (GameObject* object = engine.Find("SequenceMngr")) {
            const SequenceMngr& quiz = *object->Find<SequenceMngr>();
            const std::vector<std::string> run = {quiz.displayLetter1, quiz.displayLetter2, quiz.displayLetter3};
            const std::vector<std::string> balloons = {quiz.optionLetter1, quiz.optionLetter2, quiz.optionLetter3,
                                                       quiz.optionLetter4};
            if (std::set<std::string>(balloons.begin(), balloons.end()).size() != 4 ||
                std::count(balloons.begin(), balloons.end(), quiz.selectedLetter) != 1) {
                return "the sequence balloons are not four numbers with one answer";
            }
            // The hidden place holds "?" instead of its number.
            if (std::count(run.begin(), run.end(), "?") != 1) return "the run does not hide exactly one number";
            for (const std::string& carried : balloons) {
                // With the run 4, ?, 6 the balloons 5, 9, 2, 11 pass, and a balloon with 6 fails.
                // A balloon carrying "?" would fail here too.
                if (std::count(run.begin(), run.end(), carried)) return "a balloon repeats a number the run shows";
            }
        }
        // Two kinds of card screen name their manager CardsMngr, so the behaviour on it decides
        // which rules apply; LetterSelect2 has its own further down.
        if (GameObject* object = engine.Find("CardsMngr"); object && object->Find<LetterSelect1>()) {
            const LetterSelect1& cards = *object->Find<LetterSelect1>();
            const GameObject* image = engine.Find("LetterImage");
            const auto position = static_cast<std::size_t>(cards.letterOrder);
            if (!image || position >= cards.ABC.size() || image->picture() != cards.ABC[position].name) {
                return "the card shown is not the card of letterOrder";
            }
        }
        if (GameObject* object = engine.Find("TypeMngr")) {
            const TypeMngr& board = *object->Find<TypeMngr>();
            const GameObject* typed = engine.Find("TypedText");
            const GameObject* shown = engine.Find("ShownText");
            if (!typed || !shown) return "the typing board lost a label";
            const std::string& text = typed->text();
            // Emptiness is tested first because back() may not be called on an empty string. The
            // board's copy has to match to the last character, cursor included.
            if (text.empty() || text.back() != '_' || text != board.word) return "the typed text lost its cursor or its copy";
            const std::string& tail = shown->text();
            // The length is compared first, or the unsigned subtraction would wrap. For "123_" and
            // the tail "3_" the comparison starts at byte 2 and covers 2 bytes.
            if (tail.size() > text.size() || text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
                return "the shown text is not the end of the typed text";
            }
            // After a key the tail starts at a laid-out line, at most maxLine lines from the end.
            const TextLines& lines = typed->textLines();
            const std::size_t start = text.size() - tail.size();
            const auto line = std::find(lines.byteStarts.begin(), lines.byteStarts.end(), start);
            // The distance to the end counts the lines from the tail's first line to the last: of
            // 5 lines with maxLine 3, a start at index 2 gives 3 and passes, at index 1 gives 4
            // and fails. A tail that is only the cursor is exempt.
            if (tail != "_" && (line == lines.byteStarts.end() || lines.byteStarts.end() - line > board.maxLine)) {
                return "the shown text does not start at one of the last maxLine lines";
            }
        }
        if (GameObject* object = engine.Find("ReaderMngr")) {
            const LetterReader& reader = *object->Find<LetterReader>();
            if (reader.counter < 1 || reader.counter > LetterReader::kBoardItems) return "the reader's counter left 1 to 20";
            if (reader.readButtonImage &&
                reader.readButtonImage->picture() != (reader.isReadingNumbers ? reader.readOn : reader.readOff).name) {
                return "the read button's picture disagrees with the read-through";
            }
            // The inequality catches both directions: the flag set with no step scheduled, and a
            // step scheduled with the flag off. The step is looked up by the name "ReadNext", so
            // this text must change along with the one it is scheduled under.
            if (reader.isReadingNumbers != engine.scheduler().IsPending(reader, "ReadNext")) {
                return "a read-through runs without its steps, or steps run without a read-through";
            }
        }
        if (GameObject* object = engine.Find("Painter")) {
            // Every stroke is a copy named by its number, and undo keeps names and count in step.
            const DrawManager& painter = *object->Find<DrawManager>();
            // Numbers the children in their order, leaving out those about to be destroyed, so an
            // undone stroke makes no gap. Line1 followed by Line3 fails at the second child. Any
            // other kind of child under the painter would fail as well.
            int strokes = 0;
            for (const auto& child : object->children()) {
                if (child->pendingDestroy) continue;
                ++strokes;
                if (child->name() != "Line" + std::to_string(strokes)) return "the strokes are not Line1 to Line" + std::to_string(painter.lineCount);
            }
            if (strokes != painter.lineCount) return "the stroke count is not the number of strokes";
        }
        if (GameObject* object = engine.Find("GameMngr")) {
            if (std::string broken = CheckBalloonGame(engine, *object->Find<Game1Mngr>()); !broken.empty()) return broken;
        }
        if (GameObject* object = engine.Find("CardsMngr"); object && object->Find<LetterSelect2>()) {
            const LetterSelect2& cards = *object->Find<LetterSelect2>();
            const GameObject* number = engine.Find("LetterImage");
            const GameObject* things = engine.Find("DescriberImage1");
            const auto position = static_cast<std::size_t>(cards.letterOrder);
            // The same position indexes both lists, so it is tested against both sizes before
            // either is read.
            if (!number || !things || position >= cards.ABC.size() || position >= cards.describer.size() ||
                number->picture() != cards.ABC[position].name || things->picture() != cards.describer[position].name) {
                return "the pictures shown are not the card of letterOrder";
            }
            // The second sound's name is built from the first: the letter "7" needs "describer7".
            if (cards.selectedLetter != cards.Letters[position] || cards.selectedDescription != "describer" + cards.selectedLetter) {
                return "the card's sounds are not the card shown";
            }
        }
        if (GameObject* object = engine.Find("LineDrawer")) {
            const LineDrawer& drawer = *object->Find<LineDrawer>();
            if (drawer.lineCount < 0) return "the line count went below nothing";
            // Undo works by name, so the name has to be that of the newest line: "Line3" when
            // there are 3. With no lines the name is not checked.
            if (drawer.lineCount > 0 && drawer.lineToKill != "Line" + std::to_string(drawer.lineCount)) {
                return "undo would remove " + drawer.lineToKill + " with " + std::to_string(drawer.lineCount) + " lines";
            }
            // Only an excess is an error; fewer visible lines than the count pass.
            if (LinesUnder(*object) > drawer.lineCount) return "more lines on the screen than the drawer counts";
        }
        // Each question is counted asked once and found at most once.
        for (int n = 1; n <= kProgressNumbers; ++n) {
            const NumberProgress number = app_.progress().Number(n);
            for (const int count : number.counts) {
                if (count < 0) return "a progress count of " + std::to_string(n) + " went below nothing";
            }
            // Asked 5 times, found 3 times at once and twice after a miss is the limit; one more
            // find gives 6 against 5. A question still open leaves the sum lower, so the two need
            // not be equal.
            if (number[ProgressKind::FirstTry] + number[ProgressKind::AfterMiss] > number[ProgressKind::Asked]) {
                return "the number " + std::to_string(n) + " was found more often than it was asked";
            }
        }
        if (GameObject* object = engine.Find("Tracing")) {
            const TracingUIMngr& tracing = *object->Find<TracingUIMngr>();
            const auto position = static_cast<std::size_t>(tracing.letterorder);
            // The order of the tests matters: the range and the template pointer are settled
            // before the list is indexed and the picture read.
            if (tracing.letterorder < 0 || position >= tracing.letters.size() || !tracing.tracingTemplate ||
                tracing.tracingTemplate->picture() != tracing.letters[position].name) {
                return "the template shown is not the template of letterorder";
            }
        }
        return "";
    }

    // Each number 1 to 10 on one balloon, shown by its picture, and the count within its game.
    static std::string CheckBalloonGame(Engine& engine, const Game1Mngr& game)
    {
        // 11 is allowed, one past the ten balloons.
        if (game.killOrder < 1 || game.killOrder > 11) return "the balloon game's count left 1 to 11";
        // Must stay in balloon order: entry b - 1 is compared with the picture of the object
        // "Balloon<b>Number".
        const int carried[] = {game.baloon1NumberInt, game.baloon2NumberInt, game.baloon3NumberInt, game.baloon4NumberInt,
                               game.baloon5NumberInt, game.baloon6NumberInt, game.baloon7NumberInt, game.baloon8NumberInt,
                               game.baloon9NumberInt, game.baloon10NumberInt};
        std::set<int> numbers;
        for (int b = 1; b <= 10; ++b) {
            const int number = carried[b - 1];
            numbers.insert(number);
            const GameObject* picture = engine.Find("Balloon" + std::to_string(b) + "Number");
            // The range comes first because the number is also the index: 7 is compared with
            // numberImages[6], and 0 would index before the start.
            if (number < 1 || number > 10 || !picture ||
                picture->picture() != game.numberImages[static_cast<std::size_t>(number - 1)].name) {
                return "balloon " + std::to_string(b) + " does not show the number it carries";
            }
        }
        // The loop has already held each number to 1 to 10, so ten different ones mean that each
        // occurs exactly once.
        if (numbers.size() != 10) return "the balloons do not carry 1 to 10 once each";
        return "";
    }

    // The drawn lines under the drawer (the hidden template sits one level further down).
    static int LinesUnder(const GameObject& drawer)
    {
        // Looks at direct children only and counts those that have a polyline, are switched on
        // themselves and are not about to be destroyed.
        int lines = 0;
        // Lines the bin holds for an undo are hidden: they are not on the screen.
        for (const auto& child : drawer.children()) lines += child->polyline() && child->activeSelf() && !child->pendingDestroy ? 1 : 0;
        return lines;
    }

    TestApp& app_;
    std::mt19937_64 random_;
    // The cover's scene and start time are kept from one Check to the next; together they turn
    // single looks at the screen into a duration.
    std::string coverScene_;
    double coverSince_ = 0;
};

}  // namespace
}  // namespace tt

// Sets the app up, runs the storm, checks the drawings folder after quitting and prints the
// figures. `broken` holds the first failure, and later checks run only while it is empty. The exit
// code is 1 on a failure and 0 otherwise, for use in scripts.
int main(int argc, char** argv)
{
    long inputs = 20000;
    std::uint64_t seed = 1;
    // Arguments are read in pairs. A last flag without a value is ignored, and an unknown flag is
    // skipped together with its value.
    for (int a = 1; a + 1 < argc; a += 2) {
        const std::string flag = argv[a];
        if (flag == "--inputs") inputs = std::atol(argv[a + 1]);
        if (flag == "--seed") seed = std::strtoull(argv[a + 1], nullptr, 10);
    }
    // Declared before the app, which is built from it inside the try block, so it is still there
    // when the app is destroyed.
    tt::BehaviourRegistry registry;
    tt::RegisterAllBehaviours(registry);
    tt::Figures figures;
    std::string broken;
    try {
        // The same seed goes to the app and to the monkey. The preferences and the first-scene
        // callback below have to be in place before Start opens the menu.
        tt::TestApp app(TT_CONTENT_DIR, registry, seed);
        // A third launch with the review due and the requester's 20th start: every pop-up of the
        // menu comes up (the rate-us window, the review panel on about half the menu visits).
        app.prefs().SetInt(tt::prefkeys::kSessionCount, 2);
        app.prefs().SetInt(tt::prefkeys::kLaunchCount, 19);
        app.prefs().SetString(tt::prefkeys::kLastReviewTime,
                              tt::EncodeDateForm(tt::Clock::AddDays(app.clock().LocalNowTicks(), -1), app.clock()));
        app.engine().SetFirstSceneStarted([&app] { tt::CountLaunch(app.prefs()); });
        // Drawings left on the tracing and painting screens are kept, and shown on the grown-ups' page.
        tt::TestDrawingAlbum drawings(app, TT_CONTENT_DIR);
        if (!app.Start("MainMenu")) broken = "the menu did not open: " + app.LogText();
        tt::Monkey monkey(app, seed);
        if (broken.empty()) broken = monkey.Run(inputs, figures);
        // The app's end keeps the drawing on screen; the folder holds the app's own drawings, no
        // more of them than it keeps, and nothing half written.
        if (broken.empty() && app.Do("quit") != "ok") broken = "quit was refused";
        // Run has cleared the events of the rounds it counted, so this adds what came later, such
        // as the drawing kept on quitting, without counting any twice.
        figures.drawingsKept += static_cast<int>(app.events().Named("drawing").size());
        int own = 0;
        for (const std::string& name : drawings.Files()) {
            if (tt::DrawingFolder::IsOwnName(name)) {
                ++own;
            } else if (broken.empty()) {
                broken = "the drawings folder holds " + name + ", which the app did not keep";
            }
        }
        if (broken.empty() && own > tt::DrawingFolder::kMostFiles) broken = "the drawings folder holds " + std::to_string(own) + " drawings";
        // Checks the events against the disk: a drawing reported as kept must have left at least
        // one file of the app's own.
        if (broken.empty() && figures.drawingsKept > 0 && own == 0) broken = "drawings were reported kept, and none is in the folder";
    } catch (const std::exception& error) {
        broken = std::string("exception: ") + error.what();
    }
    // The peak covers the whole process, start-up included. Linux gives ru_maxrss in kilobytes, so
    // 204800 is printed as 200 MB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("inputs: %ld\nscreens visited: %zu (", figures.inputs, figures.screens.size());
    for (const std::string& screen : figures.screens) std::printf(" %s", screen.c_str());
    std::printf(" )\napp time: %.0f s\npeak objects: %zu\npeak pending actions: %zu\nlines drawn: %d\ndrawings kept: %d\npeak RSS: %ld MB\n",
                figures.appSeconds, figures.peakObjects, figures.peakPending, figures.linesDrawn, figures.drawingsKept,
                usage.ru_maxrss / 1024);
    if (!broken.empty()) {
        // The seed is printed so that the run can be repeated with --seed; the same --inputs is
        // needed too if it was not the default.
        std::printf("FAILED %s (seed %llu)\n", broken.c_str(), static_cast<unsigned long long>(seed));
        return 1;
    }
    std::printf("no rule broken\n");
    return 0;
}
