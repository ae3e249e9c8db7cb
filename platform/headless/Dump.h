// What `dump` and `prefs` answer: the running screen, one object, or the preference store, as JSON.
#pragma once

#include "platform/services/PreferenceStore.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace tt {

class Engine;
class GameObject;

nlohmann::ordered_json DumpScene(const Engine& engine);
nlohmann::ordered_json DumpObject(const GameObject& object);
// Integers as numbers, strings as strings.
nlohmann::ordered_json DumpPrefs(const PreferenceStore& prefs);
nlohmann::ordered_json DumpPrefs(const std::map<std::string, PrefValue>& values);

// One line of JSON; bytes that are not UTF-8 (from paths or a store's rows) become U+FFFD.
std::string Json(const nlohmann::ordered_json& value);

}  // namespace tt
