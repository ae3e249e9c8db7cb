// The preference store in the browser: the SQLite file lives in the page's memory and is copied
// to the browser's persistent store (IndexedDB) after each write, so a value set is kept across
// reloads and closed tabs. What the page's store did on the way (a foreign database set aside,
// no IndexedDB at all, a write the browser refused) is logged, one line each.
#pragma once

#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"

#include <memory>

namespace tt {

// Asks the page to copy the store folder to IndexedDB once the current call into the app has
// returned; calls in one frame make one copy.
void FlushPageStore();

class FlushedPreferenceStore final : public PreferenceStore {
public:
    FlushedPreferenceStore(std::unique_ptr<PreferenceStore> inner, Log& log);
    ~FlushedPreferenceStore() override;
    FlushedPreferenceStore(const FlushedPreferenceStore&) = delete;
    FlushedPreferenceStore& operator=(const FlushedPreferenceStore&) = delete;

    // The store that writes the file, for the progress kept beside it.
    const PreferenceStore& inner() const { return *inner_; }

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
