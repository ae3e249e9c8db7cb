// One object's clip player.
#include "platform/engine/Animator.h"

#include <algorithm>
#include <cmath>

namespace tt {

namespace {
// Clip time is a sum of frame steps, which runs a hair short of a key: 30 steps of 1/60 s make
// 0.49999999999999994. This lets such a sum count as the key it stands for.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

Animator::Animator(std::vector<const AnimationClip*> clips) : clips_(std::move(clips)) {}

bool Animator::Play(const std::string& name)
{
    const AnimationClip* clip = FindClip(name);
    if (!clip) return false;
    clip_ = clip;
    time_ = 0;
    finished_ = false;
    lastTurn_ = false;
    pending_ = true;
    return true;
}

void Animator::EndWithTurn(bool end) { lastTurn_ = end; }

void Animator::Stop()
{
    if (clip_) pending_ = true;
    clip_ = nullptr;
    time_ = 0;
    finished_ = false;
    lastTurn_ = false;
}

bool Animator::Stop(const std::string& name)
{
    if (!clip_ || clip_->name() != name) return false;
    Stop();
    return true;
}

void Animator::Advance(double dt)
{
    moved_ = pending_ || playing();
    pending_ = false;
    if (!playing()) return;
    time_ += dt;
    const double duration = clip_->duration();
    if (time_ < duration - kTimeEpsilon) return;
    if (!clip_->loop() || lastTurn_) {
        time_ = duration;
        finished_ = true;
    } else if (duration > 0) {
        time_ = std::fmod(time_, duration);
        if (duration - time_ < kTimeEpsilon) time_ = 0;
    } else {
        time_ = 0;
    }
}

Pose Animator::pose() const
{
    return clip_ ? clip_->Sample(time_) : Pose{};
}

const std::string& Animator::current() const
{
    static const std::string none;
    return clip_ ? clip_->name() : none;
}

const AnimationClip* Animator::FindClip(const std::string& name) const
{
    const auto found = std::find_if(clips_.begin(), clips_.end(),
                                    [&](const AnimationClip* clip) { return clip->name() == name; });
    return found == clips_.end() ? nullptr : *found;
}

}  // namespace tt
