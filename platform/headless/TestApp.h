// Test harness: a small content folder made on the fly, and the app running headless on it.
#pragma once

#include "platform/audio/ClipCache.h"
#include "platform/audio/Mixer.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/headless/TestContent.h"
#include "platform/render/MeasuredTextLayouter.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/LocalReviewService.h"
#include "platform/services/LinkBook.h"
#include "platform/services/NoDrawingAlbum.h"
#include "platform/services/Log.h"
#include "platform/services/RecordingEventSink.h"
#include "platform/services/RecordingLinkOpener.h"
#include "platform/services/Random.h"
#include "platform/services/TempDir.h"
#include "platform/services/VirtualClock.h"

#include <memory>
#include <sstream>
#include <string>

namespace tt {

class PreferenceStore;
class ProgressStore;

class TestApp {
public:
    // `prefsFile` empty: a store in a fresh temporary folder. `utcStart`: the clock at launch.
    TestApp(const std::filesystem::path& contentRoot, const BehaviourRegistry& registry, std::uint64_t seed = 1,
            std::filesystem::path prefsFile = {}, std::int64_t utcStart = 638396640000000000, Display display = {});
    ~TestApp();

    // Loads the first screen.
    bool Start(const std::string& scene);
    void RunFor(double seconds);
    // One command line of the headless driver; its answer.
    std::string Do(const std::string& line);

    Engine& engine() { return *engine_; }
    PreferenceStore& prefs() { return *prefs_; }
    ProgressStore& progress() { return *progress_; }
    RecordingEventSink& events() { return events_; }
    RecordingLinkOpener& links() { return links_; }
    // What answers the analytics check; a test may put its own in before Start.
    AnalyticsService* analytics = &localAnalytics_;
    VirtualClock& clock() { return clock_; }
    // The review service stand-in; a test chooses its answer with SetAnswer.
    LocalReviewService& review() { return review_; }
    // Where drawings go; none are kept unless a test puts an album in (before or after Start).
    DrawingAlbum* drawings = &noDrawings_;
    void KeepNoDrawings() { drawings = &noDrawings_; }
    Log& log() { return log_; }
    // What the log printed.
    std::string LogText() const { return logText_.str(); }

private:
    TempDir prefsDir_;
    RecordingEventSink events_;
    std::ostringstream logText_;
    Log log_;
    std::unique_ptr<PreferenceStore> prefs_;
    VirtualClock clock_;
    std::unique_ptr<ProgressStore> progress_;
    Random random_;
    RecordingLinkOpener links_;
    std::unique_ptr<LinkBook> linkBook_;
    LocalAnalyticsService localAnalytics_;
    // Hands each check to whatever `analytics` points at when it is asked.
    struct ForwardingAnalytics final : AnalyticsService {
        AnalyticsService** target;
        explicit ForwardingAnalytics(AnalyticsService** t) : target(t) {}
        void CheckAndFixDependencies(std::function<void(const Answer&)> done) override
        {
            (*target)->CheckAndFixDependencies(std::move(done));
        }
    } analytics_{&analytics};
    LocalReviewService review_;
    NoDrawingAlbum noDrawings_;
    // Hands each call to whatever `drawings` points at.
    struct ForwardingDrawings final : DrawingAlbum {
        DrawingAlbum** target;
        explicit ForwardingDrawings(DrawingAlbum** t) : target(t) {}
        void Keep(Drawing drawing) override { (*target)->Keep(std::move(drawing)); }
        std::vector<std::string> Newest(int count) override { return (*target)->Newest(count); }
        DrawingThumbnail Thumbnail(const std::string& picture) const override { return (*target)->Thumbnail(picture); }
        DrawingPlace Place() const override { return (*target)->Place(); }
        void Deliver() override { (*target)->Deliver(); }
        std::string Large(const std::string& picture, int width, int height) override
        {
            return (*target)->Large(picture, width, height);
        }
        void Remove(const std::string& picture) override { (*target)->Remove(picture); }
        void CopyOut(const std::string& picture, const std::string& plainName) override { (*target)->CopyOut(picture, plainName); }
        DrawingErrand Errand(const std::string& picture) const override { return (*target)->Errand(picture); }
    } drawings_{&drawings};
    Mixer mixer_;
    ClipCache clips_;
    ContentLibrary content_;
    // Tests draw nothing: labels are laid out with a fixed advance a character.
    MeasuredTextLayouter layouter_{MeasuredTextLayouter::FixedAdvance};
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<HeadlessDriver> driver_;
};

}  // namespace tt
