// Where the engine gets a screen's objects from, by screen name.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tt {

class Engine;
class GameObject;

class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual bool Has(const std::string& sceneName) const = 0;
    // The screen's root objects with their fields set and their references resolved; creation
    // steps have not run. Throws ContentError when the screen file is broken.
    virtual std::vector<std::unique_ptr<GameObject>> Build(const std::string& sceneName, Engine& engine) = 0;
};

}  // namespace tt
