// What `dump` and `prefs` answer: the running screen, one object, or the preference store, as JSON.
#pragma once

#include <nlohmann/json.hpp>

namespace tt {

class Engine;
class GameObject;
class PreferenceStore;
class ProgressStore;

nlohmann::ordered_json DumpScene(const Engine& engine);
nlohmann::ordered_json DumpObject(const GameObject& object);
// Integers as numbers, strings as strings.
nlohmann::ordered_json DumpPrefs(const PreferenceStore& prefs);
// {"numbers": {"1": {"heard": N, ...}, ...}, "days": {"YYYY-MM-DD": seconds, ...}}
nlohmann::ordered_json DumpProgress(const ProgressStore& progress);

}  // namespace tt
