// The allowed link schemes, shared by every link opener.
#include "platform/services/LinkPolicy.h"

#include <nlohmann/json.hpp>

namespace tt {

bool IsAllowedLink(std::string_view url, std::string_view storeScheme)
{
    if (url.find('\0') != std::string_view::npos) return false;
    return url.starts_with("https://") || (!storeScheme.empty() && url.starts_with(storeScheme));
}

bool CheckLink(const std::string& url, std::string_view storeScheme, Log& log)
{
    if (IsAllowedLink(url, storeScheme)) return true;
    // Quoted as JSON so a link holding line breaks or odd bytes still logs as one line.
    const std::string quoted = nlohmann::json(url).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    log.Write("refused to open link " + quoted + ": only https:// and " + std::string(storeScheme) +
              " links are allowed");
    return false;
}

}  // namespace tt
