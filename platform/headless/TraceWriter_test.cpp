// The event trace: every event is one JSON line, whatever bytes its fields hold; a failed write is known.
#include "platform/headless/TraceWriter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tt {
namespace {

TEST(TraceWriterTest, FieldsThatAreNotUtf8AreWrittenReplaced)
{
    std::ostringstream out;
    TraceWriter trace(out, [] { return 1.5; });
    // A log line naming a path with a 0xFF byte, and a key read from a foreign store.
    trace.Emit("log", {{"text", "cannot open /tmp/\xFF/prefs.sqlite3"}});
    trace.Emit("pref", {{"key", "k\xC0"}, {"value", "v\xED\xA0\x80"}});
    std::istringstream lines(out.str());
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(nlohmann::json::parse(line)["text"], "cannot open /tmp/\xEF\xBF\xBD/prefs.sqlite3");
    ASSERT_TRUE(std::getline(lines, line));
    const nlohmann::json pref = nlohmann::json::parse(line);
    EXPECT_EQ(pref["key"], "k\xEF\xBF\xBD");
    EXPECT_EQ(pref["ev"], "pref");
    EXPECT_FALSE(trace.failed());
}

TEST(TraceWriterTest, ALineThatCannotBeWrittenIsKnown)
{
    // A stream whose buffer takes nothing, as a full disk does.
    struct Full : std::streambuf {
        int overflow(int) override { return traits_type::eof(); }
    } full;
    std::ostream out(&full);
    TraceWriter trace(out, [] { return 0.0; });
    EXPECT_FALSE(trace.failed());
    trace.Emit("scene", {{"name", "MainMenu"}});
    EXPECT_TRUE(trace.failed()) << "an event that never reached the file went unnoticed";
}

}  // namespace
}  // namespace tt
