// The menu screen's controller.
#include "app/MainMenuUIMngr.h"

#include "app/DateForm.h"
#include "app/MusicManager.h"
#include "app/PrefKeys.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/services/Clock.h"
#include "platform/services/PreferenceStore.h"

namespace tt {

const ClassInfo& MainMenuUIMngr::Table()
{
    static const ClassTable<MainMenuUIMngr> table =
        ClassTable<MainMenuUIMngr>("MainMenuUIMngr").Action("StartMusic", &MainMenuUIMngr::StartMusic);
    return table;
}

void MainMenuUIMngr::OnCreate()
{
    // The first review prompt is due two days after the first launch.
    Services& services = engine().services();
    if (!services.prefs.HasKey(prefkeys::kLastReviewTime)) {
        const std::int64_t due = Clock::AddDays(services.clock.LocalNowTicks(), 2);
        services.prefs.SetString(prefkeys::kLastReviewTime, EncodeDateForm(due, services.clock));
    }
}

void MainMenuUIMngr::OnStart() { Invoke("StartMusic", 0.01); }

void MainMenuUIMngr::StartMusic()
{
    PreferenceStore& prefs = engine().services().prefs;
    if (!prefs.HasKey(prefkeys::kMusicPref)) prefs.SetInt(prefkeys::kMusicPref, 1);
    if (prefs.GetInt(prefkeys::kMusicPref) == 1) {
        if (MusicManager* music = MusicManager::Instance()) music->Play("ThemeSong");
    }
}

}  // namespace tt
