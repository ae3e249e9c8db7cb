// PulseOutput: the stream, its requests for sound, and mixing again over what was queued.
#include "platform/pulse/PulseOutput.h"

#include "platform/audio/AudioFormat.h"
#include "platform/audio/Mixer.h"

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <vector>

namespace tt {

namespace {

constexpr std::size_t kFrameBytes = sizeof(float) * kMixChannels;
constexpr std::uint32_t Bytes(double seconds) { return static_cast<std::uint32_t>(seconds * kMixRate) * kFrameBytes; }

// What the server holds of ours, and how much it asks for at a time: a quarter of it each
// wake-up, so it always has plenty left when the system is busy.
constexpr double kQueuedSeconds = 0.2;
constexpr double kRequestSeconds = 0.05;
// A change is mixed again from this far past what is being heard: the time the server takes
// to read what is written over, with room to spare. The mixer goes back in whole blocks (5 ms),
// so a tap's sound starts 6 to 11 ms after the frame that took the tap.
constexpr double kLeadSeconds = 0.006;
// Checkpoints for every block that can be queued, and some over.
constexpr std::size_t kCheckpoints = static_cast<std::size_t>(kQueuedSeconds * 2 * kMixRate / 256) + 8;

}  // namespace

struct PulseOutput::Impl {
    Mixer& mixer;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    // Start was called; the stream is ready and sound flows.
    bool started = false;
    bool flowing = false;
    // Frames written to the stream, counted from its start; the mixer's count plus `offset`.
    std::uint64_t written = 0;
    std::int64_t offset = 0;

    explicit Impl(Mixer& m) : mixer(m) {}

    ~Impl()
    {
        if (loop) pa_threaded_mainloop_stop(loop);
        if (stream) {
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop) pa_threaded_mainloop_free(loop);
    }

    static void Signal(void* userdata) { pa_threaded_mainloop_signal(static_cast<Impl*>(userdata)->loop, 0); }

    // Mixes `frames` frames on from what was written last, straight into the server's memory.
    void Fill(std::size_t frames)
    {
        while (frames > 0) {
            void* data = nullptr;
            std::size_t bytes = frames * kFrameBytes;
            if (pa_stream_begin_write(stream, &data, &bytes) < 0 || !data || bytes < kFrameBytes) return;
            const std::size_t count = std::min(frames, bytes / kFrameBytes);
            mixer.Mix(static_cast<float*>(data), static_cast<int>(count));
            if (pa_stream_write(stream, data, count * kFrameBytes, nullptr, static_cast<std::int64_t>(written * kFrameBytes),
                                PA_SEEK_ABSOLUTE) < 0) {
                pa_stream_cancel_write(stream);
                return;
            }
            written += count;
            frames -= count;
        }
    }

    // Called on the server's request, on the loop's thread with the loop locked.
    static void OnRequest(pa_stream*, std::size_t bytes, void* userdata)
    {
        auto* impl = static_cast<Impl*>(userdata);
        if (impl->flowing) impl->Fill(bytes / kFrameBytes);
    }

    // The stream is ready or has failed, on the loop's thread with the loop locked.
    static void OnStreamState(pa_stream* stream, void* userdata)
    {
        auto* impl = static_cast<Impl*>(userdata);
        if (impl->started && pa_stream_get_state(stream) == PA_STREAM_READY) impl->Flow();
    }

    // Once started and ready: the queue filled from the mixer, and the stream let go.
    void Flow()
    {
        if (flowing) return;
        flowing = true;
        offset = static_cast<std::int64_t>(written) - static_cast<std::int64_t>(mixer.mixedFrames());
        const std::size_t writable = pa_stream_writable_size(stream);
        if (writable != static_cast<std::size_t>(-1)) Fill(writable / kFrameBytes);
        pa_operation* uncork = pa_stream_cork(stream, 0, nullptr, nullptr);
        if (uncork) pa_operation_unref(uncork);
    }

