// Reading and checking the authored animation clips.
#include "platform/engine/ClipLibrary.h"

#include <cmath>
#include <limits>

#include "platform/engine/ContentError.h"


namespace tt {

namespace {

using Channel = AnimationClip::Channel;
using Key = AnimationClip::Key;

// Turns the JSON of the animation clips into a map from clip name to clip, checking everything on
// the way. The library hands each clip to a reader, which checks the clip's own keys, then its
// tracks, then each track's keys in order. A table of track kinds links the JSON name to a channel
// and to the key form quoted in errors. The first fault found throws and ends the whole read, so a
// caller never gets a library with only some of its clips.
struct TrackKind {
    const char* name;
    Channel channel;
    // The key forms the track accepts, as written in error messages.
    const char* form;
};

constexpr TrackKind kTracks[] = {
    {"position", Channel::Position, "[t, x, y]"},
    {"scale", Channel::Scale, "[t, s] or [t, sx, sy]"},
    {"rotation", Channel::Rotation, "[t, degrees]"},
    {"opacity", Channel::Opacity, "[t, a]"},
};

// Returns null for an unknown name and leaves the error to ReadClip, which knows the full key to
// report.
const TrackKind* FindTrack(const std::string& name)
{
    for (const TrackKind& kind : kTracks) {
        if (name == kind.name) return &kind;
    }
    return nullptr;
}

class ClipReader {
public:
    explicit ClipReader(const std::string& file) : file_(file) {}

    AnimationClip ReadClip(const std::string& name, const nlohmann::json& json) const
    {
        if (!json.is_object()) Fail(name, "a clip must be an object");
        // Unknown keys are refused before anything is read. Otherwise a misspelt optional key such
        // as "Loop" would go unnoticed and the clip would quietly take the default.
        for (const auto& [key, value] : json.items()) {
            if (key != "loop" && key != "ease" && key != "tracks") Fail(name + "." + key, "unknown key");
        }
        // C++ does not fix the order in which these arguments are evaluated, so when both loop and
        // ease are wrong, either may be the one reported.
        AnimationClip clip(name, ReadLoop(name, json), ReadEase(name, json));
        const auto tracks = json.find("tracks");
        if (tracks == json.end()) Fail(name + ".tracks", "missing: a clip needs at least one track");
        if (!tracks->is_object() || tracks->empty()) {
            Fail(name + ".tracks", "must be an object with at least one track");
        }
        for (const auto& [trackName, keys] : tracks->items()) {
            // The path grows on the way down, as in "Pop.tracks.scale", and ReadTrack adds the
            // index to give "Pop.tracks.scale[1]".
            const std::string key = name + ".tracks." + trackName;
            const TrackKind* kind = FindTrack(trackName);
            if (!kind) Fail(key, "unknown track (use position, scale, rotation or opacity)");
            clip.SetTrack(kind->channel, ReadTrack(*kind, key, keys));
        }
        return clip;
    }

private:
    bool ReadLoop(const std::string& name, const nlohmann::json& json) const
    {
        const auto loop = json.find("loop");
        if (loop == json.end()) return false;
        if (!loop->is_boolean()) Fail(name + ".loop", "must be true or false");
        return loop->get<bool>();
    }

    AnimationClip::Ease ReadEase(const std::string& name, const nlohmann::json& json) const
    {
        const auto ease = json.find("ease");
        // Comparing a JSON value of another type with text is simply false, so a number or null
        // here falls through to the error below.
        if (ease == json.end() || *ease == "linear") return AnimationClip::Ease::Linear;
        if (*ease == "smooth") return AnimationClip::Ease::Smooth;
        // Fail is marked noreturn, which is why no return statement has to follow.
        Fail(name + ".ease", "must be \"linear\" or \"smooth\"");
    }

    std::vector<Key> ReadTrack(const TrackKind& kind, const std::string& key,
                               const nlohmann::json& json) const
    {
        if (!json.is_array() || json.empty()) {
            Fail(key, "must be a non-empty list of keys " + std::string(kind.form));
        }
        std::vector<Key> keys;
        for (std::size_t i = 0; i < json.size(); ++i) {
            const std::string keyName = key + "[" + std::to_string(i) + "]";
            Key frame = ReadKey(kind, keyName, json[i]);
            if (frame.time < 0) Fail(keyName, "time must not be negative");
            // Each time must be strictly greater than the one before, so equal times are refused
            // and the gap between neighbouring keys is above zero. The first key may start later
            // than 0.
            if (!keys.empty() && frame.time <= keys.back().time) {
                Fail(keyName, "times must increase from one key to the next");
            }
            keys.push_back(frame);
        }
        return keys;
    }

    Key ReadKey(const TrackKind& kind, const std::string& key, const nlohmann::json& json) const
    {
        // Anything but an array counts as size 0, which fits no form, so a bare 5 in place of a
        // key gets the same message as a key of the wrong length.
        const std::size_t size = json.is_array() ? json.size() : 0;
        // The time is included in the count: position takes 3 numbers, scale 2 or 3, and rotation
        // and opacity 2. The indexing of numbers further down relies on this check.
        const bool sizeFits = kind.channel == Channel::Position ? size == 3
                              : kind.channel == Channel::Scale  ? size == 2 || size == 3
                                                                : size == 2;
        if (!sizeFits) Fail(key, std::string("a key must be ") + kind.form);
        std::vector<double> numbers;
        for (const auto& item : json) {
            if (!item.is_number()) Fail(key, "every part of a key must be a number");
            // Values are kept as floats: larger ones would not survive the conversion.
            if (!(std::abs(item.get<double>()) <= std::numeric_limits<float>::max())) Fail(key, "a number too large");
            numbers.push_back(item.get<double>());
        }
        if (kind.channel == Channel::Opacity && (numbers[1] < 0 || numbers[1] > 1)) {
            Fail(key, "opacity must be between 0 and 1");
        }
        const float x = static_cast<float>(numbers[1]);
        // A single scale number serves both axes: [0.5, 2] gives {2, 2} and [0.5, 2, 3] gives {2,
        // 3}. Rotation and opacity use only the first component, so [0.5, 90] gives {90, 0}.
        const float y = size == 3 ? static_cast<float>(numbers[2]) : kind.channel == Channel::Scale ? x : 0;
        // The time stays a double; only the values are narrowed to float.
        return {numbers[0], {x, y}};
    }

    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const
    {
        throw ContentError(file_, "", key, problem);
    }

    // A reference, not a copy: the file name must outlive the reader, which holds in Read, where
    // the reader is a local.
    const std::string& file_;
};

}  // namespace

ClipLibrary ClipLibrary::Read(const nlohmann::json& clips, const std::string& fileName)
{
    // Checked before the reader exists, with an empty key because the fault lies in the whole
    // document.
    if (!clips.is_object()) throw ContentError(fileName, "", "", "must be an object of clip name -> clip");
    const ClipReader reader(fileName);
    ClipLibrary library;
    for (const auto& [name, json] : clips.items()) library.clips_.emplace(name, reader.ReadClip(name, json));
    return library;
}

const AnimationClip* ClipLibrary::Find(const std::string& name) const
{
    // The address of the map's own element is returned, so it is valid only as long as the library
    // holds the clip.
    const auto found = clips_.find(name);
    return found == clips_.end() ? nullptr : &found->second;
}

std::vector<std::string> ClipLibrary::names() const
{
    std::vector<std::string> result;
    result.reserve(clips_.size());
    for (const auto& [name, clip] : clips_) result.push_back(name);
    return result;
}

}  // namespace tt
