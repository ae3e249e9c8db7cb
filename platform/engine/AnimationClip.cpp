// Sampling of keyframed clip tracks.
#include "platform/engine/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace tt {

namespace {

// Turns a time in seconds into a pose. Sample maps the time to local time once and reads the four
// channels at that same moment, passing the neutral pose's values as fallbacks. SetTrack keeps the
// duration that LocalTime clamps or wraps against, so a track shorter than the longest holds its
// last value.
double Eased(double u, AnimationClip::Ease ease)
{
    return ease == AnimationClip::Ease::Smooth ? u * u * (3 - 2 * u) : u;
}

Vec2 Lerp(Vec2 a, Vec2 b, double u)
{
    return {static_cast<float>(a.x + (b.x - a.x) * u), static_cast<float>(a.y + (b.y - a.y) * u)};
}

}  // namespace

AnimationClip::AnimationClip(std::string name, bool loop, Ease ease)
    : name_(std::move(name)), loop_(loop), ease_(ease)
{
}

void AnimationClip::SetTrack(Channel channel, std::vector<Key> keys)
{
    tracks_[static_cast<std::size_t>(channel)] = std::move(keys);
    duration_ = 0;
    // Scans every track, since the replaced one may have been the longest; back() is the latest
    // key because times increase.
    for (const auto& track : tracks_) {
        if (!track.empty()) duration_ = std::max(duration_, track.back().time);
    }
}

Pose AnimationClip::Sample(double t) const
{
    const double local = LocalTime(t);
    Pose pose;
    pose.offset = SampleTrack(Channel::Position, local, pose.offset);
    pose.scale = SampleTrack(Channel::Scale, local, pose.scale);
    pose.rotation = SampleTrack(Channel::Rotation, local, {pose.rotation, 0}).x;
    pose.opacity = SampleTrack(Channel::Opacity, local, {pose.opacity, 0}).x;
    return pose;
}

double AnimationClip::LocalTime(double t) const
{
    // A zero duration must stop here, as fmod by zero gives NaN.
    if (t <= 0 || duration_ <= 0) return 0;
    if (!loop_) return std::min(t, duration_);
    return std::fmod(t, duration_);
}

Vec2 AnimationClip::SampleTrack(Channel channel, double t, Vec2 neutral) const
{
    const std::vector<Key>& keys = tracks_[static_cast<std::size_t>(channel)];
    if (keys.empty()) return neutral;
    // Finds the first key strictly later than t, so a time exactly on a key starts the next
    // segment with u = 0.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](double time, const Key& key) { return time < key.time; });
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const Key& before = *(next - 1);
    const double u = (t - before.time) / (next->time - before.time);
    return Lerp(before.value, next->value, Eased(u, ease_));
}

}  // namespace tt
