// The play-time limit: once the child has played the minutes a grown-up allowed today, the screen
// lets its answer finish and then gives way to the resting screen, which only the grown-ups' gate
// leaves. The time is the day's play as the progress page counts it, on the app's clock.
#pragma once

#include "platform/engine/Behaviour.h"

#include <string>

namespace tt {

class PreferenceStore;
class ProgressStore;

// The seconds of play left today under the limit; negative when there is no limit today (none
// set, or a grown-up opened play again today).
int PlayTimeLeft(const PreferenceStore& prefs, const ProgressStore& progress);

class PlayTimeGuard : public BehaviourOf<PlayTimeGuard> {
public:
    static const ClassInfo& Table();
    static constexpr const char* kRestScene = "Rest";
    // The screen gives way only after this long with no voice speaking and no finger down.
    static constexpr double kQuietFor = 0.5;

    // Set by code: the limit was reached, and how long the screen has been quiet since.
    bool reached = false;
    float quiet = 0;

    void OnCreate() override;
    void OnFrame() override;
    ~PlayTimeGuard() override;

private:
    bool GrownUpsAreHere() const;
    double sinceCheck_ = 1;
};

}  // namespace tt
