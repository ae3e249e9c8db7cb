// The running app: the screen and the objects that survive it, the frame loop, screen loading.
#pragma once

#include "platform/engine/ObjectRef.h"
#include "platform/engine/Pointer.h"
#include "platform/engine/Routines.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Services.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tt {

class Behaviour;
class GameObject;
class SceneSource;
class TextLayouter;

class Engine {
public:
    Engine(Services services, SceneSource& scenes);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Services& services() { return services_; }
    const Services& services() const { return services_; }

    // Runs once, when the app's first screen has started.
    void SetFirstSceneStarted(std::function<void()> hook) { firstSceneStarted_ = std::move(hook); }

    // Loads the first screen at once; false (with a log line) when it cannot be loaded.
    bool Start(const std::string& sceneName);
    // Loads a screen at the end of the frame that asks for it.
    void LoadScene(const std::string& sceneName);

    // The platform's back key: offered to the running screen's started behaviours in turn until
    // one takes it. False when none does: the platform's own meaning of back applies (the window
    // leaves full screen). A screen already being left takes no second back.
    bool Back();

    // The app ends: the end counts as leaving the running screen, so each of its started behaviours
    // keeps what leaving keeps (a drawing, its count), and what the drawings' worker finished is
    // told. Runs once; nothing when the screen is already being left.
    void Quit();

    // One frame: time, pointer input, start and per-frame steps, due actions, waiting routines, then
    // screen changes.
    void Frame(double dt, const PointerInput& input);

    double time() const { return time_; }
    // The length of the frame being run, in seconds.
    double frameTime() const { return frameTime_; }
    // Whether some object of the screen is moving and the screen must be drawn every frame.
    bool Animating() const;
    // Asks for a frame by `time` on the app's clock, whether or not any input comes: a step that
    // waits for something outside the frames (a line to be heard out, a picture being made) asks
    // again in each frame it runs. A request lasts until the next frame.
    void RequestFrameBy(double time);
    // When the next frame must run if no input comes and nothing moves, on the app's clock: the
    // first due action or requested frame, or now while a routine waits; +infinity when only
    // input can change anything. A window sleeps until then.
    double NextWake() const;
    const std::string& sceneName() const { return sceneName_; }
    const Pointer& pointer() const { return pointer_; }
    Scheduler& scheduler() { return scheduler_; }
    // Routines waiting across frames; resumed after the due actions of each frame.
    Routines& routines() { return routines_; }

    // The first object of that name in the running screen, then among the surviving ones; or null.
    GameObject* Find(const std::string& name) const;
    // The running screen's roots, then the surviving roots: the drawing and `dump` order.
    std::vector<GameObject*> Roots() const;
    std::size_t ObjectCount() const;

    // A copy of `original` with its children, components and field values, under `parent` (null:
    // a root of the running screen). References into the original's subtree point into the copy.
    // Its creation steps run at once; its start steps before its first frame.
    GameObject& Instantiate(const GameObject& original, GameObject* parent);
    // Removes an object with its children at the end of the frame.
    void Destroy(GameObject& object);
    // A finished stroke settles: it promises to keep still and the same (its place, and its
    // parents', included) but for being shown, hidden, renamed or removed. The frame loop then
    // passes it by and drawing keeps it drawn with its siblings that settled, so that a sheet
    // full of strokes costs no more per frame than an empty one. Only an object that nothing
    // moves or steps may settle: no children, rectangle, button, clips, sounds, passing looks,
    // fading trail, or behaviour with a frame step, a pending run or a waiting routine; false
    // (and nothing changes) for any other.
    bool Settle(GameObject& object);
    // Keeps a root object (with its children) across screen loads.
    void KeepAcrossScenes(GameObject& object);

    // What lays the labels out; without one, UpdateTextLayouts leaves every layout empty.
    void SetTextLayouter(TextLayouter* layouter) { textLayouter_ = layouter; }
    TextLayouter* textLayouter() const { return textLayouter_; }
    // Brings the line layout of every text label up to date with its text now, within the action
    // that asks, at the width and font size the label is drawn at.
    void UpdateTextLayouts();

    // Every rectangle with anchors follows its parent's, and a root's the part of the design space
    // that the display shows (see DisplayFit). Runs as a screen is made and around every frame.
    void LayOut();

    // Every interface element under a design-pixel point, topmost first.
    std::vector<GameObject*> HitTest(Vec2 point) const;
    // The button object a press at the point reaches, or null (a cover or nothing is on top).
    GameObject* ButtonAt(Vec2 point) const;

    // A ring left where a press landed on an element that rings taps; it fades out by itself.
    struct TapRing {
        Vec2 position;
        double since = 0;
    };
    // How long a tap's ring shows.
    static constexpr double kTapRingTime = 0.4;
    // The rings still showing, oldest first.
    const std::vector<TapRing>& tapRings() const { return tapRings_; }

private:
    void DeliverPointer(const PointerInput& input);
    // Keeps the pressed look on the pressed button while the pointer is over it; `moved`: the
    // pointer is somewhere else than in the last frame.
    void FollowPress(bool moved);
    void RunStartSteps();
    void RunFrameSteps();
    // Moves the clips on, eases every object's passing looks, and lets go of faded tap rings.
    void AdvanceAnimations(double dt);
    // Every shown trail takes where its object is now, once animations have moved it.
    void FollowTrails();
    void EndFrame();
    bool SwitchScene(const std::string& sceneName);
    void Adopt(GameObject& object);
    void RemoveDestroyed();
    void Release(GameObject& object);
    std::vector<Behaviour*> LiveBehaviours() const;

    Services services_;
    SceneSource& scenes_;
    Scheduler scheduler_;
    Routines routines_;
    TextLayouter* textLayouter_ = nullptr;
    Pointer pointer_;
    // The button a press went down on, and the object that took the press's own actions.
    ObjectRef pressed_;
    ObjectRef pressReceiver_;
    std::vector<TapRing> tapRings_;
    std::vector<std::unique_ptr<GameObject>> sceneRoots_;
    std::vector<std::unique_ptr<GameObject>> keptRoots_;
    std::string sceneName_;
    std::string requestedScene_;
    bool destroyPending_ = false;
    bool firstSceneDone_ = false;
    bool quit_ = false;
    std::function<void()> firstSceneStarted_;
    double time_ = 0;
    double frameTime_ = 0;
    // The earliest frame asked for during the last frame.
    double frameRequestedBy_;
};

}  // namespace tt
