// Which links the app may hand to the outside world, and how a refusal is logged.
#pragma once

#include "platform/services/Log.h"

#include <string>
#include <string_view>

namespace tt {

// The app store's own link scheme, allowed beside https://.
inline constexpr std::string_view kDefaultStoreScheme = "market://";

// True for links starting with "https://" or with `storeScheme`, and holding no NUL byte
// (which could not be passed on intact).
bool IsAllowedLink(std::string_view url, std::string_view storeScheme);

// Checks the link; a refused one is logged as one line and false is returned.
bool CheckLink(const std::string& url, std::string_view storeScheme, Log& log);

}  // namespace tt
