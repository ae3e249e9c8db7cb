// Preferences kept in a small SQLite file, with an in-memory fallback when the file is unusable.
#pragma once

#include "platform/services/EventSink.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tt {

// $XDG_DATA_HOME/tumbletally/prefs.sqlite3, else $HOME/.local/share/tumbletally/prefs.sqlite3
// (each only when it is an absolute path); an empty path when neither is usable.
std::filesystem::path DefaultPreferencePath();

class SqlitePreferenceStore final : public PreferenceStore {
public:
    // Opens or creates the store at `file`, creating missing folders. Never fails:
    // - a damaged file (not a database, failing its checks, a prefs table of the wrong shape)
    //   is moved aside untouched to NAME.damaged-<UTC time> and a new one started;
    // - another program's database (any object of the schema that is not the prefs table or
    //   one of the app's progress tables in its exact shape) is left untouched and the store
    //   lives in memory;
    // - a file that can be read but not written is read, and later writes live in memory;
    // - a file held by another running copy of the app is read, and writes live in memory;
    // - a file that cannot be opened at all leaves the store in memory.
    // Each is logged once. Rows whose key or value is not valid text, or of a type the app does
    // not write, are left out and logged once: one damaged row costs only that row.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file, Log& log, EventSink& events);
    // Reads the store without changing anything on disk (no folder, file, table or journal is
    // made). A missing file reads as empty; a file that cannot be read as a store of this app
    // gives nothing and sets `error`. Rows left out are logged.
    static std::optional<std::map<std::string, PrefValue>> Read(const std::filesystem::path& file, Log& log,
                                                               std::string* error);
    ~SqlitePreferenceStore() override;

    // Whether this store writes its file: it is this app's, readable, writable and not held by
    // another running copy. The app's other tables share the file only then.
    bool WritesFile() const { return db_ != nullptr; }
    // Where this run moved a damaged file before starting a new one, if it did: what of the
    // child's progress in it still passes its checks can be taken from there.
    const std::optional<std::filesystem::path>& setAside() const { return setAside_; }

    bool HasKey(const std::string& key) const override;
    std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) const override;
    std::string GetString(const std::string& key) const override;
    std::map<std::string, PrefValue> All() const override;

    // Each write is emitted as a "pref" event and committed before returning, unless another
    // process holds the file's lock: then it is queued and a writer thread commits the queue
    // in order as soon as the lock is free, so a frame never waits on the disk's lock (at the
    // end of the run the queue gets a few seconds more). A write that cannot be saved is logged
    // (once per run) and its value kept for this run.
    void SetInt(const std::string& key, std::int32_t value) override;
    void SetString(const std::string& key, const std::string& value) override;

private:
    struct Database;
    struct Pending {
        std::string key;
        PrefValue value;
    };

    SqlitePreferenceStore(std::filesystem::path file, Log& log, EventSink& events);
    void Connect();
    void ReadOnlyFallback(const std::string& why);
    void Set(const std::string& key, PrefValue value);
    // Runs the upsert on the connection; the caller holds dbMutex_.
    int Write(const Pending& pending);
    void NoteWriteFailure(int code);
    void WriterLoop();
    void ReportFromWriter();

    std::filesystem::path file_;
    Log* log_;
    EventSink* events_;
    int lockFd_ = -1;               // held for the whole run: one running copy writes the file
    std::unique_ptr<Database> db_;  // null while running in memory only
    std::map<std::string, PrefValue> values_;
    std::optional<std::filesystem::path> setAside_;
    bool writeFailureLogged_ = false;

    // The queue of writes that met a lock, drained in order by the writer thread.
    std::mutex dbMutex_;
    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<Pending> queue_;
    bool stopping_ = false;
    std::vector<std::string> writerReports_;  // log lines from the writer, written on the main thread
    std::thread writer_;
};

}  // namespace tt
