// The animation clips of the content, read from clips.json and looked up by name.
#pragma once

#include "platform/engine/AnimationClip.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tt {

class ClipLibrary {
public:
    // Reads an object of clip name -> {"loop": bool, "ease": "linear"|"smooth", "tracks": {...}}
    // where each track is a list of keys: position [t, x, y], scale [t, s] or [t, sx, sy],
    // rotation [t, degrees], opacity [t, a]. Throws ContentError naming `fileName` and the key
    // (as "Pop.tracks.scale[1]") for any fault.
    static ClipLibrary Read(const nlohmann::json& clips, const std::string& fileName);

    // Null when there is no clip of the name. The clips stay put while the library lives, even
    // when the library is moved, so animators may keep these pointers.
    const AnimationClip* Find(const std::string& name) const;
    bool Has(const std::string& name) const { return Find(name) != nullptr; }
    // Every clip name, in sorted order.
    std::vector<std::string> names() const;

private:
    std::map<std::string, AnimationClip> clips_;
};

}  // namespace tt
