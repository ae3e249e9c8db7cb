// The sound registry.
#include "app/AudioManager.h"

#include "app/LiveInstance.h"
#include "platform/engine/ClassTable.h"

namespace tt {

// Keeps one live list of named sounds and starts them on request. At creation an object claims the
// live slot, and only the holder of the claim gets players; its destructor gives the slot back.
// Say goes through Instance to the live object and on to Play, which searches by name, while At
// picks by position. OnCreate must have run before Play, which uses an entry's player without a
// null check.
const ClassInfo& AudioManager::Table()
{
    static const ClassTable<AudioManager> table = ClassTable<AudioManager>("AudioManager")
                                                      .RemovesLaterCopies()
                                                      .Authored("sounds", &AudioManager::sounds)
                                                      .Action("Play", &AudioManager::Play);
    return table;
}

AudioManager* AudioManager::Instance() { return LiveInstance<AudioManager>::Get(); }

// With no live registry the name is dropped without a report; with one, an unknown name reaches
// Play and is reported there.
void AudioManager::Say(const std::string& name)
{
    if (AudioManager* sounds = Instance()) sounds->Play(name);
}

AudioManager::~AudioManager() { LiveInstance<AudioManager>::Release(*this); }

void AudioManager::OnCreate()
{
    // A later copy stops here without players of its own, and the first registry stays the live
    // one.
    if (!LiveInstance<AudioManager>::Claim(*this)) return;
    Services& services = engine().services();
    // Every player is made now, so that playing later is only a lookup and a start.
    AttachPlayers(sounds, gameObject(), services.mixer, services.events, AudioSource::Role::Sound);
}

void AudioManager::Play(const std::string& name)
{
    Sound* sound = FindByName(sounds, name);
    if (!sound) {
        // A miss is recorded as an event and playing goes on: asking for "two" when the list has
        // "Two" ends here.
        AudioSource::ReportMissing(engine().services().events, AudioSource::Role::Sound, "play", name);
        return;
    }
    sound->source->Play();
}

// The pointer leads into the vector itself, so it holds only while the list is not resized. With
// four entries, 3 is the last valid position.
Sound* AudioManager::At(int position)
{
    if (position < 0 || position >= static_cast<int>(sounds.size())) return nullptr;
    return &sounds[static_cast<std::size_t>(position)];
}

}  // namespace tt
