// What `dump` and `prefs` answer: the running screen, one object, or the preference store, as JSON.
#pragma once

#include <nlohmann/json.hpp>

namespace tt {

class Engine;
class GameObject;
class PreferenceStore;

nlohmann::ordered_json DumpScene(const Engine& engine);
nlohmann::ordered_json DumpObject(const GameObject& object);
// Integers as numbers, strings as strings.
nlohmann::ordered_json DumpPrefs(const PreferenceStore& prefs);

}  // namespace tt
