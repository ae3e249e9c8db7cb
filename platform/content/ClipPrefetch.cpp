// Reading clip files ahead.
#include "platform/content/ClipPrefetch.h"

#include "platform/audio/ClipCache.h"

#include <string>
#include <system_error>

namespace tt {

ClipPrefetch::ClipPrefetch(std::vector<std::filesystem::path> files, int threads)
    : files_(std::move(files)), clips_(files_.size()), state_(files_.size(), State::Queued)
{
    for (std::size_t i = 0; i < files_.size(); ++i) index_.emplace(files_[i].lexically_normal(), i);
#ifndef __EMSCRIPTEN__
    try {
        for (int t = 0; t < threads && static_cast<std::size_t>(t) < files_.size(); ++t) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // Fewer threads, or none: what the others do not read is loaded when asked for.
    }
#else
    (void)threads;
#endif
    if (threads_.empty()) index_.clear();
}

ClipPrefetch::~ClipPrefetch()
{
    // Nothing more is started; the files being read are finished.
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        next_ = files_.size();
    }
    for (std::thread& thread : threads_) thread.join();
}

void ClipPrefetch::Work()
{
    // A cache of its own on each thread: files are read side by side, each once.
    ClipCache cache;
    for (;;) {
        std::size_t i = 0;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            while (next_ < files_.size() && state_[next_] != State::Queued) ++next_;
            if (next_ == files_.size()) return;
            i = next_++;
            state_[i] = State::Reading;
        }
        std::string error;
        std::shared_ptr<const AudioClip> clip = cache.Get(files_[i], &error);
        const std::lock_guard<std::mutex> lock(mutex_);
        clips_[i] = std::move(clip);
        state_[i] = State::Read;
        ready_.notify_all();
    }
}

std::shared_ptr<const AudioClip> ClipPrefetch::Take(const std::filesystem::path& file)
{
    const auto found = index_.find(file.lexically_normal());
    if (found == index_.end()) return nullptr;
    const std::size_t i = found->second;
    std::unique_lock<std::mutex> lock(mutex_);
    if (state_[i] == State::Queued) state_[i] = State::LeftToCaller;
    ready_.wait(lock, [&] { return state_[i] != State::Reading; });
    return state_[i] == State::Read ? clips_[i] : nullptr;
}

}  // namespace tt
