// The behaviour classes that screen files may name, by class name.
#pragma once

#include "platform/engine/ClassInfo.h"

#include <map>
#include <string>

namespace tt {

class BehaviourRegistry {
public:
    template <class T>
    void Add()
    {
        const ClassInfo& info = T::Table();
        classes_[info.name] = &info;
    }
    void Add(const ClassInfo& info) { classes_[info.name] = &info; }

    // Every class, by name.
    const std::map<std::string, const ClassInfo*>& classes() const { return classes_; }

    // The class of that name, or null.
    const ClassInfo* Find(const std::string& className) const
    {
        auto it = classes_.find(className);
        return it == classes_.end() ? nullptr : it->second;
    }

private:
    std::map<std::string, const ClassInfo*> classes_;
};

}  // namespace tt
