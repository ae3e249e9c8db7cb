// The review service's answers by name.
#include "platform/services/ReviewErrorCode.h"

namespace tt {

// Converts codes to names with a switch and back by searching kReviewErrorCodes through that same
// switch, so a new code must be added to both.
std::string_view ReviewErrorCodeName(ReviewErrorCode code)
{
    switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::StoreNotFound: return "StoreNotFound";
    case ReviewErrorCode::NetworkError: return "NetworkError";
    case ReviewErrorCode::InternalError: return "InternalError";
    }
    return "Unknown";
}

std::optional<ReviewErrorCode> ReviewErrorCodeNamed(std::string_view name)
{
    for (ReviewErrorCode code : kReviewErrorCodes) {
        if (ReviewErrorCodeName(code) == name) return code;
    }
    // "Unknown" ends here too, since no listed code has that name.
    return std::nullopt;
}

}  // namespace tt
