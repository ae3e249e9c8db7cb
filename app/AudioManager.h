// The app's one registry of named sounds: every spoken word, praise, prompt, intro and click.
#pragma once

#include "app/Sound.h"
#include "platform/engine/Behaviour.h"

#include <string>
#include <vector>

namespace tt {

class AudioManager : public BehaviourOf<AudioManager> {
public:
    static const ClassInfo& Table();
    // The live registry, or null before the first one is created.
    static AudioManager* Instance();
    // Plays a sound by name on the live registry; nothing when there is none yet.
    static void Say(const std::string& name);

    ~AudioManager() override;

    std::vector<Sound> sounds;

    void OnCreate() override;

    // Plays the first entry of that name from its start; an unknown name plays nothing.
    void Play(const std::string& name);
    // The entry at a zero-based position, or null; callers may drive its player directly.
    Sound* At(int position);
};

}  // namespace tt
