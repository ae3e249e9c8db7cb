// The child's progress in the browser: kept in the page's copy of the preference file by the
// store it wraps, and copied to IndexedDB after each count, as the preferences are.
#pragma once

#include "platform/services/ProgressStore.h"

#include <memory>

namespace tt {

class FlushedProgressStore final : public ProgressStore {
public:
    // How often the play time, which the store writes every half minute of play, is copied.
    static constexpr double kPlayTimeCopyEvery = 5;

    explicit FlushedProgressStore(std::unique_ptr<ProgressStore> inner);
    ~FlushedProgressStore() override;
    FlushedProgressStore(const FlushedProgressStore&) = delete;
    FlushedProgressStore& operator=(const FlushedProgressStore&) = delete;

    void Heard(int number) override;
    void Answered(int number, bool right) override;
    void Traced(int number) override;
    // Open questions live in memory only: nothing to copy to the page's store.
    void EndQuestions() override { inner_->EndQuestions(); }
    void AddPlayTime(double seconds, bool touching) override;

    NumberProgress Number(int number) const override { return inner_->Number(number); }
    std::map<std::string, int> DaysPlayed() const override { return inner_->DaysPlayed(); }
    std::string DayName(int daysAgo) const override { return inner_->DayName(daysAgo); }
    void Clear() override;

private:
    std::unique_ptr<ProgressStore> inner_;
    double sinceCopy_ = 0;
};

}  // namespace tt
