// One named audio entry of an authored, ordered list, shared by the sound registry and the music player.
#pragma once

#include "platform/engine/AudioSource.h"
#include "platform/engine/FieldCodec.h"

#include <memory>
#include <string>
#include <vector>

namespace tt {

class AudioClip;

// An authored clip: its name under the content's audio folder, and the decoded data.
struct ClipRef {
    std::string name;
    std::shared_ptr<const AudioClip> data;
};

struct Sound {
    std::string name;
    ClipRef clip;
    float volume = 1;
    float pitch = 1;
    // The entry's own player; set when its registry is created, never authored.
    AudioSource* source = nullptr;
    bool loop = false;

    // The content keeps spoken lines under audio/voice/; the other entries are clicks and effects.
    bool speech() const { return clip.name.starts_with("voice/"); }
};

// The first entry whose name equals `name` exactly, or null.
Sound* FindByName(std::vector<Sound>& sounds, const std::string& name);

// Gives every entry its own player on `owner`, set up from the entry, in list order.
void AttachPlayers(std::vector<Sound>& sounds, GameObject& owner, Mixer& mixer, EventSink& events,
                   AudioSource::Role role);

// A copy of an entry gets its own player when its registry is created, never the original's.
template <>
struct FieldCopy<Sound> {
    static void Copy(const Sound& from, Sound& to, const CopyMap&)
    {
        to = from;
        to.source = nullptr;
    }
};

// A sound list is written in the screen file, or is the name of a list file such as "sounds.json".
template <>
struct FieldCodec<std::vector<Sound>> {
    static nlohmann::json Save(const std::vector<Sound>& sounds);
    static void Load(const nlohmann::json& j, std::vector<Sound>& sounds, LoadContext& context);
};

}  // namespace tt
