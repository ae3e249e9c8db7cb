// The gate's task after the hold.
#include "app/GateTask.h"

#include "app/AudioManager.h"
#include "app/GatedLink.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Random.h"

#include <algorithm>
#include <utility>

namespace tt {

namespace {

// Draws a random tapping task, shows it on the number buttons and runs an action once the numbers
// are tapped in order. Begin and BeginFor both open the panel with a new task; they differ in what
// they leave in askedFor, by which Tap chooses between this gate's onPassed and a GatedLink's.
// NewTask replaces shown, order and done together, at opening and after a slip.
constexpr int kHighest = 9;

GameObject* At(const std::vector<ObjectRef>& list, std::size_t index)
{
    return index < list.size() ? static_cast<GameObject*>(list[index]) : nullptr;
}

}  // namespace

GatePuzzle DrawGatePuzzle(Random& random, int buttons, int taps)
{
    // Buttons are limited before taps, since taps may not exceed them: 12 buttons and 3 taps
    // become 9 and 3, 0 and 3 become 1 and 1.
    buttons = std::clamp(buttons, 1, kHighest);
    taps = std::clamp(taps, 1, buttons);
    std::vector<int> pool;
    for (int n = 1; n <= kHighest; ++n) pool.push_back(n);
    // A partial shuffle: the first `buttons` of the pool are a uniform draw in a uniform order.
    for (int i = 0; i < buttons; ++i) {
        // Swapping only with this place or a later one keeps the numbers distinct. At i = 0 a draw
        // of 6 brings 7 to the front and sends 1 to index 6.
        std::swap(pool[static_cast<std::size_t>(i)], pool[static_cast<std::size_t>(random.Range(i, kHighest - 1))]);
    }
    GatePuzzle puzzle;
    puzzle.shown.assign(pool.begin(), pool.begin() + buttons);
    // A copy is shuffled, because shown must keep the left-to-right order of the labels. Drawing
    // from it means a number asked for is also on a button.
    std::vector<int> places = puzzle.shown;
    for (int i = 0; i < taps; ++i) {
        std::swap(places[static_cast<std::size_t>(i)], places[static_cast<std::size_t>(random.Range(i, buttons - 1))]);
    }
    puzzle.order.assign(places.begin(), places.begin() + taps);
    return puzzle;
}

std::string GateInstruction(const std::vector<int>& order)
{
    std::string text = "Tap";
    for (std::size_t i = 0; i < order.size(); ++i) {
        text += (i == 0 ? " " : ", then ") + std::to_string(order[i]);
    }
    return text;
}

const ClassInfo& GateTask::Table()
{
    static const ClassTable<GateTask> table = ClassTable<GateTask>("GateTask")
                                                  .Authored("panel", &GateTask::panel)
                                                  .Authored("instruction", &GateTask::instruction)
                                                  .Authored("buttons", &GateTask::buttons)
                                                  .Authored("labels", &GateTask::labels)
                                                  .Authored("untapped", &GateTask::untapped)
                                                  .Authored("tapped", &GateTask::tapped)
                                                  .Authored("onPassed", &GateTask::onPassed)
                                                  .Field("shown", &GateTask::shown)
                                                  .Field("order", &GateTask::order)
                                                  .Field("done", &GateTask::done)
                                                  .Field("askedFor", &GateTask::askedFor)
                                                  .Action("Begin", &GateTask::Begin)
                                                  .Action("Tap", &GateTask::Tap)
                                                  .Action("Cancel", &GateTask::Cancel);
    return table;
}

void GateTask::Begin()
{
    // Returns before askedFor is cleared, so the corner's hold cannot take over a task that a link
    // asked for.
    if (panel && panel->activeSelf()) return;
    askedFor.clear();
    NewTask();
    if (panel) panel->SetActive(true);
}

void GateTask::BeginFor(const std::string& link)
{
    // While a task is open, another link's request is dropped, not queued.
    if (panel && panel->activeSelf()) return;
    askedFor = link;
    NewTask();
    if (panel) panel->SetActive(true);
}

void GateTask::Tap(int place)
{
    if (!panel || !panel->activeInHierarchy() || place < 1 || place > static_cast<int>(shown.size())) return;
    const auto at = static_cast<std::size_t>(place - 1);
    // The test of done comes first so that order is not read past its end. With order 7, 2, 9 and
    // done at 1, only the button showing 2 goes on; 7 again is a slip.
    if (done >= static_cast<int>(order.size()) || shown[at] != order[static_cast<std::size_t>(done)]) {
        // Tapping about does not creep up on the answer: every slip is a fresh task.
        AudioManager::Say("boop");
        NewTask();
        return;
    }
    AudioManager::Say("Click");
    if (GameObject* button = At(buttons, at); button && !tapped.empty()) button->SetPicture(tapped.name);
    if (++done < static_cast<int>(order.size())) return;
    panel->SetActive(false);
    // The panel is closed and the asker forgotten before any action runs, so an action that begins
    // another task does not find this one still open.
    const std::string link = std::exchange(askedFor, {});
    if (link.empty()) {
        onPassed.Run();
        return;
    }
    // The link is looked up by name only now. If no such object or GatedLink is found, nothing
    // runs, not even this gate's onPassed.
    GameObject* holder = engine().Find(link);
    if (GatedLink* gated = holder ? holder->Find<GatedLink>() : nullptr) gated->onPassed.Run();
}

void GateTask::Cancel()
{
    askedFor.clear();
    if (panel) panel->SetActive(false);
}

void GateTask::NewTask()
{
    const GatePuzzle puzzle = DrawGatePuzzle(engine().services().random, static_cast<int>(buttons.size()), kTaps);
    shown = puzzle.shown;
    order = puzzle.order;
    done = 0;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Takes back the marks that Tap left on buttons during an unfinished try.
        if (GameObject* button = At(buttons, i); button && !untapped.empty()) button->SetPicture(untapped.name);
        // Beyond nine buttons there are no numbers left, so the label is blank and Tap ignores the
        // place.
        if (GameObject* label = At(labels, i)) label->SetText(i < shown.size() ? std::to_string(shown[i]) : "");
    }
    if (GameObject* text = instruction) text->SetText(GateInstruction(order));
}

}  // namespace tt
