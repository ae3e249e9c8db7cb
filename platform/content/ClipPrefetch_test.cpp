// Clips read ahead: each is handed over once read, and one not yet begun is left to the caller
// at once, so a screen never waits behind the files queued before its own.
#include "platform/content/ClipPrefetch.h"

#include "platform/audio/AudioClip.h"
#include "platform/headless/TestContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tt {
namespace {

TEST(ClipPrefetchTest, EveryFileIsEitherHandedOverOrLeftToTheCallerAndNeverWaitedOnForEver)
{
    TestContent content;
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 60; ++i) {
        content.Clip("c" + std::to_string(i), 0.2);
        files.push_back(content.root() / "audio" / ("c" + std::to_string(i) + ".wav"));
    }
    const std::filesystem::path broken = content.root() / "audio" / "broken.wav";
    content.File("audio/broken.wav", "not a clip");
    files.push_back(broken);
    for (const int threads : {0, 1, 3}) {
        ClipPrefetch prefetch(files, threads);
        int handed = 0;
        // Asked for from the end, where the threads start at the front: most are not begun yet.
        for (auto it = files.rbegin(); it != files.rend(); ++it) {
            const std::shared_ptr<const AudioClip> clip = prefetch.Take(*it);
            if (clip) {
                ++handed;
                EXPECT_GT(clip->frames(), 0) << it->string();
            }
            // Asked again, as a second screen naming the same clip would: the answer is the same.
            EXPECT_EQ(prefetch.Take(*it), clip) << it->string() << " with " << threads << " threads";
        }
        EXPECT_EQ(prefetch.Take(broken), nullptr) << "a broken file is left to the caller, which says why";
        EXPECT_EQ(prefetch.Take(content.root() / "audio" / "other.wav"), nullptr) << "a file it was not given";
        if (threads == 0) {
            EXPECT_EQ(handed, 0) << "with no threads nothing is read ahead";
        }
    }
}

}  // namespace
}  // namespace tt
