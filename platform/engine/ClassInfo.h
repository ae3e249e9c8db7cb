// The one table a behaviour class gives of itself: its fields and its public actions by name.
#pragma once

#include "platform/engine/ObjectRef.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tt {

class Behaviour;
class GameObject;
class LoadContext;
struct CopyMap;

// What an action takes from a button binding.
enum class ArgKind { None, String, Object, Int, Float, Bool };

const char* ArgKindName(ArgKind kind);

struct ActionArg {
    std::string text;
    ObjectRef object;
    double number = 0;
    bool flag = false;
};

struct FieldEntry {
    std::string name;
    // Authored fields are set by screen files; the others only by code.
    bool authored = false;
    std::function<nlohmann::json(const Behaviour&)> save;
    std::function<void(Behaviour&, const nlohmann::json&, LoadContext&)> load;
    // Gives a copy the original's value; references into the copied tree point into the copy.
    std::function<void(const Behaviour& from, Behaviour& to, const CopyMap&)> copy;
};

struct ActionEntry {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Behaviour&, const ActionArg&)> call;
};

class ClassInfo {
public:
    explicit ClassInfo(std::string className) : name(std::move(className)) {}

    const FieldEntry* FindField(const std::string& fieldName) const;
    const ActionEntry* FindAction(const std::string& actionName) const;

    std::string name;
    std::function<std::unique_ptr<Behaviour>()> create;
    // Set for the run-long services: a copy that a later screen brings removes its whole object
    // when it is created, so nothing may be bound to such an object.
    bool removesLaterCopies = false;
    std::vector<FieldEntry> fields;
    std::vector<ActionEntry> actions;
};

}  // namespace tt
