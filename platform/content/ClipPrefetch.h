// Clip files read ahead on a few threads while the screens are read: reading and checking the
// content's clips one after the other was most of the time from start to the first frame.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tt {

class AudioClip;

class ClipPrefetch {
public:
    // Starts reading every one of `files` on up to `threads` threads; none where threads cannot be
    // started, and then Take finds nothing.
    ClipPrefetch(std::vector<std::filesystem::path> files, int threads);
    // Waits for the threads.
    ~ClipPrefetch();
    ClipPrefetch(const ClipPrefetch&) = delete;
    ClipPrefetch& operator=(const ClipPrefetch&) = delete;

    // The clip read from `file`, once it is read; null when the file is not one of them, did not
    // load, or was not begun yet: the caller then loads it itself (which says why it failed),
    // rather than wait while the threads read the files queued before it.
    std::shared_ptr<const AudioClip> Take(const std::filesystem::path& file);

private:
    enum class State { Queued, Reading, Read, LeftToCaller };
    void Work();

    std::vector<std::filesystem::path> files_;
    std::map<std::filesystem::path, std::size_t> index_;
    std::vector<std::shared_ptr<const AudioClip>> clips_;
    // Each file's state and the first file that may still be queued, both under `mutex_`.
    std::vector<State> state_;
    std::size_t next_ = 0;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::thread> threads_;
};

}  // namespace tt
