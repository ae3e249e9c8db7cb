// The process's own environment.
#include "platform/services/Environment.h"

#include <cstdlib>

namespace tt {

// Hands out a lookup that calls getenv on each use; a variable set to nothing gives an empty
// string, not nullopt.
EnvironmentLookup ProcessEnvironment()
{
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
}

}  // namespace tt
