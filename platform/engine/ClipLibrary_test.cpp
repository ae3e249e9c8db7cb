// Reading clips.json: well-formed clips, every kind of fault, and the app's own clip file.
#include "platform/engine/ClipLibrary.h"

#include "platform/engine/ContentError.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tt {
namespace {

// Feeds JSON text through the library's reader and checks the clips or the errors that come out.
// One test samples well-formed clips, one runs a table of single faults and looks for the key in
// each message, and one reads the clip file shipped with the app. Malformed JSON would throw from
// the parser instead of the reader, so the text in each case must be valid JSON with faulty
// content.
ClipLibrary ReadText(const std::string& text)
{
    return ClipLibrary::Read(nlohmann::json::parse(text), "clips.json");
}

TEST(ClipLibraryTest, ReadsClipsWithTheirLoopEaseAndTracks)
{
    const ClipLibrary library = ReadText(R"({
        "Bob": {"loop": true, "ease": "smooth", "tracks": {"position": [[0, 0, 0], [1, 4, -8], [2, 0, 0]]}},
        "Grow": {"tracks": {"scale": [[0, 1], [0.5, 2, 3]], "rotation": [[0, 0], [0.5, 90]],
                            "opacity": [[0, 1], [0.75, 0]]}}
    })");
    // The names are compared as an ordered list, so this also checks the sorting.
    EXPECT_EQ(library.names(), (std::vector<std::string>{"Bob", "Grow"}));
    // Names are matched with case.
    EXPECT_FALSE(library.Has("bob"));
    EXPECT_EQ(library.Find("Missing"), nullptr);

    const AnimationClip& bob = *library.Find("Bob");
    EXPECT_TRUE(bob.loop());
    EXPECT_EQ(bob.ease(), AnimationClip::Ease::Smooth);
    EXPECT_DOUBLE_EQ(bob.duration(), 2);
    // Time 1 falls exactly on the middle key, so the smooth easing cannot alter the expected
    // value.
    EXPECT_EQ(bob.Sample(1).offset, (Vec2{4, -8}));

    const AnimationClip& grow = *library.Find("Grow");
    EXPECT_FALSE(grow.loop());
    // The longest track decides the duration: scale and rotation end at 0.5 but opacity at 0.75.
    EXPECT_DOUBLE_EQ(grow.duration(), 0.75);
    EXPECT_EQ(grow.Sample(0).scale, (Vec2{1, 1}));  // [t, s] scales both ways
    // Time 1 is past the last key of every track, and without a loop each track holds its final
    // value.
    const Pose end = grow.Sample(1);
    EXPECT_EQ(end.scale, (Vec2{2, 3}));
    EXPECT_FLOAT_EQ(end.rotation, 90);
    EXPECT_FLOAT_EQ(end.opacity, 0);
}

