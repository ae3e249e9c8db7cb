// Each count copied to the browser's store as it is made; the play time every few seconds.
#include "platform/web/FlushedProgressStore.h"

#include "platform/web/FlushedPreferenceStore.h"

#include <utility>

namespace tt {

FlushedProgressStore::FlushedProgressStore(std::unique_ptr<ProgressStore> inner) : inner_(std::move(inner)) {}

FlushedProgressStore::~FlushedProgressStore()
{
    // The store saves the play time not yet saved as it goes.
    inner_.reset();
    FlushPageStore();
}

void FlushedProgressStore::Heard(int number)
{
    inner_->Heard(number);
    FlushPageStore();
}

void FlushedProgressStore::Answered(int number, bool right)
{
    inner_->Answered(number, right);
    FlushPageStore();
}

void FlushedProgressStore::Traced(int number)
{
    inner_->Traced(number);
    FlushPageStore();
}

void FlushedProgressStore::AddPlayTime(double seconds, bool touching)
{
    inner_->AddPlayTime(seconds, touching);
    // A copy that finds the file unchanged writes nothing.
    sinceCopy_ += seconds;
    if (sinceCopy_ >= kPlayTimeCopyEvery) {
        sinceCopy_ = 0;
        FlushPageStore();
    }
}

void FlushedProgressStore::Clear()
{
    inner_->Clear();
    FlushPageStore();
}

}  // namespace tt
