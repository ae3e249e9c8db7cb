// The real opener, pointed at a fake opener script that records the arguments it was given.
#include "platform/services/ProcessLinkOpener.h"

#include "platform/services/RecordingEventSink.h"
#include "platform/services/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

namespace tt {
namespace {

namespace fs = std::filesystem;

class ProcessLinkOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each run writes "<argument count>\n" then each argument followed by a NUL byte to
        // a file of its own, renamed into place once complete.
        script = dir.Path() / "fake-opener";
        std::ofstream(script) << "#!/bin/sh\n"
                              << "out='" << (dir.Path() / "call").string() << ".'$$\n"
                              << "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; }"
                              << " > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    // The records of every finished run, waiting up to a few seconds for `count` of them.
    std::vector<std::string> WaitForCalls(std::size_t count)
    {
        std::vector<std::string> calls;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            calls.clear();
            for (const auto& entry : fs::directory_iterator(dir.Path())) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with("call.") && !name.ends_with(".tmp")) {
                    std::ifstream in(entry.path(), std::ios::binary);
                    calls.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                }
            }
            if (calls.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return calls;
    }

    TempDir dir;
    fs::path script;
    std::ostringstream logText;
    RecordingEventSink events;
    Log log{logText, events};
};

TEST_F(ProcessLinkOpenerTest, HandsEachLinkOverAsExactlyOneArgumentAndRunsNothingElse)
{
    const std::string marker = (dir.Path() / "ran").string();
    const std::vector<std::string> links = {
        "https://example.com/a;touch " + marker,
        "https://example.com/$(touch " + marker + ")",
        "https://example.com/`touch " + marker + "`",
        "https://example.com/a b  c\t?q=\"double\"&r='single'",
        "market://details?id=tumbletally&home=$HOME|touch " + marker,
        "https://example.com/line\nbreak",
    };
    for (const std::string& link : links) {
        ProcessLinkOpener opener(log, events, script.string());
        EXPECT_TRUE(opener.Open(link)) << link;
        const std::vector<std::string> calls = WaitForCalls(1);
        ASSERT_EQ(calls.size(), 1u) << link;
        EXPECT_EQ(calls[0], "1\n" + link + std::string(1, '\0'));
        // Clear this run's record so the next link is checked on its own.
        std::vector<fs::path> records;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            if (entry.path().filename().string().starts_with("call.")) records.push_back(entry.path());
        for (const fs::path& record : records) fs::remove(record);
    }
    EXPECT_FALSE(fs::exists(marker));
    ASSERT_EQ(events.Named("url").size(), links.size());
    EXPECT_EQ(events.Named("url").back()["url"], links.back());
    EXPECT_EQ(logText.str(), "");
}

TEST_F(ProcessLinkOpenerTest, ARefusedLinkStartsNothing)
{
    ProcessLinkOpener opener(log, events, script.string());
    EXPECT_FALSE(opener.Open("http://example.com/"));
    EXPECT_TRUE(opener.Open("https://example.com/"));
    // Only the allowed link's run shows up, even given time for a stray one to finish.
    ASSERT_EQ(WaitForCalls(1).size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<std::string> calls = WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "1\nhttps://example.com/" + std::string(1, '\0'));
    EXPECT_EQ(events.Named("url").size(), 1u);
}

TEST_F(ProcessLinkOpenerTest, AProgramThatCannotStartIsReportedAsFailure)
{
    ProcessLinkOpener opener(log, events, (dir.Path() / "no-such-opener").string());
    EXPECT_FALSE(opener.Open("https://example.com/"));
    EXPECT_TRUE(events.Named("url").empty());
    EXPECT_NE(logText.str().find("no-such-opener"), std::string::npos) << logText.str();
}

}  // namespace
}  // namespace tt
