// The objects shown as speaking: each is marked from the start of its line until the line ends.
#pragma once

#include "platform/engine/ObjectRef.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace tt {

class GameObject;

class SpokenMarks {
public:
    // Marks `object` for as long as the registry entry at `position` sounds; a new line for an
    // object already marked takes the place of its old one.
    void Mark(GameObject& object, std::size_t position);
    // Lowers the mark of every object whose line has ended (`sounding` says whether the entry at a
    // position still sounds); marks of removed objects are dropped.
    void Follow(const std::function<bool(std::size_t)>& sounding);

private:
    struct Entry {
        ObjectRef object;
        std::size_t position = 0;
    };
    std::vector<Entry> marks_;
};

}  // namespace tt
