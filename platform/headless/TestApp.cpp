// Test harness for driving screens headless.
#include "platform/headless/TestApp.h"

#include "platform/services/PreferenceStore.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/services/SqliteProgressStore.h"

#include <cmath>

namespace tt {

TestApp::TestApp(const std::filesystem::path& contentRoot, const BehaviourRegistry& registry, std::uint64_t seed,
                 std::filesystem::path prefsFile, std::int64_t utcStart, Display display)
    : log_(logText_, events_),
      prefs_(SqlitePreferenceStore::Open(prefsFile.empty() ? prefsDir_.Path() / "prefs.sqlite3" : prefsFile, log_,
                                         events_)),
      clock_(utcStart),
      progress_(SqliteProgressStore::OpenBeside(*prefs_, prefsFile.empty() ? prefsDir_.Path() / "prefs.sqlite3" : prefsFile,
                                                clock_, log_, events_)),
      random_(seed),
      links_(log_, events_),
      localAnalytics_(events_, false),
      review_(clock_, events_),
      content_(contentRoot, registry, clips_)
{
    linkBook_ = std::make_unique<LinkBook>(content_.links(), links_, log_);
    engine_ = std::make_unique<Engine>(
        Services{*prefs_, clock_, random_, log_, links_, *linkBook_, analytics_, review_, mixer_, events_, display, *progress_, drawings_}, content_);
    engine_->SetTextLayouter(&layouter_);
    driver_ = std::make_unique<HeadlessDriver>(*engine_, clock_, mixer_, *prefs_, nullptr);
}

// Defined here because the header only forward-declares the two stores, and their unique_ptrs need
// the whole types to delete them.
TestApp::~TestApp() = default;

bool TestApp::Start(const std::string& scene) { return engine_->Start(scene); }

// Rounds to the nearest whole frame, so a product just under a whole number does not lose one.
void TestApp::RunFor(double seconds) { driver_->RunFrames(std::lround(seconds * HeadlessDriver::kFramesPerSecond)); }

std::string TestApp::Do(const std::string& line)
{
    // The driver wants somewhere to report a quit; here the flag is dropped and only the answer
    // goes back.
    bool quit = false;
    return driver_->Execute(line, &quit);
}

}  // namespace tt
