// A worker thread that decodes clips whole ahead of the mix, so that the audio thread only mixes.
#pragma once

#include "platform/audio/AudioClip.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace tt {

class AheadDecoder {
public:
    AheadDecoder() = default;
    // Stops after the part being decoded and waits for the thread.
    ~AheadDecoder();
    AheadDecoder(const AheadDecoder&) = delete;
    AheadDecoder& operator=(const AheadDecoder&) = delete;

    // Decodes the rest of `clip` on the worker, after the clips queued before it. The mix may
    // play it meanwhile; whatever it reaches first it decodes itself. A clip released while
    // it waits or decodes is left as released. Clips decoded whole at load are passed over.
    // The thread starts with the first clip; where no thread can start, clips decode as they play.
    void Queue(std::shared_ptr<const AudioClip> clip);

    // True once every queued clip is decoded (or released); for tests and benchmarks.
    bool Idle() const;

private:
    void Work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::shared_ptr<const AudioClip>, std::uint64_t>> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace tt
