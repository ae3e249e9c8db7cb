// What a field reader may ask of the content being loaded: objects, pictures, clips, list files.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tt {

class AudioClip;
class GameObject;
struct ActionBinding;

class LoadContext {
public:
    virtual ~LoadContext() = default;

    // The object of the screen being loaded with this name; fails when there is none.
    virtual GameObject* ResolveObject(const std::string& name) = 0;
    // Fails unless the content provides a picture of this name.
    virtual void RequirePicture(const std::string& name) = 0;
    // The decoded clip at `audio/NAME.opus` (or `.wav`); fails when it is missing or broken.
    virtual std::shared_ptr<const AudioClip> LoadClip(const std::string& name) = 0;
    // A JSON file of the content folder, such as "sounds.json"; fails when missing or malformed.
    virtual const nlohmann::json& ReadListFile(const std::string& relativePath) = 0;

    // A list of bound actions, as a button's; fails on an unknown object, class, action or argument.
    virtual std::vector<ActionBinding> ReadBindings(const nlohmann::json& bindings) = 0;

    // Raises the content error for the key being read.
    [[noreturn]] virtual void Fail(const std::string& problem) = 0;

    // The key being read, as "sounds[3].clip"; KeyScope keeps it up to date.
    std::string key;
    // Set while a list file named by a field is read, so errors name that file.
    std::string listFile;
};

// Appends a part to the key being read for as long as it lives.
class KeyScope {
public:
    KeyScope(LoadContext& context, const std::string& part) : context_(context), saved_(context.key)
    {
        context_.key += part;
    }
    ~KeyScope() { context_.key = saved_; }
    KeyScope(const KeyScope&) = delete;
    KeyScope& operator=(const KeyScope&) = delete;

private:
    LoadContext& context_;
    std::string saved_;
};

// Reads a list file's entries under that file's name, from its first key.
class ListFileScope {
public:
    ListFileScope(LoadContext& context, const std::string& file)
        : context_(context), savedKey_(context.key), savedFile_(context.listFile)
    {
        context_.listFile = file;
        context_.key.clear();
    }
    ~ListFileScope()
    {
        context_.key = savedKey_;
        context_.listFile = savedFile_;
    }
    ListFileScope(const ListFileScope&) = delete;
    ListFileScope& operator=(const ListFileScope&) = delete;

private:
    LoadContext& context_;
    std::string savedKey_;
    std::string savedFile_;
};

}  // namespace tt
