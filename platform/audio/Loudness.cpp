// K-weighting filters, 400 ms blocks and the two gates of the usual loudness measure.
#include "platform/audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tt {

namespace {

// Gates a block by its own loudness in LUFS, while kRelativeGate is an offset, added to the
// loudness of the blocks that passed this one.
constexpr double kAbsoluteGate = -70.0;
constexpr double kRelativeGate = -10.0;

// Takes power summed over both channels: a 0.1 sine on each gives 0.005 + 0.005 = 0.01, so -20
// LUFS once the -0.691 has cancelled the weighting's lift at 1 kHz. Zero has no logarithm and
// reads as silence.
double ToLufs(double meanSquare) { return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : kSilentLufs; }

// The coefficients are already divided by a0. They come first so that a five-value initialiser
// leaves the history at zero; that history ties an instance to one channel and one stage.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double Run(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of K-weighting (a high shelf for the head, a high-pass below 38 Hz),
// derived for any sample rate from their analogue prototypes.
struct KWeighting {
    Biquad shelf;
    Biquad highPass;

    explicit KWeighting(int rate)
    {
        {
            const double k = std::tan(std::numbers::pi * 1681.974450955533 / rate);
            const double q = 0.7071752369554196;
            // The shelf's gain, about 1.58 (4 dB), is reached at the top of the band; at 0 Hz the
            // coefficients give exactly 1.
            const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
            const double vb = std::pow(vh, 0.4996667741545416);
            const double a0 = 1.0 + k / q + k * k;
            shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                     2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
        }
        {
            const double k = std::tan(std::numbers::pi * 38.13547087602444 / rate);
            const double q = 0.5003270373238773;
            const double a0 = 1.0 + k / q + k * k;
            // 1, -2, 1 sum to zero, so a constant offset in the samples adds no loudness once the
            // filter has settled.
            highPass = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
        }
    }

    double Run(double x) { return highPass.Run(shelf.Run(x)); }
};

// `sample(frame, channel)` read for frames [0, frames) of two channels at `rate`.
template <typename Sample>
double Measure(std::size_t frames, int rate, Sample sample)
{
    if (frames == 0) return kSilentLufs;
    KWeighting left(rate);
    KWeighting right(rate);
    // Power summed over both channels, per 100 ms step; blocks are four steps.
    const std::size_t step = static_cast<std::size_t>(rate) / 10;
    std::vector<double> steps;
    double total = 0;
    double current = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double l = left.Run(sample(i, 0));
        const double r = right.Run(sample(i, 1));
        current += l * l + r * r;
        if ((i + 1) % step == 0) {
            steps.push_back(current);
            total += current;
            current = 0;
        }
    }
    // The unfinished last step joins the total but no block, so short material is measured to its
    // last frame.
    total += current;
    if (steps.size() < 4) return ToLufs(total / static_cast<double>(frames));

    std::vector<double> blocks;
    // Blocks start 100 ms apart and overlap by three steps: 2 s make 20 steps and 17 blocks.
    for (std::size_t i = 0; i + 4 <= steps.size(); ++i) {
        blocks.push_back((steps[i] + steps[i + 1] + steps[i + 2] + steps[i + 3]) / static_cast<double>(4 * step));
    }
    // Averages power, not decibels. If no block passes, the 0 becomes kSilentLufs.
    const auto gatedMean = [&blocks](double threshold) {
        double sum = 0;
        int count = 0;
        for (const double block : blocks) {
            if (ToLufs(block) > threshold) {
                sum += block;
                ++count;
            }
        }
        return count > 0 ? sum / count : 0.0;
    };
    // For 2 s of tone at -20 LUFS and 3 s of silence, 17 full blocks and three partial ones (3/4,
    // 1/2, 1/4) pass the first gate: 18.5 / 20 of the power, -20.34 LUFS. The second gate is then
    // -30.34, which all twenty pass.
    const double relative = ToLufs(gatedMean(kAbsoluteGate)) + kRelativeGate;
    return ToLufs(gatedMean(std::max(relative, kAbsoluteGate)));
}

}  // namespace

double MeasureLoudness(const AudioClip& clip, float gain)
{
    // A clip may decode only as it plays, so all of it is decoded before any sample is read.
    clip.DecodeTo(clip.frames());
    return Measure(static_cast<std::size_t>(clip.frames()), clip.rate(), [&clip, gain](std::size_t frame, int channel) {
        return static_cast<double>(clip.sample(static_cast<std::int64_t>(frame), channel) * gain);
    });
}

double MeasureTruePeak(const AudioClip& clip)
{
    // Four phases of a windowed-sinc interpolator, 12 taps each: between two samples the
    // waveform can peak above both.
    constexpr int kPhases = 4;
    constexpr int kTaps = 12;
    static const auto kernel = [] {
        std::vector<double> k(kPhases * kTaps);
        for (int phase = 0; phase < kPhases; ++phase) {
            for (int tap = 0; tap < kTaps; ++tap) {
                // Distance from the interpolated point in samples, -5.75 to 6, so the window
                // reaches zero at the far end. In phase 0 tap 5 has t = 0 and the other taps
                // vanish, which gives back the sample itself.
                const double t = tap - kTaps / 2 + 1 - static_cast<double>(phase) / kPhases;
                const double x = std::numbers::pi * t;
                const double sinc = t == 0 ? 1.0 : std::sin(x) / x;
                const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * t / (kTaps / 2));
                k[static_cast<std::size_t>(phase * kTaps + tap)] = sinc * window;
            }
        }
        return k;
    }();
    clip.DecodeTo(clip.frames());
    double peak = 0;
    const std::int64_t frames = clip.frames();
    for (int channel = 0; channel < clip.channels(); ++channel) {
        const auto at = [&](std::int64_t i) { return i < 0 || i >= frames ? 0.0 : static_cast<double>(clip.sample(i, channel)); };
        // Phase p estimates the level at i - p / 4, so the loop runs past the last frame to catch
        // peaks between it and the silence after it.
        for (std::int64_t i = 0; i < frames + kTaps; ++i) {
            for (int phase = 0; phase < kPhases; ++phase) {
                double value = 0;
                for (int tap = 0; tap < kTaps; ++tap) {
                    value += kernel[static_cast<std::size_t>(phase * kTaps + tap)] * at(i - tap + kTaps / 2 - 1);
                }
                peak = std::max(peak, std::abs(value));
            }
        }
    }
    return peak > 0 ? 20.0 * std::log10(peak) : kSilentLufs;
}

double MeasureLoudness(const std::vector<float>& interleavedStereo, std::size_t first, std::size_t frames)
{
    const std::size_t available = interleavedStereo.size() / kMixChannels;
    // Must come before the subtraction below, which would wrap round for a window starting past
    // the end.
    if (first >= available) return kSilentLufs;
    frames = std::min(frames, available - first);
    return Measure(frames, kMixRate, [&interleavedStereo, first](std::size_t frame, int channel) {
        return static_cast<double>(interleavedStereo[(first + frame) * kMixChannels + static_cast<std::size_t>(channel)]);
    });
}

}  // namespace tt