TEST(ClipLibraryTest, EveryFaultNamesTheFileAndTheKey)
{
    struct Case {
        const char* json;
        const char* key;
    };
    // Each entry has one fault, so the key in the message can only come from that fault. Where a
    // list has several keys, the index matters: times 0, 2, 1 must blame key 2, where the order
    // breaks, and not key 1. The last entry is wrong at the top level and has no key to name, so
    // the start of the message is checked instead.
    const std::vector<Case> cases = {
        {R"({"A": [1, 2]})", R"(key "A")"},
        {R"({"A": {"tracks": {"scale": [[0, 1]]}, "speed": 2}})", R"(key "A.speed")"},
        {R"({"A": {"loop": "yes", "tracks": {"scale": [[0, 1]]}}})", R"(key "A.loop")"},
        {R"({"A": {"ease": "bouncy", "tracks": {"scale": [[0, 1]]}}})", R"(key "A.ease")"},
        {R"({"A": {"loop": true}})", R"(key "A.tracks")"},
        {R"({"A": {"tracks": {}}})", R"(key "A.tracks")"},
        {R"({"A": {"tracks": {"wobble": [[0, 1]]}}})", R"(key "A.tracks.wobble")"},
        {R"({"A": {"tracks": {"position": []}}})", R"(key "A.tracks.position")"},
        {R"({"A": {"tracks": {"position": {"0": [0, 0]}}}})", R"(key "A.tracks.position")"},
        {R"({"A": {"tracks": {"position": [[0, 0, 0], [1, 2]]}}})", R"(key "A.tracks.position[1]")"},
        {R"({"A": {"tracks": {"position": [[0, 0, 0], 5]}}})", R"(key "A.tracks.position[1]")"},
        {R"({"A": {"tracks": {"scale": [[0, 1, 1, 1]]}}})", R"(key "A.tracks.scale[0]")"},
        {R"({"A": {"tracks": {"rotation": [[0, 0, 5]]}}})", R"(key "A.tracks.rotation[0]")"},
        {R"({"A": {"tracks": {"position": [[0, 0, 0], [1, 0, 0], [1, 5, 5]]}}})",
         R"(key "A.tracks.position[2]")"},
        {R"({"A": {"tracks": {"rotation": [[0, 0], [2, 10], [1, 5]]}}})", R"(key "A.tracks.rotation[2]")"},
        {R"({"A": {"tracks": {"rotation": [[-0.5, 0], [1, 5]]}}})", R"(key "A.tracks.rotation[0]")"},
        {R"({"A": {"tracks": {"scale": [[0, "1"]]}}})", R"(key "A.tracks.scale[0]")"},
        {R"({"A": {"tracks": {"scale": [[null, 1]]}}})", R"(key "A.tracks.scale[0]")"},
        {R"({"A": {"tracks": {"position": [[0, true, 0]]}}})", R"(key "A.tracks.position[0]")"},
        {R"({"A": {"tracks": {"opacity": [[0, 1], [1, 1.5]]}}})", R"(key "A.tracks.opacity[1]")"},
        {R"({"A": {"tracks": {"opacity": [[0, -0.1]]}}})", R"(key "A.tracks.opacity[0]")"},
        {R"([{"A": {}}])", "clips.json: must be"},
    };
    for (const Case& c : cases) {
        try {
            ReadText(c.json);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below and fails the test too.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const ContentError& error) {
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            EXPECT_EQ(message.rfind("clips.json: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.key), std::string::npos) << c.json << " gave " << message;
        }
    }
}

// Compares all six numbers of a pose and adds the clip's name to any failure, since the caller
// runs through many clips.
void ExpectNear(const Pose& actual, const Pose& expected, const std::string& name)
{
    constexpr float kNear = 1e-3f;
    EXPECT_NEAR(actual.offset.x, expected.offset.x, kNear) << name;
    EXPECT_NEAR(actual.offset.y, expected.offset.y, kNear) << name;
    EXPECT_NEAR(actual.scale.x, expected.scale.x, kNear) << name;
    EXPECT_NEAR(actual.scale.y, expected.scale.y, kNear) << name;
    EXPECT_NEAR(actual.rotation, expected.rotation, kNear) << name;
    EXPECT_NEAR(actual.opacity, expected.opacity, kNear) << name;
}

TEST(ClipLibraryTest, ReadsTheAppsClipFile)
{
    // Built from this source file's own folder, two levels below the one holding content, so that
    // it does not depend on the working directory when __FILE__ is an absolute path.
    const auto path = std::filesystem::path(__FILE__).parent_path() / "../../content/clips.json";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    const ClipLibrary library = ClipLibrary::Read(nlohmann::json::parse(file), "clips.json");

    // These clips must exist under exactly these names, including the space and the spelling
    // "Baloon"; renaming one in the content breaks this test.
    for (const char* name :
         {"LetterSelectAnimation 2", "FloatingBaloon1", "FloatingBaloon2", "FloatingBaloon3", "RisingBaloon",
          "Baloon_WrongAnswer", "QuestionMarkPulse", "SwipingFinger", "Birds", "DemoFinger", "Pop"}) {
        const AnimationClip* clip = library.Find(name);
        // An assertion that stops the test, because the pointer is dereferenced right after.
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->duration(), 0) << name;
        // A looping clip ends where it starts, so it never jumps.
        if (clip->loop()) ExpectNear(clip->Sample(clip->duration() - 1e-6), clip->Sample(0), name);
    }
    EXPECT_EQ(library.Find("Baloon_WrongAnswer")->Sample(1), Pose{});  // the shake ends at rest
}

}  // namespace
}  // namespace tt
