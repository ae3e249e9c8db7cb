// A screen object and its components.
#include "platform/engine/GameObject.h"

#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Button.h"
#include "platform/engine/Polyline.h"
#include "platform/engine/TextLayouter.h"
#include "platform/engine/Trail.h"
#include "platform/services/EventSink.h"

#include <algorithm>
#include <cstring>

namespace tt {

namespace {

// How many leading bytes two texts share; compared a block at a time, since texts can be long.
std::size_t CommonPrefix(std::string_view a, std::string_view b)
{
    constexpr std::size_t kBlock = 256;
    const std::size_t shorter = std::min(a.size(), b.size());
    // Whole blocks go first, then single bytes: for 600 shared bytes in texts of 700, the first
    // loop stops at 512 and the second walks on to 600.
    std::size_t at = 0;
    while (at + kBlock <= shorter && std::memcmp(a.data() + at, b.data() + at, kBlock) == 0) at += kBlock;
    while (at < shorter && a[at] == b[at]) ++at;
    return at;
}

}  // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)), anchor_(std::make_shared<ObjectAnchor>(ObjectAnchor{this})) {}

// References may keep the anchor alive longer than the object. This runs before the members are
// destroyed, so children and components that are going down with the object already read null from
// it.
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
    // Setting the flag to the value it has neither reports an event nor disturbs the parent's
    // record.
    if (active_ == active) return;
    active_ = active;
    // The parent has a record whenever a child of it is settled, since MarkSettled creates it
    // before setting the flag.
    if (settled_ && parent_) parent_->settledChildren_->Changed();
    if (events_) events_->Emit("active", {{"object", name_}, {"value", active}});
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child)
{
    // One counter serves all parents. A child that is detached and added again gets a new, higher
    // number, which keeps children_ ascending by order_.
    static std::uint64_t nextOrder = 0;
    child->parent_ = this;
    child->order_ = ++nextOrder;
    child->SetEvents(events_);
    children_.push_back(std::move(child));
    // Until a first child settles there is no awake list to keep in step, and VisitAwakeChildren
    // reads children_ itself.
    if (settledChildren_) settledChildren_->awake_.push_back(children_.back().get());
    return children_.back().get();
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child)
{
    auto it = std::find_if(children_.rbegin(), children_.rend(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.rend()) return nullptr;
    // Has to come before parent_ is cleared, because MarkGone reaches the record through it. A
    // child that never settled is taken from the awake list instead.
    child->MarkGone();
    if (settledChildren_) std::erase(settledChildren_->awake_, child);
    std::unique_ptr<GameObject> owned = std::move(*it);
    // A reverse iterator's base() is one element further on: with A, B, C and `it` at B, it.base()
    // is C and std::next(it).base() is B.
    children_.erase(std::next(it).base());
    owned->parent_ = nullptr;
    return owned;
}

void GameObject::MarkSettled()
{
    if (settled_ || !parent_) return;
    std::unique_ptr<SettledChildren>& record = parent_->settledChildren_;
    if (!record) {
        record = std::make_unique<SettledChildren>();
        // The first child to settle starts the list with all its siblings and itself, and is then
        // erased below: if 2 of 1, 2, 3 settles, 1 and 3 stay awake.
        for (const auto& child : parent_->children_) record->awake_.push_back(child.get());
    }
    settled_ = true;
    std::erase(record->awake_, this);
    record->Add(*this, order_);
}

void GameObject::MarkGone()
{
    if (!settled_) return;
    // With the flag cleared, a second call returns early, so DetachChild can take a child that was
    // marked gone before.
    settled_ = false;
    if (parent_) parent_->settledChildren_->Remove(order_);
}

GameObject* GameObject::FindInTree(const std::string& name)
{
    // An object waiting for removal is passed by, and so is its subtree, which goes with it.
    if (pendingDestroy) return nullptr;
    if (name_ == name) return this;
    // Depth first: an earlier child's whole subtree is searched before the next sibling.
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
    // A root parent at x 100 with scale 2 and a pose scale of 1.5 puts a child at local x 10 at
    // 100 + 10 * 2 * 1.5 = 130. The pose leaves z alone.
    return {base.x + local.x * parentScale.x * parentPose.scale.x, base.y + local.y * parentScale.y * parentPose.scale.y,
            base.z + local.z * parentScale.z};
}

Pose GameObject::pose() const { return animator_ ? animator_->pose() : Pose{}; }

void GameObject::SetAnimator(std::unique_ptr<Animator> animator) { animator_ = std::move(animator); }

void GameObject::PlayClip(const std::string& clip)
{
    // The event depends on Play's answer, so a clip that did not start is not reported.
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
    // Compared before text_ is replaced. The minimum holds over several edits between layouts:
    // "hello world" laid out, then "hello there" gives 6, then "help" gives 3, and going back to
    // "hello world" stays at 3.
    if (textLaidOut_) textUnchanged_ = std::min(textUnchanged_, CommonPrefix(text_, text));
    textChanged_ = true;
    text_ = text;
    ReportText();
}

void GameObject::EditText(std::size_t keep, std::string_view tail)
{
    hasText_ = true;
    // A `keep` past the end means a plain append; substr below would throw on it.
    keep = std::min(keep, text_.size());
    // The tail may repeat what it replaces: "abcdef" with keep 2 and tail "cdxy" still shares 4
    // bytes.
    if (textLaidOut_) textUnchanged_ = std::min(textUnchanged_, keep + CommonPrefix(std::string_view(text_).substr(keep), tail));
    textChanged_ = true;
    text_.resize(keep);
    text_ += tail;
    ReportText();
}

void GameObject::ReportText()
{
    // Asking first spares building an event with the whole text on every edit when nobody listens.
    if (events_ && events_->Listening()) events_->Emit("text", {{"object", name_}, {"text", text_}});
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
    textUnchanged_ = 0;
    textChanged_ = true;
}

void GameObject::LayOutText(TextLayouter& layouter, int width, int fontSize)
{
    // The unchanged prefix is of use only at the same width and font size, as either can move the
    // line breaks; otherwise layout starts from byte 0.
    const bool sameShape = textLaidOut_ && width == laidWidth_ && fontSize == laidSize_;
    if (sameShape && !textChanged_) return;
    layouter.LayOut(text_, width, fontSize, sameShape ? textUnchanged_ : 0, textLines_);
    textLaidOut_ = true;
    laidWidth_ = width;
    laidSize_ = fontSize;
    // The lines now fit the whole text, so later edits lower this count from its full length.
    textUnchanged_ = text_.size();
    textChanged_ = false;
}

Button& GameObject::AddButton()
{
    if (!button_) button_ = std::make_unique<Button>();
    return *button_;
}

Polyline& GameObject::AddPolyline()
{
    if (!polyline_) polyline_ = std::make_unique<Polyline>();
    return *polyline_;
}

void GameObject::SetPolyline(std::unique_ptr<Polyline> polyline) { polyline_ = std::move(polyline); }

Behaviour& GameObject::AddBehaviour(std::unique_ptr<Behaviour> behaviour)
{
    behaviour->object_ = this;
    behaviours_.push_back(std::move(behaviour));
    // The vector holds pointers, so this reference stays valid when more behaviours are added.
    return *behaviours_.back();
}

Behaviour* GameObject::FindBehaviour(const std::string& className) const
{
    for (const auto& behaviour : behaviours_) {
        // Matches the exact class name, whereas Find<T> also accepts classes derived from T.
        if (behaviour->Info().name == className) return behaviour.get();
    }
    return nullptr;
}

Trail& GameObject::SetTrail(std::unique_ptr<Trail> trail)
{
    // Destroys the previous trail, and with it any reference an earlier call returned.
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
    // Reaches the whole subtree, so a tree built apart starts reporting when AddChild attaches it,
    // and null silences all of it.
    for (const auto& child : children_) child->SetEvents(events);
}

}  // namespace tt
