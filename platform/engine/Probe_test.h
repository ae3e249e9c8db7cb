// A behaviour for engine tests: it records each step and action it is given, with the time.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

#include <string>
#include <vector>

namespace tt {

class Probe : public BehaviourOf<Probe> {
public:
    static const ClassInfo& Table()
    {
        static const ClassTable<Probe> table = ClassTable<Probe>("Probe")
                                                   .Authored("other", &Probe::other)
                                                   .Authored("picture", &Probe::picture)
                                                   .Authored("count", &Probe::count)
                                                   .Authored("speed", &Probe::speed)
                                                   .Authored("words", &Probe::words)
                                                   .Field("calls", &Probe::calls)
                                                   .Action("Ping", &Probe::Ping)
                                                   .Action("Say", &Probe::Say)
                                                   .Action("Poke", &Probe::Poke)
                                                   .Action("Go", &Probe::Go)
                                                   .Action("RemoveOther", &Probe::RemoveOther)
                                                   .Family("Pick", 1, 3, &Probe::Pick);
        return table;
    }

    // Every probe of a test appends here, so the order across probes shows.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }

    ObjectRef other;
    PictureRef picture;
    int count = 0;
    float speed = 0;
    std::vector<std::string> words;
    int calls = 0;

    void OnCreate() override { Note("create"); }
    void OnStart() override { Note("start"); }
    void OnFrame() override
    {
        if (logFrames) Note("frame");
    }

    void Ping() { Note("Ping"); }
    void Say(const std::string& text) { Note("Say " + text); }
    void Poke(GameObject* object) { Note("Poke " + (object ? object->name() : std::string("null"))); }
    // Opens the screen named by the first word.
    void Go() { engine().LoadScene(words.empty() ? "" : words.front()); }
    void Pick(int n) { Note("Pick" + std::to_string(n)); }
    // Removes the object `other` refers to, as a controller removes a line.
    void RemoveOther()
    {
        Note("RemoveOther");
        if (GameObject* object = other) engine().Destroy(*object);
    }

    // Scheduling from outside, as the controllers do from inside.
    void Later(const std::string& action, double delay) { Invoke(action, delay); }
    void Every(const std::string& action, double first, double period) { InvokeRepeating(action, first, period); }
    void Drop(const std::string& action) { CancelInvoke(action); }
    bool Pending(const std::string& action) const { return IsInvoking(action); }

    bool logFrames = false;

private:
    void Note(const std::string& what)
    {
        ++calls;
        Log().push_back(gameObject().name() + ":" + what);
        times.push_back(engine().time());
    }

public:
    std::vector<double> times;
};

}  // namespace tt
