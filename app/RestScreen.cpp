// The resting screen.
#include "app/RestScreen.h"

#include "app/AudioManager.h"
#include "app/PrefKeys.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ProgressStore.h"

namespace tt {

// Asks Invoke for the goodbye line once the screen starts, and on PlayAgain stores the current
// day's name before loading the main menu.
const ClassInfo& RestScreen::Table()
{
    static const ClassTable<RestScreen> table = ClassTable<RestScreen>("RestScreen")
                                                    .Action("SayGoodbye", &RestScreen::SayGoodbye)
                                                    .Action("PlayAgain", &RestScreen::PlayAgain);
    return table;
}

void RestScreen::OnStart() { Invoke("SayGoodbye", kGoodbyeAfter); }

void RestScreen::SayGoodbye() { AudioManager::Say("Goodbye"); }

void RestScreen::PlayAgain()
{
    Services& services = engine().services();
    // What is stored is a day's name and not a plain yes, so the permission can be told apart from
    // one given on another day.
    services.prefs.SetString(prefkeys::kPlayAgainDay, services.progress.DayName(0));
    engine().LoadScene("MainMenu");
}

}  // namespace tt
