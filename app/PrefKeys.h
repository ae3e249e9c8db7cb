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

// The grown-ups' settings, each under a key of its own.
// 0 (off) to 4 (full, the default): the volume of the spoken lines, the music and the effects.
inline constexpr const char* kVoiceVolume = "SettingsVoiceVolume";
inline constexpr const char* kMusicVolume = "SettingsMusicVolume";
inline constexpr const char* kEffectsVolume = "SettingsEffectsVolume";
// Minutes of play a day: 0 (no limit, the default), 10, 20 or 30.
inline constexpr const char* kPlayLimit = "SettingsPlayLimitMinutes";
// 1: the quizzes ask the numbers the child misses more often; 0 (the default): every number alike.
inline constexpr const char* kPracticeFollows = "SettingsPracticeFollows";
// The local day ("YYYY-MM-DD") on which the play-time limit was reached, and the day on which a
// grown-up opened play again past it.
inline constexpr const char* kRestDay = "PlayLimitRestDay";
inline constexpr const char* kPlayAgainDay = "PlayLimitPlayAgainDay";

}  // namespace tt::prefkeys
