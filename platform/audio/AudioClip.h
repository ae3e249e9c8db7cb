// Decoded sound data: 16-bit samples, mono or interleaved stereo, at the clip's own rate.
#pragma once

#include "platform/audio/AudioFormat.h"
#include "platform/audio/ClipStream.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tt {

class AudioClip {
public:
    // Decodes a WAV file: PCM 16 or 24 bit or 32-bit float, mono or stereo, at any rate.
    // Mono is copied to both channels and other rates are resampled (linearly) to kMixRate.
    // On failure returns null and, when `error` is given, sets a one-line message naming the file.
    static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& path, std::string* error);

    // A clip made from interleaved stereo samples at kMixRate; a trailing half frame is dropped.
    static std::shared_ptr<const AudioClip> FromSamples(std::vector<float> interleavedStereo);

    // A clip kept as decoded: `channels` 1 or 2, `rate` in frames per second (the player
    // resamples it to the mix rate as it plays). A trailing part frame is dropped.
    static std::shared_ptr<const AudioClip> FromPcm16(std::vector<std::int16_t> interleaved, int rate, int channels)
    {
        interleaved.resize(interleaved.size() - interleaved.size() % static_cast<std::size_t>(channels));
        return std::shared_ptr<const AudioClip>(new AudioClip(ClipSamples(interleaved.begin(), interleaved.end()), rate, channels));
    }

    // A clip of `frames` frames that `stream` decodes as it is played: only what has been
    // heard takes memory, and loading costs no decoding.
    static std::shared_ptr<const AudioClip> FromStream(std::unique_ptr<ClipStream> stream, std::int64_t frames, int rate,
                                                       int channels)
    {
        auto* clip = new AudioClip({}, rate, channels);
        clip->frames_ = frames;
        clip->stream_ = std::move(stream);
        clip->Reserve();
        return std::shared_ptr<const AudioClip>(clip);
    }

    std::int64_t frames() const { return frames_; }
    int rate() const { return rate_; }
    int channels() const { return channels_; }

    // Makes the first `frames` frames readable by `sample` (all of them when past the end).
    // Part of the mix: call it from the thread that mixes, or with the mix locked. Another
    // thread may be decoding the clip ahead (DecodeSome) meanwhile: this waits for at most
    // the part that one is decoding.
    void DecodeTo(std::int64_t frames) const
    {
        const std::int64_t want = std::min(frames, frames_);
        if (!stream_ || decodedFrames() >= want) return;
        std::lock_guard<std::mutex> lock(decoding_);
        stream_->DecodeTo(samples_, want);
        ready_.store(static_cast<std::int64_t>(samples_.size()) / channels_, std::memory_order_release);
    }
    std::int64_t decodedFrames() const { return ready_.load(std::memory_order_acquire); }

    // For a thread that decodes the clip ahead of the mix: decodes about `frames` frames more
    // and says whether there is still more to decode. It stops (false) once the clip was
    // released after `since` (the value of `releases()` when that thread began).
    bool DecodeSome(std::int64_t frames, std::uint64_t since) const;
    std::uint64_t releases() const { return releases_.load(std::memory_order_acquire); }
    // Forgets what was decoded, returning its memory, and rewinds the decoding: a clip that is
    // decoded as it plays takes no more room than the compressed file until it plays again.
    // Only between mixes (with the mix locked), and only while no player of it is playing
    // past its start. Clips decoded whole at load keep their samples.
    void Release() const;

    // `frame` must be in [0, decodedFrames()), `channel` 0 (left) or 1 (right); a mono clip
    // gives its one channel for both.
    float sample(std::int64_t frame, int channel) const
    {
        const std::int64_t index = frame * channels_ + channel * (channels_ - 1);
        return static_cast<float>(base_[static_cast<std::size_t>(index)]) * (1.0f / 32768.0f);
    }
    // The first frame's samples; frames follow one another, `channels()` samples each, and
    // the first decodedFrames() of them are readable.
    const std::int16_t* data() const { return base_; }
    double durationSeconds() const { return static_cast<double>(frames()) / rate_; }
    // The memory the decoded samples take.
    std::size_t bytes() const
    {
        return static_cast<std::size_t>(decodedFrames() * channels_) * sizeof(std::int16_t);
    }

private:
    explicit AudioClip(ClipSamples samples, int rate = kMixRate, int channels = kMixChannels)
        : samples_(std::move(samples)), base_(samples_.data()),
          ready_(static_cast<std::int64_t>(samples_.size()) / channels), frames_(ready_), rate_(rate), channels_(channels)
    {
    }

    // Room for the whole clip, reserved and not filled: the pages of memory are only taken as
    // decoding writes them, and the samples never move while the clip plays.
    void Reserve() const;

    // Kept at 16 bits, as the clips are made: half the memory of floats.
    // Grows as `stream_` decodes; complete from the start when there is no stream.
    mutable ClipSamples samples_;
    // samples_.data(), read by the mix while another thread may be appending to samples_.
    mutable const std::int16_t* base_;
    mutable std::unique_ptr<ClipStream> stream_;
    // Held while stream_ decodes into samples_, by the mix or by a thread decoding ahead.
    mutable std::mutex decoding_;
    // Frames of samples_ decoded and readable: stored after they are written.
    mutable std::atomic<std::int64_t> ready_;
    mutable std::atomic<std::uint64_t> releases_{0};
    std::int64_t frames_;
    int rate_;
    int channels_;
};

}  // namespace tt
