// AheadDecoder: one thread, a queue of clips, each decoded a slice at a time so that the mix,
// which shares the clip's decoder, never waits long for it.
#include "platform/audio/AheadDecoder.h"

#include <system_error>

namespace tt {

namespace {

// Frames decoded per turn of the worker: a tenth of a second of a 48 kHz song takes well
// under a millisecond, which is the longest the mix waits for it.
constexpr std::int64_t kSliceFrames = kMixRate / 10;

}  // namespace

AheadDecoder::~AheadDecoder()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void AheadDecoder::Queue(std::shared_ptr<const AudioClip> clip)
{
    if (!clip || clip->decodedFrames() >= clip->frames()) return;
#ifdef __EMSCRIPTEN__
    // The browser page has no threads: the clip decodes as it plays.
    return;
#else
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::uint64_t since = clip->releases();
        queue_.emplace_back(std::move(clip), since);
        if (!worker_.joinable()) {
            try {
                worker_ = std::thread([this] { Work(); });
            } catch (const std::system_error&) {
                queue_.clear();
                return;
            }
        }
    }
    wake_.notify_one();
#endif
}

bool AheadDecoder::Idle() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.empty() && !busy_;
}

void AheadDecoder::Work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        auto [clip, since] = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        bool more = true;
        while (more) {
            more = clip->DecodeSome(kSliceFrames, since);
            std::lock_guard<std::mutex> check(mutex_);
            if (stop_) return;
        }
        clip.reset();
        lock.lock();
        busy_ = false;
    }
}

}  // namespace tt
