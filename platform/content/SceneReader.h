// Turns one screen file into screen objects, checking every key, field, action and reference.
#pragma once

#include "platform/engine/LoadContext.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tt {

class BehaviourRegistry;
class ContentLibrary;
class GameObject;
class Polyline;
class Trail;
struct TextStyle;

class SceneReader final : public LoadContext {
public:
    SceneReader(std::string file, const BehaviourRegistry& registry, ContentLibrary& library);

    // Throws ContentError with the file, the object path and the key of the first fault.
    std::vector<std::unique_ptr<GameObject>> Read(const nlohmann::json& document);

    GameObject* ResolveObject(const std::string& name) override;
    void RequirePicture(const std::string& name) override;
    std::shared_ptr<const AudioClip> LoadClip(const std::string& name) override;
    const nlohmann::json& ReadListFile(const std::string& relativePath) override;
    [[noreturn]] void Fail(const std::string& problem) override;
    std::vector<ActionBinding> ReadBindings(const nlohmann::json& bindings) override;

private:
    // Both pointers are borrowed: the GameObject and the JSON node it was made from must outlive
    // the entry, and changing or moving the document in between could leave spec dangling.
    struct Pending {
        GameObject* object;
        const nlohmann::json* spec;
        std::string path;
    };

    std::unique_ptr<GameObject> MakeObject(const nlohmann::json& spec, const std::string& parentPath);
    void ReadComponents(const Pending& pending);
    void ReadFields(const Pending& pending);
    void ReadButton(const Pending& pending);
    void ReadTextStyle(const nlohmann::json& j, TextStyle& style);
    void ReadPolyline(const nlohmann::json& j, Polyline& line);
    void ReadTrail(const nlohmann::json& j, Trail& trail);
    // Moves the error position to another object. The key is cleared along with it, since one left
    // from the previous object would be reported against the new path.
    void Enter(const std::string& path) { objectPath_ = path; key.clear(); }

    std::string file_;
    // This and library_ are references, so both must outlive the reader.
    const BehaviourRegistry& registry_;
    ContentLibrary& library_;
    std::string objectPath_;
    std::vector<Pending> pending_;
    // A multimap keeps each object of a repeated name, which lets a lookup tell an ambiguous name
    // from a unique one; a plain map would hold one and hide the clash.
    std::multimap<std::string, GameObject*> byName_;
};

}  // namespace tt
