// Stored preferences across launches: the launch counter and the first review due time.
#include "app/AppBehaviours.h"
#include "app/DateForm.h"
#include "app/LaunchCounter.h"
#include "app/PrefKeys.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/headless/TestApp.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// 2023-12-30 00:00:00 UTC.
constexpr std::int64_t kLaunchUtc = 638394912000000000;

class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest()
    {
        RegisterAppBehaviours(registry);
        content.Scene("MainMenu", R"({"objects": [{"name": "Menu", "components": [{"type": "MainMenuUIMngr"}]}]})");
        content.Scene("Other", R"({"objects": []})");
    }

    // One launch of the app as the program makes it: the first screen starts and counts the launch.
    std::unique_ptr<TestApp> Launch(std::int64_t utcStart = kLaunchUtc)
    {
        auto app = std::make_unique<TestApp>(content.root(), registry, 1, prefsDir.Path() / "prefs.sqlite3", utcStart);
        app->engine().SetFirstSceneStarted([raw = app.get()] { CountLaunch(raw->prefs()); });
        EXPECT_TRUE(app->Start("MainMenu"));
        return app;
    }

    BehaviourRegistry registry;
    TestContent content;
    TempDir prefsDir;
};

TEST_F(PreferencesTest, TheFifthLaunchCountsFiveHoweverOftenScreensWereOpened)
{
    for (int launch = 1; launch <= 5; ++launch) {
        auto app = Launch();
        EXPECT_EQ(app->prefs().GetInt(prefkeys::kSessionCount), launch);
        for (const char* screen : {"Other", "MainMenu", "Other", "MainMenu"}) {
            app->engine().LoadScene(screen);
            app->RunFor(0.1);
        }
        EXPECT_EQ(app->prefs().GetInt(prefkeys::kSessionCount), launch) << "screens opened later do not count";
    }
}

TEST_F(PreferencesTest, TheFirstReviewTimeIsTwoDaysAheadInAnyZoneAndIsWrittenOnce)
{
    struct Case {
        const char* zone;
    };
    // The same instant gives the same stored text whatever the zone.
    for (const Case& c : {Case{"UTC0"}, Case{"America/New_York"}, Case{"Asia/Kolkata"}, Case{"Pacific/Chatham"}}) {
        ScopedTimeZone zone(c.zone);
        std::filesystem::remove(prefsDir.Path() / "prefs.sqlite3");
        {
            auto app = Launch();
            EXPECT_EQ(app->prefs().GetString(prefkeys::kLastReviewTime), "-8584975396854775808") << c.zone;
        }
        auto later = Launch(kLaunchUtc + 5 * kTicksPerDay);
        EXPECT_EQ(later->prefs().GetString(prefkeys::kLastReviewTime), "-8584975396854775808")
            << c.zone << ": a later launch leaves it as it was";
    }
}

TEST_F(PreferencesTest, TheReviewTimeWrittenInOneZoneReadsAsTheSameInstantInAnother)
{
    std::string stored;
    {
        ScopedTimeZone zone("Asia/Tokyo");
        stored = Launch()->prefs().GetString(prefkeys::kLastReviewTime);
    }
    ScopedTimeZone zone("America/Los_Angeles");
    VirtualClock clock(kLaunchUtc);
    const auto local = DecodeDateForm(stored, clock);
    ASSERT_TRUE(local.has_value());
    // Two days after the launch instant, shown in Los Angeles time (UTC-8 in January).
    EXPECT_EQ(*local, kLaunchUtc + 2 * kTicksPerDay - 8 * 3600 * kTicksPerSecond);
}

}  // namespace
}  // namespace tt
