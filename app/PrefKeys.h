// The keys of the preference store, in one place.
#pragma once

namespace tt::prefkeys {

// 1: music on; 0: music off.
inline constexpr const char* kMusicPref = "MusicPref";
// 1: the parents' welcome panel was dismissed.
inline constexpr const char* kWelcomeParents = "WelcomeParents";
// App launches so far, 1 on the first.
inline constexpr const char* kSessionCount = "SessionCount";
// Starts of the review requester.
inline constexpr const char* kLaunchCount = "LaunchCount";
// No review panel before this time, in the 64-bit date form.
inline constexpr const char* kLastReviewTime = "lastReviewTime";
// 1: the store page was opened from the rate-us window.
inline constexpr const char* kHasPlayerRatedUs = "HasPlayerRatedUs";
// Followed by a launch number (3, 8, ... 35): 1 once that launch's rate-us reminder was given.
inline constexpr const char* kRateUsNotificationDay = "RateUsNotificationDay";

}  // namespace tt::prefkeys
