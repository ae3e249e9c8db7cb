// The grown-ups' progress page.
#include "app/ProgressPage.h"

#include "app/ParentSettings.h"
#include "app/PlayTimeGuard.h"

#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/CivilTime.h"
#include "platform/services/Clock.h"
#include "platform/services/PreferenceStore.h"

#include <algorithm>
#include <array>

namespace tt {

namespace {

// Indexed by the value of Sureness, so the order here must match the enum's.
constexpr std::array<const char*, 3> kTilePictures = {"progress_tile_unseen", "progress_tile_seen", "progress_tile_sure"};
// Monday first: day 0 of the tick count (0001-01-01) was a Monday.
constexpr std::array<const char*, 7> kWeekdays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
// A day shorter than this still fills only part of the chart's height.
constexpr int kChartAtLeastSeconds = 15 * 60;
// A day with some play shows at least a sliver.
constexpr float kShortestBar = 6;
// From the top of a bar to the middle of its minutes label.
constexpr float kValueAboveBar = 24;

// A reference the screen file left unset is passed over, so a screen may do without the card or
// the question.
void Show(GameObject* object, bool shown)
{
    if (object) object->SetActive(shown);
}

// Gives null past either end, so a screen with fewer tiles or bars than the page counts fills just
// those it has.
GameObject* At(const std::vector<ObjectRef>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? static_cast<GameObject*>(list[static_cast<std::size_t>(index)]) : nullptr;
}

}  // namespace

Sureness SurenessOf(const NumberProgress& number)
{
    // Counts go up to the largest 32-bit number: twice one is worked out in 64 bits.
    const std::int64_t asked = number[ProgressKind::Asked];
    // Strictly more than half: 1 of 2 gives 2 > 2 and is not sure, 2 of 3 gives 4 > 3 and is. A
    // first try stored with nothing asked falls through to Seen.
    if (asked > 0 && 2 * std::int64_t{number[ProgressKind::FirstTry]} > asked) return Sureness::Sure;
    // One count of whatever kind is enough, so a number only heard or only traced is already Seen.
    for (int count : number.counts) {
        if (count > 0) return Sureness::Seen;
    }
    return Sureness::NotYetSeen;
}

// Minutes are cut, not rounded: 3599 s is 59 min, and 3900 s is 65 minutes, shown as 1 h 5 min.
std::string PlayTimeText(std::int64_t seconds)
{
    if (seconds <= 0) return "Not played this week yet";
    if (seconds < 60) return "Played this week: less than a minute";
    const std::int64_t minutes = seconds / 60;
    if (minutes < 60) return "Played this week: " + std::to_string(minutes) + " min";
    return "Played this week: " + std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

// Expects secondsLeft as PlayTimeLeft gives it: negative, 0 and positive each choose a different
// sentence.
std::string PlaySettingsText(int limitMinutes, int secondsLeft, bool practiceFollows)
{
    std::string text;
    // The limit is tested first because PlayTimeLeft is negative both with no limit and after
    // reopening; past this line a negative value can only mean reopened.
    if (limitMinutes <= 0) text = "No play-time limit";
    else if (secondsLeft < 0) text = "Play-time limit: " + std::to_string(limitMinutes) + " min a day, open again today";
    else if (secondsLeft == 0) text = "Play-time limit: " + std::to_string(limitMinutes) + " min a day, reached today";
    else {
        // Rounded up: a minute and a half left is "2 min left", never "0".
        text = "Play-time limit: " + std::to_string(limitMinutes) + " min a day, " + std::to_string((secondsLeft + 59) / 60) +
               " min left today";
    }
    return text + (practiceFollows ? ". Practice follows your child: on" : ". Practice follows your child: off");
}

// Screen files use these names for their fields and for actions such as ProgressPage.StartAgain,
// so a name changed here must change there too.
const ClassInfo& ProgressPage::Table()
{
    static const ClassTable<ProgressPage> table = ClassTable<ProgressPage>("ProgressPage")
                                                      .Authored("card", &ProgressPage::card)
                                                      .Authored("page", &ProgressPage::page)
                                                      .Authored("weekLabel", &ProgressPage::weekLabel)
                                                      .Authored("tiles", &ProgressPage::tiles)
                                                      .Authored("bars", &ProgressPage::bars)
                                                      .Authored("barValues", &ProgressPage::barValues)
                                                      .Authored("dayNames", &ProgressPage::dayNames)
                                                      .Authored("barHeight", &ProgressPage::barHeight)
                                                      .Authored("barBaseline", &ProgressPage::barBaseline)
                                                      .Authored("clearQuestion", &ProgressPage::clearQuestion)
                                                      .Authored("settingsLabel", &ProgressPage::settingsLabel)
                                                      .Action("ShowProgress", &ProgressPage::ShowProgress)
                                                      .Action("HideProgress", &ProgressPage::HideProgress)
                                                      .Action("AskStartAgain", &ProgressPage::AskStartAgain)
                                                      .Action("StartAgain", &ProgressPage::StartAgain)
                                                      .Action("KeepProgress", &ProgressPage::KeepProgress);
    return table;
}

// The page is filled before it is shown, so it does not appear with old figures. HideProgress
// leaves the question as it is, so one left open is put away here.
void ProgressPage::ShowProgress()
{
    Refresh();
    Show(clearQuestion, false);
    Show(card, false);
    Show(page, true);
}

void ProgressPage::HideProgress()
{
    Show(page, false);
    Show(card, true);
}

void ProgressPage::AskStartAgain() { Show(clearQuestion, true); }

// Refresh has to follow Clear, or the tiles and bars would go on showing the forgotten counts
// until the page is next opened.
void ProgressPage::StartAgain()
{
    Show(clearQuestion, false);
    engine().services().progress.Clear();
    Refresh();
}

void ProgressPage::KeepProgress() { Show(clearQuestion, false); }

// Reads the stores afresh and keeps nothing between calls. It runs on opening and after clearing,
// so play counted while the page is up does not show until then.
void ProgressPage::Refresh()
{
    const ProgressStore& progress = engine().services().progress;
    for (int n = 1; n <= kProgressNumbers; ++n) {
        // Numbers start at 1 and the list at 0: number 5 is shown by tiles[4].
        if (GameObject* tile = At(tiles, n - 1)) {
            tile->SetPicture(kTilePictures[static_cast<std::size_t>(SurenessOf(progress.Number(n)))]);
        }
    }

    const std::map<std::string, int> days = progress.DaysPlayed();
    std::array<int, kDays> seconds{};
    for (int d = 0; d < kDays; ++d) {
        // DayName takes days back from today, so slot 0 asks for 6 days ago and slot 6 for today.
        // A day without an entry counts as 0 seconds.
        const auto found = days.find(progress.DayName(kDays - 1 - d));
        seconds[static_cast<std::size_t>(d)] = found == days.end() ? 0 : found->second;
    }
    // Seven days of up to the largest 32-bit count each: added up in 64 bits.
    std::int64_t week = 0;
    for (int s : seconds) week += s;
    if (GameObject* label = weekLabel) label->SetText(PlayTimeText(week));
    if (GameObject* label = settingsLabel) {
        const PreferenceStore& prefs = engine().services().prefs;
        label->SetText(PlaySettingsText(ParentSettings::PlayLimitMinutes(prefs), PlayTimeLeft(prefs, progress),
                                        ParentSettings::PracticeFollows(prefs)));
    }

    // The longest day fills the chart once it passes 15 minutes: beside a day of 1800 s, one of
    // 900 s is half height. The floor also keeps the division below from dividing by zero in a
    // week without play.
    const int scale = std::max(kChartAtLeastSeconds, *std::max_element(seconds.begin(), seconds.end()));
    // Whole local days since day 0 of the tick count, from which the weekday names are worked out.
    const std::int64_t today = FloorDiv(engine().services().clock.LocalNowTicks(), kTicksPerDay);
    for (int d = 0; d < kDays; ++d) {
        const int played = seconds[static_cast<std::size_t>(d)];
        // With the default height of 160, 10 s against 900 would be under 2 units high and is
        // raised to 6. A day without play stays at 0, which the label's position below relies on.
        const float height = played > 0 ? std::max(kShortestBar, barHeight * float(played) / float(scale)) : 0;
        if (GameObject* bar = At(bars, d)) {
            bar->SetActive(played > 0);
            bar->size.y = height;
            // The position is the bar's middle and y grows downwards: with the baseline at 300, a
            // bar 50 high is centred on 275 and its foot stays on 300.
            bar->localPosition.y = barBaseline - height / 2;
        }
        if (GameObject* value = At(barValues, d)) {
            // Whole minutes, as the week's total counts them; the label sits on the bar's top.
            value->SetText(played <= 0 ? "" : played < 60 ? "<1 min" : std::to_string(played / 60) + " min");
            value->localPosition.y = barBaseline - height - kValueAboveBar;
        }
        if (GameObject* name = At(dayNames, d)) {
            const std::int64_t day = today - (kDays - 1 - d);
            // The second remainder keeps the index within 0..6 even for a negative day. On
            // Thursday 2024-01-04 today is day 738888, so slot 5 is 738887, whose remainder 2
            // gives Wed.
            name->SetText(d == kDays - 1 ? "Today" : kWeekdays[static_cast<std::size_t>(((day % 7) + 7) % 7)]);
        }
    }
}

}  // namespace tt
