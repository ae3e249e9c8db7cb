// The preference store in the browser: the SQLite file lives in memory and is copied to the
// browser's persistent store (IndexedDB) after each write, so a value set is kept across
// reloads and closed tabs.
#pragma once

#include "platform/services/PreferenceStore.h"

#include <memory>

namespace tt {

class FlushedPreferenceStore final : public PreferenceStore {
public:
    explicit FlushedPreferenceStore(std::unique_ptr<PreferenceStore> inner);

    bool HasKey(const std::string& key) const override { return inner_->HasKey(key); }
    std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) const override { return inner_->GetInt(key, fallback); }
    void SetInt(const std::string& key, std::int32_t value) override;
    std::string GetString(const std::string& key) const override { return inner_->GetString(key); }
    void SetString(const std::string& key, const std::string& value) override;
    std::map<std::string, PrefValue> All() const override { return inner_->All(); }

private:
    std::unique_ptr<PreferenceStore> inner_;
};

}  // namespace tt
