// A review flow asked of the store's in-app review service: pending until the service answers.
#pragma once

#include "platform/services/ReviewErrorCode.h"

#include <string>

namespace tt {

// What the service returns for a review flow, without an error.
struct ReviewInfo {
    std::string token;
};

class ReviewRequest {
public:
    virtual ~ReviewRequest() = default;
    // Whether the answer has come; asked on the frame loop's thread, which alone reads the answer.
    virtual bool IsDone() = 0;
    // The answer, once done.
    virtual ReviewErrorCode Error() const = 0;
    // The review information, once done without an error.
    virtual ReviewInfo Result() const = 0;
};

}  // namespace tt
