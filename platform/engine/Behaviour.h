// The base of every controller class: creation, start and per-frame steps, and its own delayed actions.
#pragma once

#include "platform/engine/ClassInfo.h"
#include "platform/engine/ObjectRef.h"

#include <string>

namespace tt {

class Engine;
class GameObject;

class Behaviour {
public:
    virtual ~Behaviour() = default;

    // The class's table of fields and actions.
    virtual const ClassInfo& Info() const = 0;

    // Called when the screen's objects have been made, before any start step.
    virtual void OnCreate() {}
    // Called once, before the behaviour's first frame.
    virtual void OnStart() {}
    // Called every frame. This default does nothing, and notes so: an object whose behaviours
    // have all shown that they take no frame step may settle (Engine::Settle).
    virtual void OnFrame() { noFrameStep_ = true; }
    // The platform's back key (Escape, a phone's back button): true when this behaviour took it.
    virtual bool OnBack() { return false; }
    // The app is ending (the window closed, a signal to end, the driver's quit) while this
    // behaviour's screen runs: what leaving the screen would keep is kept now.
    virtual void OnQuit() {}

    GameObject& gameObject() const { return *object_; }
    Engine& engine() const { return *engine_; }
    bool started() const { return started_; }

protected:
    // Named delayed actions of this behaviour; they end with it.
    void Invoke(const std::string& action, double delay);
    void InvokeRepeating(const std::string& action, double firstDelay, double period);
    void CancelInvoke(const std::string& action);
    bool IsInvoking(const std::string& action) const;

private:
    friend class Engine;
    friend class GameObject;
    GameObject* object_ = nullptr;
    Engine* engine_ = nullptr;
    bool started_ = false;
    bool noFrameStep_ = false;
};

// Gives a class its table through `Info`: class Foo : public BehaviourOf<Foo>, with static Table().
template <class T>
class BehaviourOf : public Behaviour {
public:
    const ClassInfo& Info() const override { return T::Table(); }
};

}  // namespace tt
