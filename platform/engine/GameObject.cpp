// A screen object and its components.
#include "platform/engine/GameObject.h"

#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Button.h"
#include "platform/engine/Trail.h"
#include "platform/services/EventSink.h"

#include <algorithm>

namespace tt {

GameObject::GameObject(std::string name) : name_(std::move(name)), anchor_(std::make_shared<ObjectAnchor>(ObjectAnchor{this})) {}

GameObject::~GameObject() { anchor_->object = nullptr; }

ObjectRef::ObjectRef(GameObject* object) : anchor_(object ? object->anchor() : nullptr) {}

GameObject* ObjectRef::get() const
{
    GameObject* object = target();
    return object && !object->pendingDestroy ? object : nullptr;
}

std::string GameObject::Path() const
{
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

bool GameObject::activeInHierarchy() const
{
    for (const GameObject* object = this; object; object = object->parent_) {
        if (!object->active_) return false;
    }
    return true;
}

void GameObject::SetActive(bool active)
{
    if (active_ == active) return;
    active_ = active;
    if (events_) events_->Emit("active", {{"object", name_}, {"value", active}});
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child)
{
    child->parent_ = this;
    child->SetEvents(events_);
    children_.push_back(std::move(child));
    return children_.back().get();
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child)
{
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

GameObject* GameObject::FindInTree(const std::string& name)
{
    // An object waiting for removal is passed by, and so is its subtree, which goes with it.
    if (pendingDestroy) return nullptr;
    if (name_ == name) return this;
    for (const auto& child : children_) {
        if (GameObject* found = child->FindInTree(name)) return found;
    }
    return nullptr;
}

Vec3 GameObject::WorldPosition() const
{
    // Where the object is seen: its animation's offset moves it and its children.
    const Pose moved = pose();
    const Vec3 local{localPosition.x + moved.offset.x, localPosition.y + moved.offset.y, localPosition.z};
    if (!parent_) return local;
    const Vec3 base = parent_->WorldPosition();
    const Vec3 parentScale = parent_->scale;
    const Pose parentPose = parent_->pose();
    return {base.x + local.x * parentScale.x * parentPose.scale.x, base.y + local.y * parentScale.y * parentPose.scale.y,
            base.z + local.z * parentScale.z};
}

Pose GameObject::pose() const { return animator_ ? animator_->pose() : Pose{}; }

void GameObject::SetAnimator(std::unique_ptr<Animator> animator) { animator_ = std::move(animator); }

void GameObject::PlayClip(const std::string& clip)
{
    if (!animator_ || !animator_->Play(clip)) return;
    if (events_) events_->Emit("anim", {{"object", name_}, {"clip", clip}});
}

void GameObject::StopClip(const std::string& clip)
{
    if (!animator_ || !animator_->Stop(clip)) return;
    if (events_) events_->Emit("anim.stop", {{"object", name_}, {"clip", clip}});
}

void GameObject::SetPicture(const std::string& picture)
{
    hasPicture_ = true;
    picture_ = picture;
    if (events_) events_->Emit("picture", {{"object", name_}, {"picture", picture}});
}

void GameObject::SetFill(float fill) { fill_ = std::clamp(fill, 0.0f, 1.0f); }

void GameObject::SetText(const std::string& text)
{
    hasText_ = true;
    text_ = text;
    if (events_) events_->Emit("text", {{"object", name_}, {"text", text}});
}

void GameObject::InitPicture(std::string picture, float fill)
{
    hasPicture_ = true;
    picture_ = std::move(picture);
    fill_ = std::clamp(fill, 0.0f, 1.0f);
}

void GameObject::InitText(std::string text)
{
    hasText_ = true;
    text_ = std::move(text);
}

Button& GameObject::AddButton()
{
    if (!button_) button_ = std::make_unique<Button>();
    return *button_;
}

Behaviour& GameObject::AddBehaviour(std::unique_ptr<Behaviour> behaviour)
{
    behaviour->object_ = this;
    behaviours_.push_back(std::move(behaviour));
    return *behaviours_.back();
}

Behaviour* GameObject::FindBehaviour(const std::string& className) const
{
    for (const auto& behaviour : behaviours_) {
        if (behaviour->Info().name == className) return behaviour.get();
    }
    return nullptr;
}

Trail& GameObject::SetTrail(std::unique_ptr<Trail> trail)
{
    trail_ = std::move(trail);
    return *trail_;
}

bool GameObject::InInterface() const
{
    for (const GameObject* object = this; object; object = object->parent_) {
        if (object->hasRect) return true;
    }
    return false;
}

AudioSource& GameObject::AddAudioSource(std::unique_ptr<AudioSource> source)
{
    audioSources_.push_back(std::move(source));
    return *audioSources_.back();
}

void GameObject::SetEvents(EventSink* events)
{
    events_ = events;
    for (const auto& child : children_) child->SetEvents(events);
}

}  // namespace tt
