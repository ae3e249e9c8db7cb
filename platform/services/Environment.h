// Reading the environment through a function, so that what depends on it can be tested with any.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tt {

// Reads one environment variable; nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process's own environment.
EnvironmentLookup ProcessEnvironment();

}  // namespace tt
