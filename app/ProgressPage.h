// The grown-ups' progress page: the numbers as coloured tiles, the week's play and a small bar chart.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/services/ProgressStore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tt {

// How sure the child is of a number, as its tile shows it.
enum class Sureness { NotYetSeen, Seen, Sure };
// Sure: asked at least once and found on the first try in most of the questions.
Sureness SurenessOf(const NumberProgress& number);
// "Not played this week yet", "less than a minute", "25 min", "1 h 5 min".
std::string PlayTimeText(std::int64_t seconds);
// "No play-time limit", "Play-time limit: 20 min a day, 12 min left today", ..., and whether the
// practice follows the child.
std::string PlaySettingsText(int limitMinutes, int secondsLeft, bool practiceFollows);

class ProgressPage : public BehaviourOf<ProgressPage> {
public:
    static const ClassInfo& Table();
    static constexpr int kDays = 7;

    // Authored: set by the screen file.
    // The grown-ups' card, put away while the page shows.
    ObjectRef card;
    ObjectRef page;
    ObjectRef weekLabel;
    // One per number, 1 to 20, each with a text child of its number.
    std::vector<ObjectRef> tiles;
    // One per day, oldest first: the bar, the minutes above it and the day's name below.
    std::vector<ObjectRef> bars;
    std::vector<ObjectRef> barValues;
    std::vector<ObjectRef> dayNames;
    float barHeight = 160;
    float barBaseline = 0;
    // The question asked once the hold of "Start again" is done, before anything is cleared.
    ObjectRef clearQuestion;
    // The grown-ups' settings that shape play: the play-time limit and the practice.
    ObjectRef settingsLabel;

    void ShowProgress();
    void HideProgress();
    // Bound to the hold of "Start again": asks whether to clear.
    void AskStartAgain();
    // The question's answers: forget everything counted, or keep it.
    void StartAgain();
    void KeepProgress();

private:
    void Refresh();
};

}  // namespace tt
