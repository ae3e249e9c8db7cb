// The music player.
#include "app/MusicManager.h"

#include "app/LiveInstance.h"
#include "app/PrefKeys.h"
#include "platform/engine/ClassTable.h"
#include "platform/services/PreferenceStore.h"

namespace tt {

// Drives the songs of a list by name. OnCreate claims the shared instance, attaches a player to
// each song and stores a first preference; the destructor gives the claim back. Play, Pause and
// Stop go through one lookup, which reports an unknown name as an event and returns null, so a
// wrong name changes no song.
const ClassInfo& MusicManager::Table()
{
    static const ClassTable<MusicManager> table = ClassTable<MusicManager>("MusicManager")
                                                      .RemovesLaterCopies()
                                                      .Authored("songs", &MusicManager::songs)
                                                      .Action("Play", &MusicManager::Play)
                                                      .Action("Pause", &MusicManager::Pause)
                                                      .Action("Stop", &MusicManager::Stop);
    return table;
}

MusicManager* MusicManager::Instance() { return LiveInstance<MusicManager>::Get(); }

MusicManager::~MusicManager() { LiveInstance<MusicManager>::Release(*this); }

void MusicManager::OnCreate()
{
    // A copy that fails to claim the instance stops here, before it attaches players or touches
    // the preference.
    if (!LiveInstance<MusicManager>::Claim(*this)) return;
    Services& services = engine().services();
    AttachPlayers(songs, gameObject(), services.mixer, services.events, AudioSource::Role::Song);
    // Music is on at the first launch; a stored choice is never overwritten.
    if (!services.prefs.HasKey(prefkeys::kMusicPref)) services.prefs.SetInt(prefkeys::kMusicPref, 1);
}

Sound* MusicManager::Lookup(const std::string& op, const std::string& name)
{
    // Of two songs with the same name only the first is found. op has no part in the search; it
    // only labels the report.
    Sound* song = FindByName(songs, name);
    if (!song) AudioSource::ReportMissing(engine().services().events, AudioSource::Role::Song, op, name);
    return song;
}

void MusicManager::Play(const std::string& name)
{
    if (Sound* song = Lookup("play", name)) song->source->Play();
}

void MusicManager::Pause(const std::string& name)
{
    if (Sound* song = Lookup("pause", name)) song->source->Pause();
}

void MusicManager::Stop(const std::string& name)
{
    if (Sound* song = Lookup("stop", name)) song->source->Stop();
}

}  // namespace tt
