// The answers of the store's in-app review service, and their names as the service gives them.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tt {

enum class ReviewErrorCode {
    NoError,
    // No store app on the device to ask.
    StoreNotFound,
    // The store could not be reached.
    NetworkError,
    // The store failed in some other way.
    InternalError,
};

inline constexpr std::array kReviewErrorCodes = {ReviewErrorCode::NoError, ReviewErrorCode::StoreNotFound,
                                                 ReviewErrorCode::NetworkError, ReviewErrorCode::InternalError};

std::string_view ReviewErrorCodeName(ReviewErrorCode code);
// The code of that exact name, or nothing.
std::optional<ReviewErrorCode> ReviewErrorCodeNamed(std::string_view name);

}  // namespace tt
