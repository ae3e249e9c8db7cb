// One authored animation clip: keyframed tracks of position offset, scale, rotation and opacity.
#pragma once

#include "platform/engine/Vec.h"

#include <array>
#include <string>
#include <vector>

namespace tt {

// What a clip does to an object at one moment. The neutral pose changes nothing: the offset is
// added to the object's position (design pixels, y down), the scale multiplies its scale, the
// rotation is added (degrees, clockwise) and the opacity multiplies its opacity.
struct Pose {
    Vec2 offset;
    Vec2 scale{1, 1};
    float rotation = 0;
    float opacity = 1;
    friend bool operator==(const Pose&, const Pose&) = default;
};

class AnimationClip {
public:
    enum class Channel { Position, Scale, Rotation, Opacity };
    // How values move between two keys: at a steady rate, or easing out of one and into the next.
    enum class Ease { Linear, Smooth };

    // One key of a track; the rotation and opacity tracks use only value.x.
    struct Key {
        double time = 0;
        Vec2 value;
    };

    AnimationClip(std::string name, bool loop, Ease ease);

    // Sets a channel's keys, which must start at or after 0 s with strictly increasing times.
    // An empty list leaves the channel neutral.
    void SetTrack(Channel channel, std::vector<Key> keys);

    // The pose `t` seconds after the start. A looping clip wraps around its duration; any other
    // clip holds its first pose before 0 and its last pose from its duration on.
    Pose Sample(double t) const;

    const std::string& name() const { return name_; }
    // The last key time over all tracks.
    double duration() const { return duration_; }
    bool loop() const { return loop_; }
    Ease ease() const { return ease_; }

private:
    double LocalTime(double t) const;
    // The track's value at local time `t`, or `neutral` when the channel has no track.
    Vec2 SampleTrack(Channel channel, double t, Vec2 neutral) const;

    std::string name_;
    bool loop_;
    Ease ease_;
    double duration_ = 0;
    std::array<std::vector<Key>, 4> tracks_;
};

}  // namespace tt
