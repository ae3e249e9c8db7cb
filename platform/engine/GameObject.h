// A screen object: name, active flag, transform, optional interface rectangle, and components.
#pragma once

#include "platform/engine/Accent.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/Button.h"
#include "platform/engine/ObjectRef.h"
#include "platform/engine/RectFit.h"
#include "platform/engine/SettledChildren.h"
#include "platform/engine/TextLines.h"
#include "platform/engine/TextStyle.h"
#include "platform/engine/Vec.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tt {

class Animator;
class AudioSource;
class Behaviour;
class Button;
class EventSink;
class Polyline;
class TextLayouter;
class Trail;

class GameObject {
public:
    explicit GameObject(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Names from the root joined by "/".
    std::string Path() const;

    // The own flag, and whether the object is shown (active with all its parents).
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* AddChild(std::unique_ptr<GameObject> child);
    std::unique_ptr<GameObject> DetachChild(GameObject* child);
    // The first object of this subtree (this one included) with the name that is not waiting for
    // removal, or null.
    GameObject* FindInTree(const std::string& name);

    // A finished stroke settles (Engine::Settle): it keeps still and the same for the rest of its
    // life, but for being shown, hidden, renamed or removed, so the frame loop passes it by, and
    // drawing keeps it drawn with its parent's other settled children, in the place of the first.
    bool settled() const { return settled_; }
    // Grows with every child added anywhere: siblings compare by it as by their order.
    std::uint64_t order() const { return order_; }
    // Null while no child has settled.
    const SettledChildren* settledChildren() const { return settledChildren_.get(); }
    // Each child that has not settled, in order.
    template <class Visit>
    void VisitAwakeChildren(Visit&& visit) const
    {
        if (!settledChildren_) {
            for (const auto& child : children_) visit(*child);
            return;
        }
        for (GameObject* child : settledChildren_->awake()) visit(*child);
    }
    // Settles the object (see Engine::Settle, which checks that it may).
    void MarkSettled();
    // A settled object that is being removed is no longer drawn with the others.
    void MarkGone();

    // Transform; an interface element's position is its centre in design pixels, relative to its parent.
    Vec3 localPosition;
    Vec3 scale{1, 1, 1};
    float rotation = 0;
    Vec3 WorldPosition() const;
    // How the playing animation moves the object away from its own transform, right now.
    Pose pose() const;

    // Animation player, where the object has clips: playing a clip it lacks does nothing.
    Animator* animator() const { return animator_.get(); }
    void SetAnimator(std::unique_ptr<Animator> animator);
    void PlayClip(const std::string& clip);
    void StopClip(const std::string& clip);
    void SetLocalPosition(Vec3 position) { localPosition = position; }

    // Interface rectangle, where the object is an interface element.
    bool hasRect = false;
    Vec2 size;
    // How the rectangle follows its parent's (the display's, for a root) when that changes size.
    RectFit fit;
    // The interface element whose rectangle the children are drawn within, when one is set: the
    // sheet of paper that strokes keep to.
    ObjectRef clipTo;

    // Picture component.
    bool hasPicture() const { return hasPicture_; }
    const std::string& picture() const { return picture_; }
    void SetPicture(const std::string& picture);
    float fill() const { return fill_; }
    void SetFill(float fill);

    // Text label component.
    bool hasText() const { return hasText_; }
    const std::string& text() const { return text_; }
    void SetText(const std::string& text);
    // Keeps the text's first `keep` bytes and puts `tail` after them: the cost of the tail alone.
    void EditText(std::size_t keep, std::string_view tail);
    TextStyle textStyle;
    // The label's lines as of the last forced layout (Engine::UpdateTextLayouts).
    const TextLines& textLines() const { return textLines_; }
    // Lays the label out at `width` pixels in the font at `size` pixels, unless its layout is current;
    // after an edit, only the lines from the edit on are laid out again.
    void LayOutText(TextLayouter& layouter, int width, int fontSize);

    // Button component; taps on this object or any child of it press it.
    Button* button() const { return button_.get(); }
    Button& AddButton();
    // Shown while a finger is down on the button and over it; the engine keeps it.
    Accent pressedLook;
    // Shown while a line that this object stands for is spoken.
    Accent spokenLook;
    // A press that lands on this element first, and reaches no button, leaves a fading ring
    // where it touched: the cover of an input block answers a tap that it keeps from the screen.
    bool ringsTaps = false;

    // Polyline component, where the object draws a line.
    Polyline* polyline() const { return polyline_.get(); }
    Polyline& AddPolyline();
    void SetPolyline(std::unique_ptr<Polyline> polyline);
    // Trail component, where the object leaves a ribbon behind as it moves.
    Trail* trail() const { return trail_.get(); }
    Trail& SetTrail(std::unique_ptr<Trail> trail);
    // Whether the object is placed in design pixels, as an interface element or inside one,
    // rather than in the camera's world.
    bool InInterface() const;

    // Actions run when the pointer goes down on this object (or a child), and when that press ends.
    std::vector<ActionBinding> onPress;
    std::vector<ActionBinding> onRelease;

    // Behaviours, in the order the screen file lists them.
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
    Behaviour& AddBehaviour(std::unique_ptr<Behaviour> behaviour);
    Behaviour* FindBehaviour(const std::string& className) const;
    template <class T>
    T* Find() const
    {
        for (const auto& behaviour : behaviours_) {
            if (auto* found = dynamic_cast<T*>(behaviour.get())) return found;
        }
        return nullptr;
    }

    // Audio players attached to this object; they end with it.
    AudioSource& AddAudioSource(std::unique_ptr<AudioSource> source);
    const std::vector<std::unique_ptr<AudioSource>>& audioSources() const { return audioSources_; }

    // Where observable changes are reported; objects outside a running screen report nowhere.
    void SetEvents(EventSink* events);
    EventSink* events() const { return events_; }

    // Set while the object waits for removal at the end of the frame.
    bool pendingDestroy = false;

    // What references to this object share with it (see ObjectRef).
    const std::shared_ptr<ObjectAnchor>& anchor() const { return anchor_; }

    // Authored construction, without reporting any event.
    void InitActive(bool active) { active_ = active; }
    void InitPicture(std::string picture, float fill);
    void InitText(std::string text);

private:
    void ReportText();

    std::string name_;
    bool active_ = true;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    bool hasPicture_ = false;
    std::string picture_;
    float fill_ = 1;
    bool hasText_ = false;
    std::string text_;
    TextLines textLines_;
    // How the last layout was made, and how many leading bytes of the text it still fits.
    bool textLaidOut_ = false;
    int laidWidth_ = 0;
    int laidSize_ = 0;
    std::size_t textUnchanged_ = 0;
    bool textChanged_ = true;
    std::unique_ptr<Button> button_;
    std::unique_ptr<Polyline> polyline_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    std::vector<std::unique_ptr<AudioSource>> audioSources_;
    std::unique_ptr<Animator> animator_;
    std::unique_ptr<Trail> trail_;
    EventSink* events_ = nullptr;
    std::shared_ptr<ObjectAnchor> anchor_;
    std::uint64_t order_ = 0;
    bool settled_ = false;
    std::unique_ptr<SettledChildren> settledChildren_;
};

}  // namespace tt
