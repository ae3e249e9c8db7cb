// Sound entries: lookup by name, their players, and how lists of them are read.
#include "app/Sound.h"

#include "platform/engine/GameObject.h"

namespace tt {

namespace {

// Reads lists of sounds from JSON, gives each entry a player, finds entries by name and writes
// them out again. Load takes either a list or the name of a list file, and both go through
// LoadEntries, which calls LoadEntry for each element. Loading fills in the names, numbers and
// clip data but leaves the player null until AttachPlayers runs. LoadEntry checks for unknown and
// missing keys before it reads any value, because indexing a constant JSON object needs the key to
// be there.
void LoadEntry(const nlohmann::json& j, Sound& sound, LoadContext& context)
{
    if (!j.is_object()) context.Fail("a sound is a JSON object with name, clip, volume, pitch and loop");
    for (const auto& [k, value] : j.items()) {
        if (k != "name" && k != "clip" && k != "volume" && k != "pitch" && k != "loop") {
            KeyScope scope(context, "." + k);
            context.Fail("unknown key");
        }
    }
    // Every entry gives all five values: none has a default.
    for (const char* required : {"name", "clip", "volume", "pitch", "loop"}) {
        if (!j.contains(required)) {
            KeyScope scope(context, std::string(".") + required);
            context.Fail("missing");
        }
    }
    {
        KeyScope scope(context, ".name");
        FieldCodec<std::string>::Load(j["name"], sound.name, context);
    }
    {
        KeyScope scope(context, ".clip");
        FieldCodec<std::string>::Load(j["clip"], sound.clip.name, context);
        sound.clip.data = context.LoadClip(sound.clip.name);
    }
    {
        KeyScope scope(context, ".volume");
        FieldCodec<float>::Load(j["volume"], sound.volume, context);
    }
    {
        KeyScope scope(context, ".pitch");
        FieldCodec<float>::Load(j["pitch"], sound.pitch, context);
    }
    {
        KeyScope scope(context, ".loop");
        FieldCodec<bool>::Load(j["loop"], sound.loop, context);
    }
}

void LoadEntries(const nlohmann::json& j, std::vector<Sound>& sounds, LoadContext& context)
{
    if (!j.is_array()) context.Fail("expected a list of sounds");
    // Replaces whatever the list held, so pointers to its old entries are no longer valid; an
    // empty array gives an empty list.
    sounds.assign(j.size(), Sound{});
    for (std::size_t i = 0; i < j.size(); ++i) {
        // The scopes nest: for the pitch of the third entry they are "[2]" and then ".pitch".
        KeyScope scope(context, "[" + std::to_string(i) + "]");
        LoadEntry(j[i], sounds[i], context);
    }
}

}  // namespace

// The pointer leads into the vector itself, so it lasts only until the list is reloaded or grows.
Sound* FindByName(std::vector<Sound>& sounds, const std::string& name)
{
    for (Sound& sound : sounds) {
        if (sound.name == name) return &sound;
    }
    return nullptr;
}

void AttachPlayers(std::vector<Sound>& sounds, GameObject& owner, Mixer& mixer, EventSink& events,
                   AudioSource::Role role)
{
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        Sound& sound = sounds[i];
        // The player is handed over to the owner and the entry keeps a plain pointer, which must
        // not outlive it. Each call adds new players, so a list is attached once.
        sound.source = &owner.AddAudioSource(
            std::make_unique<AudioSource>(mixer, events, role, sound.name, static_cast<int>(i)));
        sound.source->SetClip(sound.clip.data);
        sound.source->SetVolume(sound.volume);
        sound.source->SetPitch(sound.pitch);
        sound.source->SetLoop(sound.loop);
        sound.source->SetSpeech(sound.speech());
    }
}

// The source is the player's state name, or null before AttachPlayers. LoadEntry takes no such
// key, so this output does not serve as an authored list.
nlohmann::json FieldCodec<std::vector<Sound>>::Save(const std::vector<Sound>& sounds)
{
    nlohmann::json out = nlohmann::json::array();
    for (const Sound& sound : sounds) {
        out.push_back({{"name", sound.name},
                       {"clip", sound.clip.name},
                       {"volume", sound.volume},
                       {"pitch", sound.pitch},
                       {"source", sound.source ? nlohmann::json(sound.source->StateName()) : nlohmann::json(nullptr)},
                       {"loop", sound.loop}});
    }
    return out;
}

void FieldCodec<std::vector<Sound>>::Load(const nlohmann::json& j, std::vector<Sound>& sounds, LoadContext& context)
{
    if (j.is_string()) {
        const std::string file = j.get<std::string>();
        const nlohmann::json& list = context.ReadListFile(file);
        // Opened once the file has been read, so it covers the entries. The content goes straight
        // to LoadEntries, which wants an array, so a list file cannot name another file.
        ListFileScope scope(context, file);
        LoadEntries(list, sounds, context);
        return;
    }
    LoadEntries(j, sounds, context);
}

}  // namespace tt
