// Preferences kept in a small SQLite file, with an in-memory fallback when the file is unusable.
#pragma once

#include "platform/services/EventSink.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace tt {

// $XDG_DATA_HOME/tumbletally/prefs.sqlite3, else ~/.local/share/tumbletally/prefs.sqlite3.
std::filesystem::path DefaultPreferencePath();

class SqlitePreferenceStore final : public PreferenceStore {
public:
    // Opens or creates the store at `file`, creating missing folders. Never fails: a damaged
    // file is moved aside to NAME.damaged-<UTC time> and a new one started; a file that
    // cannot be opened at all leaves the store in memory for this run. Either is logged once.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file, Log& log, EventSink& events);
    ~SqlitePreferenceStore() override;

    bool HasKey(const std::string& key) const override;
    std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) const override;
    std::string GetString(const std::string& key) const override;
    std::map<std::string, PrefValue> All() const override;

    // Each write is committed before returning and emitted as a "pref" event. A write that
    // cannot be saved is logged (once per run) and its value kept for this run.
    void SetInt(const std::string& key, std::int32_t value) override;
    void SetString(const std::string& key, const std::string& value) override;

private:
    struct Database;

    SqlitePreferenceStore(std::filesystem::path file, Log& log, EventSink& events);
    void Connect();
    void Set(const std::string& key, PrefValue value);

    std::filesystem::path file_;
    Log* log_;
    EventSink* events_;
    std::unique_ptr<Database> db_;  // null while running in memory only
    std::map<std::string, PrefValue> values_;
    bool writeFailureLogged_ = false;
};

}  // namespace tt
