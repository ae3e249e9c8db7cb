// The play-time limit.
#include "app/PlayTimeGuard.h"

#include "app/AudioManager.h"
#include "app/LiveInstance.h"
#include "app/MusicManager.h"
#include "app/MusicOnOff.h"
#include "app/ParentSettings.h"
#include "app/PrefKeys.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ProgressStore.h"

#include <array>

namespace tt {

namespace {

// The day's play is read this often, not every frame.
constexpr double kCheckEvery = 1;
// While one of these is up a grown-up is at the screen: play does not end under their hands.
constexpr std::array<const char*, 3> kGrownUpsPanels = {"ParentsCorner", "GateTaskPanel", "ParentsHoldPanel"};

}  // namespace

// The stored days are weighed before any counting: a grown-up's reopening wins over the rest day,
// and the rest day wins over the seconds played. While the rest day reads today, the answer stays
// 0 whatever the limit or the day's count says.
int PlayTimeLeft(const PreferenceStore& prefs, const ProgressStore& progress)
{
    const int minutes = ParentSettings::PlayLimitMinutes(prefs);
    const std::string today = progress.DayName(0);
    // Both keys can hold today's name at once, so this test has to come before the rest day's or
    // reopening would have no effect.
    if (minutes <= 0 || prefs.GetString(prefkeys::kPlayAgainDay) == today) return -1;
    if (prefs.GetString(prefkeys::kRestDay) == today) return 0;
    const auto days = progress.DaysPlayed();
    const auto found = days.find(today);
    const int played = found == days.end() ? 0 : found->second;
    // Held at 0 because a negative result means no limit. With 20 minutes allowed, 1150 s played
    // leaves 50, while 1300 s gives 0 and not -100.
    return played >= minutes * 60 ? 0 : minutes * 60 - played;
}

const ClassInfo& PlayTimeGuard::Table()
{
    static const ClassTable<PlayTimeGuard> table = ClassTable<PlayTimeGuard>("PlayTimeGuard")
                                                       .RemovesLaterCopies()
                                                       .Field("reached", &PlayTimeGuard::reached)
                                                       .Field("quiet", &PlayTimeGuard::quiet);
    return table;
}

void PlayTimeGuard::OnCreate() { LiveInstance<PlayTimeGuard>::Claim(*this); }

PlayTimeGuard::~PlayTimeGuard() { LiveInstance<PlayTimeGuard>::Release(*this); }

// Works in two stages: until the limit is reached it asks PlayTimeLeft about once a second, and
// from then on it measures quiet each frame until the scene can change.
void PlayTimeGuard::OnFrame()
{
    if (LiveInstance<PlayTimeGuard>::Get() != this || engine().sceneName() == kRestScene) return;
    Services& services = engine().services();
    // The count starts at a full second, so the first frame that gets here checks at once.
    sinceCheck_ += engine().frameTime();
    if (!reached && sinceCheck_ >= kCheckEvery) {
        sinceCheck_ = 0;
        if (PlayTimeLeft(services.prefs, services.progress) == 0) {
            reached = true;
            quiet = 0;
            // Kept at once: a relaunch today finds play over too.
            const std::string today = services.progress.DayName(0);
            // Written only when the day differs, so reaching the limit again today does not store
            // the same value twice.
            if (services.prefs.GetString(prefkeys::kRestDay) != today) services.prefs.SetString(prefkeys::kRestDay, today);
        }
    }
    if (!reached) return;
    // The answer being given finishes first: its praise is said, the finger lifted.
    const bool busy = AudioManager::Speaking() || engine().pointer().isDown || GrownUpsAreHere();
    // Quiet has to be unbroken: 0.4 s of it followed by a touch starts again from 0.
    quiet = busy ? 0 : quiet + static_cast<float>(engine().frameTime());
    if (quiet < kQuietFor) return;
    reached = false;
    // The song is looked up before LoadScene, while sceneName() still gives the scene being left.
    const std::string song = MusicOnOff::SongForScene(engine().sceneName());
    if (MusicManager* music = MusicManager::Instance(); music && !song.empty()) music->Stop(song);
    engine().LoadScene(kRestScene);
}

bool PlayTimeGuard::GrownUpsAreHere() const
{
    for (const char* name : kGrownUpsPanels) {
        // A panel missing from the scene, or switched on under a hidden parent, does not hold play
        // open.
        if (const GameObject* panel = engine().Find(name); panel && panel->activeInHierarchy()) return true;
    }
    return false;
}

}  // namespace tt
