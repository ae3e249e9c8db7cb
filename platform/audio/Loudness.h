// Loudness as listeners hear it: K-weighted and gated, in LUFS, for levelling clips and checking the mix.
#pragma once

#include "platform/audio/AudioClip.h"

#include <cstddef>
#include <vector>

namespace tt {

// The loudness of a clip played at `gain`, as heard from two speakers (a mono clip plays
// on both). Material under 0.4 s is measured over its whole length, longer material in
// gated 400 ms blocks, so pauses between words do not count. Silence gives kSilentLufs.
double MeasureLoudness(const AudioClip& clip, float gain = 1.0f);

// The same for `frames` frames of an interleaved stereo mix at kMixRate from frame `first`.
double MeasureLoudness(const std::vector<float>& interleavedStereo, std::size_t first, std::size_t frames);

inline constexpr double kSilentLufs = -200.0;

// The highest level of a clip between its samples as well as at them (four times oversampled),
// in dB of full scale: the peak a converter or a resampler can reach. Silence gives kSilentLufs.
double MeasureTruePeak(const AudioClip& clip);

}  // namespace tt
