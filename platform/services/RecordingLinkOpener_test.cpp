// Which links pass the scheme check, as seen through the headless opener.
#include "platform/services/RecordingLinkOpener.h"

#include "platform/services/RecordingEventSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace tt {
namespace {

// Runs tables of links through a RecordingLinkOpener and compares each result with the expected
// verdict. Check drives the opener one link at a time and looks at its return value, its record,
// the event sink and the log text together. The fixture's sink and log build up over a test, so
// Check measures what each link added rather than totals.
struct LinkCase {
    std::string url;
    bool allowed;
};

class RecordingLinkOpenerTest : public ::testing::Test {
protected:
    // Opens every link and checks it was recorded, emitted and logged as it should be.
    void Check(RecordingLinkOpener& opener, const std::vector<LinkCase>& cases)
    {
        for (const LinkCase& c : cases) {
            SCOPED_TRACE(c.url);
            // Counts only "url" events, so other events reaching the shared sink do not disturb
            // the comparison.
            const std::size_t eventsBefore = events.Named("url").size();
            const std::string logBefore = logText.str();
            EXPECT_EQ(opener.Open(c.url), c.allowed);
            const std::string logged = logText.str().substr(logBefore.size());
            const auto urls = events.Named("url");
            if (c.allowed) {
                // Asserted rather than expected, so Check stops here instead of calling back() on
                // an empty list.
                ASSERT_EQ(urls.size(), eventsBefore + 1);
                EXPECT_EQ(urls.back()["url"], c.url);
                EXPECT_EQ(opener.Opened().back(), c.url);
                EXPECT_EQ(logged, "");
            } else {
                EXPECT_EQ(urls.size(), eventsBefore);
                // One newline means one log line per refusal, even for the ftp link that has a
                // line break inside it.
                EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
                EXPECT_NE(logged.find("refused"), std::string::npos) << logged;
            }
        }
    }

    std::ostringstream logText;
    RecordingEventSink events;
    // Built from logText and events, so it must stay declared after them.
    Log log{logText, events};
};

TEST_F(RecordingLinkOpenerTest, AllowsOnlySecureWebAndStoreLinks)
{
    RecordingLinkOpener opener(log, events);
    // The last link needs its explicit length: 20 characters of address, the NUL and 6 of "hidden"
    // make 27, where a plain literal would end at the NUL and pass as allowed.
    Check(opener, {
                      {"https://example.com/numbers?lang=en", true},
                      {"market://details?id=tumbletally", true},
                      {"http://example.com/", false},
                      {"file:///etc/passwd", false},
                      {"javascript:alert(1)", false},
                      {"", false},
                      {"market:/details", false},
                      {" https://example.com/", false},
                      {"https:example.com", false},
                      {"data:text/html,https://", false},
                      {"ftp://example.com/\nsecond line", false},
                      {std::string("https://example.com/\0hidden", 27), false},
                  });
    // Comparing the whole list also shows that refused links left nothing behind and order was
    // kept.
    EXPECT_EQ(opener.Opened(), (std::vector<std::string>{"https://example.com/numbers?lang=en",
                                                         "market://details?id=tumbletally"}));
}

TEST_F(RecordingLinkOpenerTest, TheStoreSchemeIsTheOneGiven)
{
    RecordingLinkOpener opener(log, events, "shop://");
    Check(opener, {{"shop://app/tumbletally", true}, {"market://details?id=tumbletally", false},
                   {"https://example.com/", true}});
}

}  // namespace
}  // namespace tt
