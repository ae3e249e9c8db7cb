// The error raised when authored content is broken: it names the file, the object and the key.
#pragma once

#include <stdexcept>
#include <string>

namespace tt {

class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, const std::string& objectPath, const std::string& key,
                 const std::string& problem)
        : std::runtime_error(Compose(file, objectPath, key, problem))
    {
    }

private:
    static std::string Compose(const std::string& file, const std::string& objectPath,
                               const std::string& key, const std::string& problem)
    {
        std::string line = file;
        if (!objectPath.empty()) line += ": object \"" + objectPath + "\"";
        if (!key.empty()) line += ": key \"" + key + "\"";
        return line + ": " + problem;
    }
};

}  // namespace tt
