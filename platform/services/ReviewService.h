// The store's in-app review service, as the app sees it.
#pragma once

#include "platform/services/ReviewRequest.h"

#include <memory>
#include <string>

namespace tt {

class ReviewService {
public:
    virtual ~ReviewService() = default;
    // The client's name, for `dump`.
    virtual std::string Name() const = 0;
    // Asks the store for a review flow; the request completes later, with an error code or the info.
    virtual std::shared_ptr<ReviewRequest> RequestReviewFlow() = 0;
    // False where there is no store to rate the app in (the browser): no reminder, panel or
    // request is shown or made.
    virtual bool HasStore() const { return true; }
};

}  // namespace tt
