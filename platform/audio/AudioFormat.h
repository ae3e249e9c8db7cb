// The sample format shared by every clip and the mix: interleaved stereo float at 48 kHz.
#pragma once

namespace tt {

inline constexpr int kMixRate = 48000;
inline constexpr int kMixChannels = 2;

}  // namespace tt
