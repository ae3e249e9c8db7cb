// The key-value store that keeps a handful of integers and strings between launches.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace tt {

using PrefValue = std::variant<std::int32_t, std::string>;

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual bool HasKey(const std::string& key) const = 0;
    // An absent key, or one that holds a string, reads as `fallback`.
    virtual std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) const = 0;
    virtual void SetInt(const std::string& key, std::int32_t value) = 0;
    // An absent key, or one that holds an integer, reads as the empty string.
    virtual std::string GetString(const std::string& key) const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    // Every stored key and value, in key order (for --print-prefs and `prefs`).
    virtual std::map<std::string, PrefValue> All() const = 0;
};

}  // namespace tt
