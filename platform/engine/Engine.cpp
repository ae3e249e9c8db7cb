// The running app and its frame loop.
#include "platform/engine/Engine.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Button.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ContentError.h"
#include "platform/engine/CopyTree.h"
#include "platform/engine/DisplayFit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "platform/engine/SceneSource.h"
#include "platform/engine/TextLayouter.h"
#include "platform/engine/Trail.h"
#include "platform/services/DrawingAlbum.h"
#include "platform/services/EventSink.h"
#include "platform/services/ProgressStore.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tt {

namespace {

// The longest frame the play time is told of at once.
constexpr double kPlayTimeStep = 0.1;

// Runs the app one frame at a time: pointer input, behaviour steps, due actions, routines,
// animations and trails, and last the removals and any screen change. Objects are owned by two
// root lists, one for the running screen and one for those that survive it, and most passes reach
// them by walking each tree with a parent before its children. Behaviour steps run from lists
// gathered beforehand, because a step may add objects to the trees. Destroying only marks objects,
// so raw pointers held during a frame stay valid until its end.
void Walk(GameObject& object, const std::function<void(GameObject&)>& visit)
{
    visit(object);
    for (const auto& child : object.children()) Walk(*child, visit);
}

// The frame loop's walk: settled objects keep still and are passed by.
void WalkAwake(GameObject& object, const std::function<void(GameObject&)>& visit)
{
    visit(object);
    object.VisitAwakeChildren([&](GameObject& child) { WalkAwake(child, visit); });
}

// Lays out `object` and its children in a parent whose rectangle had the size `before` when this
// pass began and has `now`: an object not laid out yet was authored in the size before. Centres
// are relative to the parent's centre; `origin` is that centre where the object's own position
// counts from elsewhere (a root's, from the display's top-left corner). An object without a
// rectangle passes its parent's on to its children.
void LayOutTree(GameObject& object, Vec2 before, Vec2 now, Vec2 origin)
{
    Vec2 childBefore = before;
    Vec2 childNow = now;
    if (object.hasRect) {
        const PlacedRect rect{{object.localPosition.x - origin.x, object.localPosition.y - origin.y}, object.size};
        if (!object.fit.started()) object.fit.Start(rect, before);
        const PlacedRect placed = object.fit.Follow(rect, now);
        if (!(placed == rect)) {
            object.localPosition.x = placed.centre.x + origin.x;
            object.localPosition.y = placed.centre.y + origin.y;
            object.size = placed.size;
        }
        childBefore = rect.size;
        childNow = placed.size;
    }
    object.VisitAwakeChildren([&](GameObject& child) { LayOutTree(child, childBefore, childNow, {0, 0}); });
}

// The world position is taken as the centre, and the size is multiplied by every scale from the
// object up to its root. The absolute value keeps a mirrored object, with a negative scale, from
// getting a negative half size. Edges count as inside: a 400 by 400 object at (500, 500) takes y
// from 300 to 700, so 299 misses.
bool Contains(const GameObject& object, Vec2 point)
{
    const Vec3 centre = object.WorldPosition();
    float scaleX = 1;
    float scaleY = 1;
    for (const GameObject* o = &object; o; o = o->parent()) {
        scaleX *= o->scale.x;
        scaleY *= o->scale.y;
    }
    const float halfW = std::abs(object.size.x * scaleX) / 2;
    const float halfH = std::abs(object.size.y * scaleY) / 2;
    return point.x >= centre.x - halfW && point.x <= centre.x + halfW && point.y >= centre.y - halfH &&
           point.y <= centre.y + halfH;
}

// Pictures, labels and buttons catch the pointer unless marked to let it pass.
bool CatchesPointer(const GameObject& object)
{
    if (!object.hasRect || !object.activeInHierarchy() || object.pendingDestroy) return false;
    if (object.FindBehaviour("MouseUIClickThrough")) return false;
    // A plain picture or label counts as well as a button, which is how a cover keeps presses from
    // what lies under it.
    return object.hasPicture() || object.hasText() || object.button();
}

}  // namespace

Engine::Engine(Services services, SceneSource& scenes)
    : services_(services), scenes_(scenes), frameRequestedBy_(std::numeric_limits<double>::infinity())
{
}

Engine::~Engine()
{
    // Objects go before the scheduler and the mixer they refer to.
    sceneRoots_.clear();
    keptRoots_.clear();
}

