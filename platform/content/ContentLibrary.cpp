// The authored content folder.
#include "platform/content/ContentLibrary.h"

#include "platform/audio/ClipCache.h"
#include "platform/content/SceneReader.h"
#include "platform/engine/ContentError.h"
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace tt {

namespace {

// Names that become paths stay inside the content folder.
bool IsSafeName(const std::string& name, bool allowFolders)
{
    if (name.empty() || name.size() > 200) return false;
    if (name.find("..") != std::string::npos || name.front() == '/') return false;
    return std::all_of(name.begin(), name.end(), [&](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '.' ||
               (allowFolders && c == '/');
    });
}

}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root, const BehaviourRegistry& registry, ClipCache& clips)
    : root_(std::move(root)), registry_(registry), clips_(clips)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(root_ / "scenes", ec)) {
        throw ContentError(root_.string(), "", "", "not a content folder (it has no scenes/ folder)");
    }
    if (std::filesystem::exists(root_ / "clips.json", ec)) {
        animations_ = ClipLibrary::Read(ReadJson("clips.json"), (root_ / "clips.json").string());
    }
    if (std::filesystem::exists(root_ / "settings.json", ec)) ReadSettings();
    for (const auto& entry : std::filesystem::directory_iterator(root_ / "pictures", ec)) {
        if (entry.path().extension() == ".png") pictures_.insert(entry.path().stem().string());
    }
}

void ContentLibrary::ReadSettings()
{
    const std::string file = (root_ / "settings.json").string();
    const nlohmann::json settings = ReadJson("settings.json");
    if (!settings.is_object()) throw ContentError(file, "", "", "expected a JSON object");
    for (const auto& [key, value] : settings.items()) {
        if (key != "links") throw ContentError(file, "", key, "unknown key");
        if (!value.is_object()) throw ContentError(file, "", key, "expected an object of link names and links");
        for (const auto& [name, link] : value.items()) {
            if (!link.is_string()) throw ContentError(file, "", "links." + name, "expected a link");
            const std::string text = link.get<std::string>();
            // Only secure web pages and the store's own scheme may leave the app.
            if (text.rfind("https://", 0) != 0 && text.rfind("market://", 0) != 0) {
                throw ContentError(file, "", "links." + name, "only https: and market: links are allowed");
            }
            links_[name] = text;
        }
    }
}

std::filesystem::path ContentLibrary::ScenePath(const std::string& sceneName) const
{
    return root_ / "scenes" / (sceneName + ".json");
}

bool ContentLibrary::Has(const std::string& sceneName) const
{
    std::error_code ec;
    return IsSafeName(sceneName, false) && sceneName.find('.') == std::string::npos &&
           std::filesystem::is_regular_file(ScenePath(sceneName), ec);
}

std::vector<std::unique_ptr<GameObject>> ContentLibrary::Build(const std::string& sceneName, Engine&)
{
    const std::string relative = "scenes/" + sceneName + ".json";
    SceneReader reader((root_ / relative).string(), registry_, *this);
    return reader.Read(ReadJson(relative));
}

std::vector<std::string> ContentLibrary::SceneNames() const
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / "scenes", ec)) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void ContentLibrary::CheckAll()
{
    for (const std::string& name : SceneNames()) {
        const std::string relative = "scenes/" + name + ".json";
        if (!Has(name)) throw ContentError((root_ / relative).string(), "", "", "screen file names may use letters, digits, '_' and '-' only");
        SceneReader reader((root_ / relative).string(), registry_, *this);
        reader.Read(ReadJson(relative));
    }
}

std::shared_ptr<const AudioClip> ContentLibrary::LoadClip(const std::string& name, std::string* error)
{
    if (!IsSafeName(name, true)) {
        *error = "\"" + name + "\" is not a clip name";
        return nullptr;
    }
    // The built content is Opus; test folders and hand-made content may hold WAV.
    const std::filesystem::path opus = root_ / "audio" / (name + ".opus");
    return clips_.Get(std::filesystem::exists(opus) ? opus : root_ / "audio" / (name + ".wav"), error);
}

nlohmann::json ContentLibrary::ReadJson(const std::string& relativePath) const
{
    const std::string file = (root_ / relativePath).string();
    if (!IsSafeName(relativePath, true)) throw ContentError(file, "", "", "not a file name of the content folder");
    std::ifstream in(root_ / relativePath, std::ios::binary);
    if (!in) throw ContentError(file, "", "", "missing or unreadable");
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& error) {
        throw ContentError(file, "", "", std::string("malformed JSON: ") + error.what());
    }
}

}  // namespace tt
