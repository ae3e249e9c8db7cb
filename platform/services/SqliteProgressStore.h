// The child's progress kept in the preference file, in tables of its own.
#pragma once

#include "platform/services/Clock.h"
#include "platform/services/EventSink.h"
#include "platform/services/Log.h"
#include "platform/services/ProgressStore.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tt {

class PreferenceStore;

class SqliteProgressStore final : public ProgressStore {
public:
    // Opens the progress tables in `file` (normally the preference file, opened by the
    // preference store first, which sets a damaged file aside). Never fails: a progress table of
    // the app's shape with rows this app did not write is renamed to progress_damaged_<UTC time>
    // and a new one started; tables of another shape under the progress names are another
    // program's, and leave the file untouched; a file that cannot be used leaves the progress in
    // memory for this run. Each is logged once.
    static std::unique_ptr<SqliteProgressStore> Open(const std::filesystem::path& file, Clock& clock, Log& log,
                                                     EventSink& events);
    // The progress tables in the preference file when the preference store writes that file;
    // otherwise (another program's database, a damaged or read-only file, another running copy)
    // the progress lives in memory for this run and the file is left as the store left it. When
    // the preference store set a damaged file aside, the progress tables in it that still pass
    // their checks come into the new file.
    static std::unique_ptr<SqliteProgressStore> OpenBeside(const PreferenceStore& prefs, const std::filesystem::path& file,
                                                           Clock& clock, Log& log, EventSink& events);
    // The progress as stored, for printing: the file is checked and read as the preference store
    // reads it for printing, and nothing is made, renamed or written. No file reads as no progress;
    // a file that is not a regular file, not this app's store, damaged or unreadable gives nothing,
    // with `error` set.
    static std::unique_ptr<SqliteProgressStore> Read(const std::filesystem::path& file, Clock& clock, Log& log,
                                                     EventSink& events, std::string* error);
    // Saves the play time not yet saved.
    ~SqliteProgressStore() override;

    // Each count is committed before returning and emitted as a "progress" event.
    void Heard(int number) override;
    void Answered(int number, bool right) override;
    void Traced(int number) override;
    void EndQuestions() override;
    // Kept in memory and saved every half minute of play, so frames do not wait on the disk.
    void AddPlayTime(double seconds, bool touching) override;

    NumberProgress Number(int number) const override;
    std::map<std::string, int> DaysPlayed() const override;
    std::string DayName(int daysAgo) const override;
    void Clear() override;

private:
    struct Database;

    SqliteProgressStore(std::filesystem::path file, Clock& clock, Log& log, EventSink& events);
    void Connect();
    void TakeFromSetAside(const std::filesystem::path& aside);
    void Count(int number, ProgressKind kind);
    void SavePlayTime();
    // One row upserted; false when the write failed.
    bool WriteCount(int number, ProgressKind kind, int count);
    bool WriteDay(const std::string& day, int seconds);
    void WriteFailed();

    std::filesystem::path file_;
    Clock* clock_;
    Log* log_;
    EventSink* events_;
    std::unique_ptr<Database> db_;  // null while running in memory only
    std::array<NumberProgress, kProgressNumbers> numbers_{};
    // The numbers whose open question has had a wrong answer.
    std::array<bool, kProgressNumbers> missed_{};
    std::array<bool, kProgressNumbers> open_{};
    std::map<std::string, int> days_;
    double unsavedSeconds_ = 0;
    // Frame time since the pointer was last down; the app starts as if just touched.
    double sinceTouch_ = 0;
    bool writeFailureLogged_ = false;
};

}  // namespace tt