// The switch also runs creation and start steps, and these may destroy objects, so removals are
// done here before the first frame. A screen requested during those steps waits for the end of
// that frame.
bool Engine::Start(const std::string& sceneName)
{
    const bool ok = SwitchScene(sceneName);
    RemoveDestroyed();
    return ok;
}

// Only the name is kept, so the last request of a frame wins, and an empty name asks for nothing.
// Whether the screen exists is checked at the switch.
void Engine::LoadScene(const std::string& sceneName) { requestedScene_ = sceneName; }

void Engine::LayOut()
{
    const Display& display = services_.display;
    const Vec2 shown = DisplayFit(static_cast<float>(display.width), static_cast<float>(display.height)).ShownSize();
    // Roots are authored in the reference; the display shows it centred, with more around it.
    const Vec2 reference{DisplayFit::kReferenceWidth, DisplayFit::kReferenceHeight};
    const Vec2 centre{reference.x / 2, reference.y / 2};
    for (GameObject* root : Roots()) LayOutTree(*root, reference, shown, centre);
}

void Engine::Frame(double dt, const PointerInput& input)
{
    // The display may have changed size since the last frame: the press lands on what is shown.
    LayOut();
    time_ += dt;
    frameTime_ = dt;
    // This frame's steps ask again for what they still wait for.
    frameRequestedBy_ = std::numeric_limits<double>::infinity();
    // What the drawings' worker finished is told at a frame's start, on the frame's own thread.
    services_.drawings.Deliver();
    DeliverPointer(input);
    RunStartSteps();
    RunFrameSteps();
    scheduler_.RunDue(time_);
    routines_.Resume();
    AdvanceAnimations(dt);
    FollowTrails();
    EndFrame();
    // A long frame that a sleeping window ran in one go is counted as the short frames it stands for.
    for (double left = dt; left > 0; left -= kPlayTimeStep) services_.progress.AddPlayTime(std::min(left, kPlayTimeStep), pointer_.isDown);
}

void Engine::RequestFrameBy(double time) { frameRequestedBy_ = std::min(frameRequestedBy_, time); }

double Engine::NextWake() const
{
    if (routines_.WaitingCount() > 0) return time_;
    const double due = scheduler_.NextDue();
    return due >= 0 ? std::min(due, frameRequestedBy_) : frameRequestedBy_;
}

bool Engine::Back()
{
    if (!requestedScene_.empty()) return true;
    for (Behaviour* behaviour : LiveBehaviours()) {
        if (!behaviour->started_ || !behaviour->gameObject().activeInHierarchy()) continue;
        if (behaviour->OnBack()) return true;
    }
    return false;
}

void Engine::Quit()
{
    if (std::exchange(quit_, true)) return;
    if (requestedScene_.empty()) {
        for (Behaviour* behaviour : LiveBehaviours()) {
            if (behaviour->started_) behaviour->OnQuit();
        }
    }
    services_.drawings.Deliver();
}

void Engine::DeliverPointer(const PointerInput& input)
{
    pointer_.firstTouchPhase = FirstTouchPhase(pointer_, input);
    pointer_.wentDown = input.down && !pointer_.isDown;
    pointer_.wentUp = !input.down && pointer_.isDown;
    pointer_.isDown = input.down;
    const bool moved = !(pointer_.position == input.position);
    pointer_.position = input.position;
    pointer_.touchCount = input.touchCount;
    if (pointer_.wentDown) {
        pressed_ = ButtonAt(input.position);
        // The press goes to the topmost element under the pointer or its nearest parent that listens.
        const std::vector<GameObject*> hits = HitTest(input.position);
        // A cover keeps the press from the screen, but shows that it was felt.
        if (!pressed_ && !hits.empty() && hits.front()->ringsTaps) tapRings_.push_back({input.position, time_});
        pressReceiver_ = nullptr;
        for (GameObject* object = hits.empty() ? nullptr : hits.front(); object; object = object->parent()) {
            if (!object->onPress.empty() || !object->onRelease.empty()) {
                pressReceiver_ = object;
                break;
            }
        }
        if (GameObject* receiver = pressReceiver_) RunBindings(receiver->onPress);
    }
    if (pointer_.wentUp) {
        // The release goes to whatever took the press, wherever the pointer is now.
        GameObject* receiver = std::exchange(pressReceiver_, nullptr);
        if (receiver) RunBindings(receiver->onRelease);
        GameObject* pressed = std::exchange(pressed_, nullptr);
        if (pressed) pressed->pressedLook.Lower();
        // A tap counts where it was released over the button it pressed.
        if (pressed && ButtonAt(input.position) == pressed && pressed->button()->interactable) {
            pressed->button()->Click();
        }
    }
    FollowPress(moved);
}

