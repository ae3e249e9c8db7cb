// Saves the current frame as a picture file; the `screenshot` command's backend.
#pragma once

#include <string>

namespace tt {

class Engine;

class FrameCapture {
public:
    virtual ~FrameCapture() = default;
    // Draws the running screen and writes it as a PNG; false with `error` set when it cannot.
    virtual bool Save(const Engine& engine, const std::string& path, std::string* error) = 0;
};

}  // namespace tt
