// The one table a behaviour class gives of itself: its fields and its public actions by name.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tt {

class Behaviour;
class GameObject;
class LoadContext;

// What an action takes from a button binding.
enum class ArgKind { None, String, Object, Int, Float, Bool };

const char* ArgKindName(ArgKind kind);

struct ActionArg {
    std::string text;
    GameObject* object = nullptr;
    double number = 0;
    bool flag = false;
};

struct FieldEntry {
    std::string name;
    // Authored fields are set by screen files; the others only by code.
    bool authored = false;
    std::function<nlohmann::json(const Behaviour&)> save;
    std::function<void(Behaviour&, const nlohmann::json&, LoadContext&)> load;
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
    std::vector<FieldEntry> fields;
    std::vector<ActionEntry> actions;
};

}  // namespace tt