void Engine::FollowPress(bool moved)
{
    GameObject* pressed = pressed_;
    // A finger held still stays where it was: over the button or off it.
    if (!pressed || !pointer_.isDown || (!moved && !pointer_.wentDown)) return;
    // Pressed in: shown in the very frame the finger lands. A finger that slides off lets the
    // button back out, and in again when it comes back, as the release would decide.
    const bool over = pressed->button()->interactable && ButtonAt(pointer_.position) == pressed;
    if (!over) {
        pressed->pressedLook.Lower();
    } else if (pointer_.wentDown || !pressed->pressedLook.wanted()) {
        pressed->pressedLook.Show();
    }
}

std::vector<Behaviour*> Engine::LiveBehaviours() const
{
    std::vector<Behaviour*> live;
    for (GameObject* root : Roots()) {
        WalkAwake(*root, [&](GameObject& object) {
            if (object.pendingDestroy) return;
            for (const auto& behaviour : object.behaviours()) live.push_back(behaviour.get());
        });
    }
    return live;
}

void Engine::RunStartSteps()
{
    for (Behaviour* behaviour : LiveBehaviours()) {
        if (behaviour->started_ || behaviour->gameObject().pendingDestroy) continue;
        // A hidden behaviour is passed over without being marked, so its start step comes in the
        // first pass that finds it active.
        if (!behaviour->gameObject().activeInHierarchy()) continue;
        behaviour->started_ = true;
        behaviour->OnStart();
    }
}

void Engine::RunFrameSteps()
{
    for (Behaviour* behaviour : LiveBehaviours()) {
        // An earlier step this frame may have removed the object or hidden it.
        GameObject& object = behaviour->gameObject();
        // An object shown by an earlier step of this pass may not have started yet; it waits for
        // its start step before getting a frame step.
        if (object.pendingDestroy || !object.activeInHierarchy() || !behaviour->started_) continue;
        behaviour->OnFrame();
    }
}

void Engine::EndFrame()
{
    RemoveDestroyed();
    if (!requestedScene_.empty()) {
        const std::string next = std::exchange(requestedScene_, std::string());
        SwitchScene(next);
        RemoveDestroyed();
    }
    // What this frame's steps resized or made is drawn laid out.
    LayOut();
}

bool Engine::SwitchScene(const std::string& sceneName)
{
    if (!scenes_.Has(sceneName)) {
        services_.log.Write("no screen named \"" + sceneName + "\" to open");
        return false;
    }
    std::vector<std::unique_ptr<GameObject>> built;
    try {
        built = scenes_.Build(sceneName, *this);
    } catch (const ContentError& error) {
        services_.log.Write(error.what());
        return false;
    }

    // The old screen ends with every action it had scheduled, and with the questions it left open.
    for (auto& root : sceneRoots_) Release(*root);
    sceneRoots_.clear();
    services_.progress.EndQuestions();
    pressed_ = nullptr;
    pressReceiver_ = nullptr;
    tapRings_.clear();

    sceneName_ = sceneName;
    sceneRoots_ = std::move(built);
    const std::vector<std::unique_ptr<GameObject>>& roots = sceneRoots_;
    std::vector<GameObject*> made;
    for (const auto& root : roots) made.push_back(root.get());
    for (GameObject* root : made) Adopt(*root);
    // Laid out for the display before any step reads a rectangle.
    LayOut();
    services_.events.Emit("scene", {{"name", sceneName}});

    // Creation steps of the new objects, then their start steps, before the first frame.
    std::vector<Behaviour*> fresh;
    for (GameObject* root : made) {
        Walk(*root, [&](GameObject& object) {
            for (const auto& behaviour : object.behaviours()) fresh.push_back(behaviour.get());
        });
    }
    for (Behaviour* behaviour : fresh) {
        if (!behaviour->gameObject().pendingDestroy) behaviour->OnCreate();
    }
    RunStartSteps();
    if (!firstSceneDone_) {
        firstSceneDone_ = true;
        if (firstSceneStarted_) firstSceneStarted_();
    }
    return true;
}