    // The players changed: mixes again from just past what is heard to the end of what is
    // queued, and writes it over the queued sound.
    void MixAgain()
    {
        pa_usec_t heard = 0;
        if (pa_stream_get_time(stream, &heard) < 0) {
            // No timing yet: the change is heard after what is queued.
            mixer.RewindTo(mixer.mixedFrames());
            return;
        }
        const std::uint64_t target = heard * kMixRate / 1000000 + static_cast<std::uint64_t>(kLeadSeconds * kMixRate);
        const std::int64_t mixerTarget = static_cast<std::int64_t>(target) - offset;
        if (target >= written || mixerTarget < 0) {
            mixer.RewindTo(mixer.mixedFrames());
            return;
        }
        const std::uint64_t end = written;
        const std::uint64_t from = mixer.RewindTo(static_cast<std::uint64_t>(mixerTarget));
        written = static_cast<std::uint64_t>(static_cast<std::int64_t>(from) + offset);
        if (written < end) Fill(end - written);
    }
};

std::unique_ptr<PulseOutput> PulseOutput::Open(Mixer& mixer, std::string* error)
{
    auto impl = std::make_unique<Impl>(mixer);
    bool locked = false;
    const auto fail = [&](const char* what) {
        const int code = impl->context ? pa_context_errno(impl->context) : PA_ERR_UNKNOWN;
        if (error) *error = std::string(what) + ": " + pa_strerror(code);
        if (locked) pa_threaded_mainloop_unlock(impl->loop);
        return nullptr;
    };
    impl->loop = pa_threaded_mainloop_new();
    if (!impl->loop) return fail("no sound server loop");
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Tumbletally");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "tumbletally");
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    impl->context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(impl->loop), "Tumbletally", props);
    pa_proplist_free(props);
    if (!impl->context) return fail("no sound server context");
    pa_context_set_state_callback(impl->context, [](pa_context*, void* userdata) { Impl::Signal(userdata); }, impl.get());
    pa_threaded_mainloop_lock(impl->loop);
    locked = true;
    if (pa_threaded_mainloop_start(impl->loop) < 0) return fail("no sound server thread");
    if (pa_context_connect(impl->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return fail("no sound server");
    for (pa_context_state_t state; (state = pa_context_get_state(impl->context)) != PA_CONTEXT_READY;) {
        if (!PA_CONTEXT_IS_GOOD(state)) return fail("no sound server");
        pa_threaded_mainloop_wait(impl->loop);
    }

    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(kMixRate), static_cast<std::uint8_t>(kMixChannels)};
    impl->stream = pa_stream_new(impl->context, "Tumbletally", &spec, nullptr);
    if (!impl->stream) return fail("no sound stream");
    pa_stream_set_state_callback(impl->stream, &Impl::OnStreamState, impl.get());
    pa_stream_set_write_callback(impl->stream, &Impl::OnRequest, impl.get());
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = Bytes(kQueuedSeconds);
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = Bytes(kRequestSeconds);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING |
                                                      PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
    // The stream gets ready while the first screen is made: sound flows from then on.
    mixer.KeepCheckpoints(kCheckpoints);
    if (pa_stream_connect_playback(impl->stream, nullptr, &attr, flags, nullptr, nullptr) < 0) return fail("no sound stream");
    pa_threaded_mainloop_unlock(impl->loop);
    return std::unique_ptr<PulseOutput>(new PulseOutput(std::move(impl)));
}

PulseOutput::PulseOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PulseOutput::~PulseOutput()
{
    impl_.reset();
}

void PulseOutput::Start()
{
    Impl& p = *impl_;
    pa_threaded_mainloop_lock(p.loop);
    p.started = true;
    if (pa_stream_get_state(p.stream) == PA_STREAM_READY) p.Flow();
    pa_threaded_mainloop_unlock(p.loop);
}

void PulseOutput::Lock() { pa_threaded_mainloop_lock(impl_->loop); }

void PulseOutput::Unlock()
{
    Impl& p = *impl_;
    if (p.flowing && p.mixer.changed()) p.MixAgain();
    pa_threaded_mainloop_unlock(p.loop);
}

}  // namespace tt
