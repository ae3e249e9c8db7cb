// The authored content folder: screen files, list files, pictures and clips, read and checked.
#pragma once

#include "platform/engine/ClipLibrary.h"
#include "platform/engine/SceneSource.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tt {

class AudioClip;
class BehaviourRegistry;
class ClipCache;
class ClipPrefetch;

class ContentLibrary final : public SceneSource {
public:
    // Throws ContentError when the folder does not exist.
    ContentLibrary(std::filesystem::path root, const BehaviourRegistry& registry, ClipCache& clips);
    ~ContentLibrary() override;

    const std::filesystem::path& root() const { return root_; }

    bool Has(const std::string& sceneName) const override;
    std::vector<std::unique_ptr<GameObject>> Build(const std::string& sceneName, Engine& engine) override;

    // Checks every picture's header and builds every screen file once without starting it; throws
    // the first ContentError. The file of `firstScene` is kept, parsed, for its first Build.
    void CheckAll(const std::string& firstScene = "");
    std::vector<std::string> SceneNames() const;

    bool HasPicture(const std::string& name) const { return pictures_.count(name) != 0; }
    // The links of settings.json, by name (none when the folder has no such file).
    const std::map<std::string, std::string>& links() const { return links_; }
    // The animation clips of clips.json (none when the folder has no such file).
    const ClipLibrary& animations() const { return animations_; }
    // The clip at audio/NAME.opus, or else audio/NAME.wav; null with `error` set when it is missing or broken.
    std::shared_ptr<const AudioClip> LoadClip(const std::string& name, std::string* error);
    // A JSON file of the folder; throws ContentError naming it when missing or malformed.
    nlohmann::json ReadJson(const std::string& relativePath) const;
    // A list file that screens name (such as "sounds.json"), read once and kept for the run: every
    // screen names the same few, and the check reads every screen.
    const nlohmann::json& ReadListFile(const std::string& relativePath);

private:
    // Reads one screen file whole, as the check does; throws its first ContentError.
    void CheckScene(const std::string& name);
    // Refuses a picture file that is not a PNG or would decode to an absurd size.
    void CheckPictures() const;
    std::filesystem::path ScenePath(const std::string& sceneName) const;
    void ReadSettings();

    std::filesystem::path root_;
    const BehaviourRegistry& registry_;
    ClipCache& clips_;
    std::set<std::string> pictures_;
    std::vector<std::filesystem::path> pictureFiles_;
    // The first screen's file as the check parsed it, until that screen is first built.
    std::string keptScene_;
    std::optional<nlohmann::json> kept_;
    ClipLibrary animations_;
    std::map<std::string, std::string> links_;
    // Guards the list files and the clips while screens are read side by side.
    std::mutex shared_;
    // Each list file that has been read, by its path in the folder.
    std::map<std::string, nlohmann::json> listFiles_;
    // Each clip that has loaded, by name.
    std::map<std::string, std::shared_ptr<const AudioClip>> loadedClips_;
    // While the content is checked: the clip files being read ahead.
    std::unique_ptr<ClipPrefetch> prefetch_;
};

}  // namespace tt