// Must run before any creation step, since this is where behaviours receive their engine.
void Engine::Adopt(GameObject& object)
{
    object.SetEvents(&services_.events);
    Walk(object, [&](GameObject& o) {
        for (const auto& behaviour : o.behaviours()) behaviour->engine_ = this;
    });
}

void Engine::AdvanceAnimations(double dt)
{
    // A pressed look lets go quickly; a spoken mark grows in and settles back gently.
    constexpr double kPressRelease = 0.08;
    constexpr double kSpokenRise = 0.15;
    constexpr double kSpokenFall = 0.25;
    for (GameObject* root : Roots()) {
        WalkAwake(*root, [&](GameObject& object) {
            if (object.animator()) object.animator()->Advance(dt);
            object.pressedLook.Advance(dt, 0, kPressRelease);
            object.spokenLook.Advance(dt, kSpokenRise, kSpokenFall);
        });
    }
    std::erase_if(tapRings_, [&](const TapRing& ring) { return time_ - ring.since >= kTapRingTime; });
}

void Engine::FollowTrails()
{
    for (GameObject* root : Roots()) {
        WalkAwake(*root, [&](GameObject& object) {
            if (!object.trail() || object.pendingDestroy || !object.activeInHierarchy()) return;
            const Vec3 at = object.WorldPosition();
            object.trail()->Follow(object.InInterface() ? Vec2{at.x, at.y} : Camera{}.WorldToScreen(at), time_);
        });
    }
}

bool Engine::Animating() const
{
    bool moving = false;
    for (GameObject* root : Roots()) {
        WalkAwake(*root, [&](GameObject& object) {
            if (moving || !object.activeInHierarchy()) return;
            if (object.animator() && object.animator()->animating()) moving = true;
            if (object.trail() && object.trail()->Changing()) moving = true;
            if (object.pressedLook.changing() || object.spokenLook.changing()) moving = true;
        });
    }
    return moving || !tapRings_.empty();
}

GameObject* Engine::Find(const std::string& name) const
{
    for (GameObject* root : Roots()) {
        if (GameObject* found = root->FindInTree(name)) return found;
    }
    return nullptr;
}

// The list is built anew on each call, so callers may change the owning lists while they loop over
// it.
std::vector<GameObject*> Engine::Roots() const
{
    std::vector<GameObject*> roots;
    for (const auto& root : sceneRoots_) roots.push_back(root.get());
    for (const auto& root : keptRoots_) roots.push_back(root.get());
    return roots;
}

void Engine::UpdateTextLayouts()
{
    if (!textLayouter_) return;
    // The drawer draws a label at its rectangle and font scaled by the label and its parents.
    const std::function<void(GameObject&, Vec2)> visit = [&](GameObject& object, Vec2 parentScale) {
        const Vec2 scale{parentScale.x * object.scale.x, parentScale.y * object.scale.y};
        if (object.hasText() && object.hasRect) {
            const int width = static_cast<int>(std::lround(object.size.x * scale.x));
            const int size = std::max(1, static_cast<int>(std::lround(object.textStyle.size * scale.y)));
            object.LayOutText(*textLayouter_, width, size);
        }
        object.VisitAwakeChildren([&](GameObject& child) { visit(child, scale); });
    };
    for (GameObject* root : Roots()) visit(*root, {1, 1});
}

std::size_t Engine::ObjectCount() const
{
    std::size_t count = 0;
    for (GameObject* root : Roots()) Walk(*root, [&](GameObject&) { ++count; });
    return count;
}

GameObject& Engine::Instantiate(const GameObject& original, GameObject* parent)
{
    CopyMap map;
    std::unique_ptr<GameObject> copy = CopyTree(original, map);
    GameObject* placed = nullptr;
    if (parent) {
        placed = parent->AddChild(std::move(copy));
    } else {
        sceneRoots_.push_back(std::move(copy));
        // The object lives on the heap, so its address holds when the list grows. As a root of the
        // running screen it ends with that screen, even if the original is kept.
        placed = sceneRoots_.back().get();
    }
    Adopt(*placed);
    services_.events.Emit("object.create", {{"object", placed->name()}});
    // Creation steps in tree order, as a screen's own objects get theirs.
    std::vector<Behaviour*> fresh;
    Walk(*placed, [&](GameObject& object) {
        for (const auto& behaviour : object.behaviours()) fresh.push_back(behaviour.get());
    });
    for (Behaviour* behaviour : fresh) {
        if (!behaviour->gameObject().pendingDestroy) behaviour->OnCreate();
    }
    return *placed;
}

