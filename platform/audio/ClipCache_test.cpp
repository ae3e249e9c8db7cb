// Tests for ClipCache: one decode per file, shared afterwards; failures are retried.
#include "platform/audio/ClipCache.h"
#include "platform/services/TempDir.h"
#include "platform/audio/TestWav.h"

#include <gtest/gtest.h>

namespace tt {
namespace {

// Small constant-valued WAV files in a temporary directory are loaded through a fresh cache in
// each test. Deleting or creating a file between two requests shows whether the second was
// answered from memory or went to disk.
void WriteClip(const std::filesystem::path& path, float value)
{
    testwav::WriteFile(path, testwav::EncodeWav({}, std::vector<float>(64, value)));
}

TEST(ClipCache, DecodesEachFileOnce)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "sounds");
    WriteClip(dir / "sounds" / "one.wav", 0.25f);
    WriteClip(dir / "sounds" / "two.wav", 0.5f);
    ClipCache cache;
    std::string error;
    const auto one = cache.Get(dir / "sounds" / "one.wav", &error);
    ASSERT_NE(one, nullptr) << error;
    EXPECT_EQ(one->sample(0, 0), 0.25f);

    // Gone from disk, yet still served: the first decode is the only one.
    std::filesystem::remove(dir / "sounds" / "one.wav");
    // Compares pointers, not samples: the very same clip object must come back.
    EXPECT_EQ(cache.Get(dir / "sounds" / "one.wav", &error), one);
    // With the file gone, this spelling can only succeed by normalising to the stored key.
    EXPECT_EQ(cache.Get(dir / "sounds" / "." / "one.wav", &error), one);

    const auto two = cache.Get(dir / "sounds" / "two.wav", &error);
    ASSERT_NE(two, nullptr) << error;
    EXPECT_EQ(two->sample(0, 0), 0.5f);
    EXPECT_EQ(cache.size(), 2u);
}

TEST(ClipCache, RetriesAFileThatFailedToLoad)
{
    TempDir dir;
    ClipCache cache;
    std::string error;
    EXPECT_EQ(cache.Get(dir / "late.wav", &error), nullptr);
    EXPECT_NE(error.find("late.wav"), std::string::npos) << error;

    // The same cache is asked again, so a null remembered from the first request would show here.
    WriteClip(dir / "late.wav", 0.25f);
    EXPECT_NE(cache.Get(dir / "late.wav", &error), nullptr) << error;
}

}  // namespace
}  // namespace tt
