// Plays one object's animation clips: one clip at a time, advanced by the frame loop.
#pragma once

#include "platform/engine/AnimationClip.h"

#include <string>
#include <vector>

namespace tt {

class Animator {
public:
    // The clips this object may play, none of them null (pointers into a ClipLibrary).
    explicit Animator(std::vector<const AnimationClip*> clips);

    // Starts the named clip from its start, replacing the current one (or restarting it when it
    // is the same). Returns false and changes nothing when the object lacks the clip.
    bool Play(const std::string& name);
    // Ends the current clip and returns the object to the neutral pose.
    void Stop();
    // Stops only when the named clip is the current one; returns whether it did.
    bool Stop(const std::string& name);

    // With `end`, a looping clip plays on to the end of the turn it is in, then holds its last pose
    // as a clip that does not loop does; without it, loops on. Play loops again.
    void EndWithTurn(bool end);

    void Advance(double dt);

    // Neutral when no clip is current; a finished clip holds its last pose until it is stopped
    // or replaced.
    Pose pose() const;
    // The current clip's name (kept after a non-looping clip finishes), or empty.
    const std::string& current() const;
    // A clip is current and has not finished.
    bool playing() const { return clip_ != nullptr && !finished_; }
    // The pose changed in the last Advance, or will change in the next one: redraw while true.
    bool animating() const { return playing() || pending_ || moved_; }
    bool Has(const std::string& name) const { return FindClip(name) != nullptr; }
    const std::vector<const AnimationClip*>& clips() const { return clips_; }

private:
    const AnimationClip* FindClip(const std::string& name) const;

    std::vector<const AnimationClip*> clips_;
    const AnimationClip* clip_ = nullptr;
    // Seconds since the current clip started, wrapped for a looping clip.
    double time_ = 0;
    bool finished_ = false;
    // The current looping clip ends with its turn.
    bool lastTurn_ = false;
    // Play or Stop changed the pose since the last Advance.
    bool pending_ = false;
    // The last Advance changed the pose.
    bool moved_ = false;
};

}  // namespace tt