void Engine::Destroy(GameObject& object)
{
    // From now on the object is gone for everyone: references read null, Find passes it by,
    // and its pending runs are dropped so that none of them fires later in this frame.
    Walk(object, [&](GameObject& o) {
        o.MarkGone();
        o.pendingDestroy = true;
        for (const auto& behaviour : o.behaviours()) scheduler_.CancelAll(*behaviour);
    });
    destroyPending_ = true;
}

bool Engine::Settle(GameObject& object)
{
    if (object.settled()) return true;
    if (!object.parent() || object.pendingDestroy || !object.children().empty() || object.hasRect || object.button() ||
        object.animator() || !object.audioSources().empty() || object.pressedLook.wanted() || object.pressedLook.changing() ||
        object.spokenLook.wanted() || object.spokenLook.changing()) {
        return false;
    }
    if (object.trail() && object.trail()->lifetime > 0) return false;
    for (const auto& behaviour : object.behaviours()) {
        if (!behaviour->started_ || !behaviour->noFrameStep_ || scheduler_.HasPending(*behaviour) || routines_.IsWaiting(*behaviour)) {
            return false;
        }
    }
    // Its triangles are made again, off the frame's list, only when its layer is drawn afresh.
    if (object.trail()) object.trail()->ForgetTriangles();
    if (object.polyline()) object.polyline()->ShrinkToFit();
    object.MarkSettled();
    return true;
}

// Climbs to the root first, so naming a child keeps its whole tree. A tree that is already kept is
// not found in the screen's list, and the call does nothing.
void Engine::KeepAcrossScenes(GameObject& object)
{
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    auto it = std::find_if(sceneRoots_.begin(), sceneRoots_.end(), [&](const auto& r) { return r.get() == root; });
    if (it == sceneRoots_.end()) return;
    keptRoots_.push_back(std::move(*it));
    sceneRoots_.erase(it);
}

// Ends the scheduled runs and routines of a whole subtree. It must be called while the behaviours
// still exist, before their owner lets them go.
void Engine::Release(GameObject& object)
{
    Walk(object, [&](GameObject& o) {
        for (const auto& behaviour : o.behaviours()) {
            scheduler_.CancelAll(*behaviour);
            routines_.EndAll(*behaviour);
        }
    });
}

void Engine::RemoveDestroyed()
{
    if (!destroyPending_) return;
    // Cleared before the work, so a Destroy made during it sets the flag again for the next pass.
    destroyPending_ = false;
    const auto removeFrom = [&](std::vector<std::unique_ptr<GameObject>>& owners) {
        std::erase_if(owners, [&](const std::unique_ptr<GameObject>& object) {
            if (!object->pendingDestroy) return false;
            Release(*object);
            services_.events.Emit("object.destroy", {{"object", object->name()}});
            return true;
        });
    };
    const std::function<void(GameObject&)> sweep = [&](GameObject& parent) {
        // Detaching changes the child list, so the doomed children are collected first and
        // detached after the loop.
        std::vector<GameObject*> doomed;
        for (const auto& child : parent.children()) {
            if (child->pendingDestroy) {
                doomed.push_back(child.get());
            } else {
                sweep(*child);
            }
        }
        for (GameObject* child : doomed) {
            Release(*child);
            // The name is read before the child is detached. Only the top of a removed tree is
            // reported; its descendants go with it silently.
            services_.events.Emit("object.destroy", {{"object", child->name()}});
            parent.DetachChild(child);
        }
    };
    removeFrom(sceneRoots_);
    removeFrom(keptRoots_);
    for (GameObject* root : Roots()) sweep(*root);
}

std::vector<GameObject*> Engine::HitTest(Vec2 point) const
{
    std::vector<GameObject*> hits;
    for (GameObject* root : Roots()) {
        WalkAwake(*root, [&](GameObject& object) {
            if (CatchesPointer(object) && Contains(object, point)) hits.push_back(&object);
        });
    }
    // Later objects are drawn over earlier ones.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

// Climbs from the topmost hit only and never tries the hits below it, so a cover without a button
// above it gives null. Whether the button is interactable is left to the caller.
GameObject* Engine::ButtonAt(Vec2 point) const
{
    const std::vector<GameObject*> hits = HitTest(point);
    if (hits.empty()) return nullptr;
    for (GameObject* object = hits.front(); object; object = object->parent()) {
        if (object->button()) return object;
    }
    return nullptr;
}

}  // namespace tt
