// The grown-ups' panels of the built menu take turns: whichever of them fall due at one start,
// one is up at a time, in the order welcome, review, rate-us, each when the one before closes,
// and the greeting waits for the last.
#include "app/AllBehaviours.h"
#include "app/SoundTimeline.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/services/Clock.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tt {
namespace {

// 2024-01-01 00:00:00 UTC; the first review falls due two days on.
constexpr std::int64_t kFirstLaunchUtc = 638396640000000000;
constexpr double kFrame = 1.0 / 60;
// How long a grown-up leaves each panel up before closing it.
constexpr double kReadFor = 1;

std::filesystem::path BuiltContent()
{
    const char* dir = std::getenv("TT_TEST_CONTENT");
    return dir ? dir : "content";
}

struct Panel {
    const char* name;
    const char* shown;  // the object that is shown while the panel is up
    const char* close;  // the button that closes it
};
const Panel kWelcome{"welcome", "WelcomeParentsPanel", "WelcomeStartButton"};
const Panel kReview{"review", "RatePanel", "RateLaterButton"};
const Panel kRateUs{"rate-us", "RateUsPanel", "RateUsCloseButton"};

class PanelQueueTest : public ::testing::Test {
protected:
    PanelQueueTest() { RegisterAllBehaviours(registry); }

    // A launch on which the chosen panels fall due: the welcome not yet dismissed, the review
    // past its due time (this seed's draw puts it up), the third launch for the rate-us window.
    void Launch(bool welcome, bool review, bool rateUs)
    {
        const std::filesystem::path prefs = dir.Path() / "p.sqlite3";
        std::filesystem::remove(prefs);
        {
            TestApp first(BuiltContent(), registry, 1, prefs, kFirstLaunchUtc);
            ASSERT_TRUE(first.Start("MainMenu"));
        }
        app = std::make_unique<TestApp>(BuiltContent(), registry, 1, prefs,
                                        kFirstLaunchUtc + (review ? 3 : 1) * kTicksPerDay);
        if (!welcome) app->prefs().SetInt("WelcomeParents", 1);
        app->prefs().SetInt("SessionCount", rateUs ? 3 : 4);
        ASSERT_TRUE(app->Start("MainMenu"));
        heard = std::make_unique<SoundTimeline>(*app);
    }
    bool Up(const Panel& panel) { return app->engine().Find(panel.shown)->activeInHierarchy(); }

    BehaviourRegistry registry;
    TempDir dir;
    std::unique_ptr<TestApp> app;
    std::unique_ptr<SoundTimeline> heard;
};

TEST_F(PanelQueueTest, ThePanelsDueAtOneStartComeOneAtATimeInTurn)
{
    struct Case {
        bool welcome, review, rateUs;
        std::vector<std::string> order;
        double first;  // when the first panel is up
    };
    // Alone, each comes when it always has: the welcome and the review at the start, the rate-us
    // window 0.6 s in.
    const std::vector<Case> cases = {
        {true, true, true, {"welcome", "review", "rate-us"}, 0},
        {true, true, false, {"welcome", "review"}, 0},
        {true, false, true, {"welcome", "rate-us"}, 0},
        {false, true, true, {"review", "rate-us"}, 0},
        {true, false, false, {"welcome"}, 0},
        {false, true, false, {"review"}, 0},
        {false, false, true, {"rate-us"}, 0.6},
        {false, false, false, {}, 0},
    };
    for (const Case& c : cases) {
        Launch(c.welcome, c.review, c.rateUs);
        const std::string what = std::string(c.welcome ? "welcome " : "") + (c.review ? "review " : "") +
                                 (c.rateUs ? "rate-us " : "") + "due";
        std::vector<std::string> order;
        std::vector<double> upAt;
        double closedAt = -1;
        const Panel* current = nullptr;
        for (int frame = 0; frame < 10 * 60; ++frame) {
            std::vector<const Panel*> up;
            for (const Panel* panel : {&kWelcome, &kReview, &kRateUs}) {
                if (Up(*panel)) up.push_back(panel);
            }
            ASSERT_LE(up.size(), 1u) << what << ": two panels up at " << app->engine().time() << " s";
            if (!up.empty() && up[0] != current) {
                current = up[0];
                order.push_back(current->name);
                upAt.push_back(app->engine().time());
                // Each next panel comes as the one before closes; the rate-us window its own 0.5 s later.
                if (closedAt >= 0) {
                    const double after = current == &kRateUs ? 0.5 : 0;
                    EXPECT_NEAR(upAt.back(), closedAt + after, kFrame / 2) << what << ": " << current->name;
                }
            }
            if (current && !up.empty() && app->engine().time() - upAt.back() >= kReadFor) {
                EXPECT_TRUE(heard->Times("Hello").empty()) << what << ": hello under " << current->name;
                ASSERT_EQ(heard->Do(std::string("tap ") + current->close), "ok") << what;
                ASSERT_FALSE(Up(*current)) << what << ": " << current->close << " did not close " << current->name;
                closedAt = app->engine().time();
                continue;
            }
            heard->Run(kFrame);
        }
        EXPECT_EQ(order, c.order) << what;
        if (!upAt.empty()) {
            EXPECT_NEAR(upAt[0], c.first, kFrame / 2) << what;
        }
        ASSERT_EQ(heard->Times("Hello").size(), 1u) << what;
        // The greeting comes once the menu has settled, or as soon as the last panel is gone.
        EXPECT_NEAR(heard->Times("Hello")[0], c.order.empty() ? 1 : closedAt, kFrame / 2) << what;
    }
}

}  // namespace
}  // namespace tt
