// The app's one registry of named sounds: every spoken word, praise, prompt, intro and click.
#pragma once

#include "app/Sound.h"
#include "app/SpokenMarks.h"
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
    // Whether a spoken line is sounding on the live registry; false when there is none.
    static bool Speaking();
    // Plays a sound by name on the live registry and shows `speaker` (when there is one) as
    // saying it, from the line's start until it ends.
    static void SayShowing(const std::string& name, GameObject* speaker);
    // Says `line` on the live registry once no spoken line sounds there, and empties it; true
    // when it was said. An empty line, or none while another line sounds, waits: false.
    static bool SayWhenQuiet(std::string& line);

    ~AudioManager() override;

    std::vector<Sound> sounds;
    // Set by code: for each entry, the time on the app's clock at which its last start ends;
    // -1 for an entry never started in this run.
    std::vector<float> heardUntil;

    void OnCreate() override;
    // Lowers the marks of the speakers whose lines have ended.
    void OnFrame() override;

    // Plays the first entry of that name from its start; an unknown name plays nothing.
    void Play(const std::string& name);
    // Starts the entry at a zero-based position on its own player, taken by position and not
    // by name; a position outside the list plays nothing.
    void PlayAt(int position);
    // PlayAt, and shows `speaker` (when there is one) as saying the entry while it sounds.
    void PlayAtShowing(int position, GameObject* speaker);
    // Stops the first entry of that name; an unknown name stops nothing.
    void Stop(const std::string& name);
    // The entry at a zero-based position, or null; callers may drive its player directly.
    Sound* At(int position);

    // Whether a spoken line is sounding now: one started through the registry whose clip has
    // not yet run out on the app's clock, or one whose player is still being mixed.
    bool VoiceSounding() const;
    // Whether the entry of that name is sounding now, by the same rule.
    bool Sounding(const std::string& name) const;
    // Whether that entry has sounded since the registry was made, that is in this run.
    bool HasPlayed(const std::string& name) const;

private:
    void Start(std::size_t position);
    bool SoundingAt(std::size_t position) const;

    SpokenMarks speakers_;
};

}  // namespace tt
