// The sound registry: one live copy, one player per entry, play by exact name, entries by position.
#include "app/AppBehaviours.h"
#include "app/AudioManager.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/ContentError.h"
#include "platform/engine/Engine.h"
#include "platform/headless/TestApp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tt {
namespace {

// Runs the sound registry in a headless app on small screens and sound lists written by the tests,
// and judges it by its players, the recorded events and the app's clock. The AudioManagerTest
// fixture covers which entry a call starts and which copy of the registry stays alive;
// SpokenLineTest covers how long a line counts as sounding. Both fixtures register the classes and
// write clips, list and screens before they start an app that reads them. The tests reach the
// registry through AudioManager::Instance(), so they need an app that has started.
class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest()
    {
        RegisterAppBehaviours(registry);
        content.Clip("short", 0.2);
        content.Clip("long", 2.0);
        // The name "1" stands at positions 0 and 2 with clips of different length, so a test can
        // tell the first match from a later one. "Hum" is the looping entry, and "Two" at position
        // 3 is the plain 2 s one.
        content.File("sounds.json", R"([
            {"name": "1", "clip": "short", "volume": 1, "pitch": 1, "loop": false},
            {"name": "Hum", "clip": "long", "volume": 0.5, "pitch": 1, "loop": true},
            {"name": "1", "clip": "long", "volume": 1, "pitch": 1, "loop": false},
            {"name": "Two", "clip": "long", "volume": 1, "pitch": 1, "loop": false}
        ])");
        // Both screens hold a registry, so going from "First" to "Second" creates a second copy
        // while the first is alive.
        const char* screen = R"({"objects": [{"name": "Sounds", "components": [{"type": "AudioManager", "fields": {"sounds": "sounds.json"}}]}]})";
        content.Scene("First", screen);
        content.Scene("Second", screen);
        app = std::make_unique<TestApp>(content.root(), registry);
        // A constructor cannot use the ASSERT macros, because they return from the function; a
        // failed start is recorded here and the test body still runs.
        EXPECT_TRUE(app->Start("First"));
    }

    // Asks for the live copy on each call and dereferences it unchecked, so it may be used only
    // while a registry is alive.
    AudioManager& registryNow() { return *AudioManager::Instance(); }

    // The app is declared last and so destroyed first, while the class registry and the content it
    // was built from still exist.
    BehaviourRegistry registry;
    TestContent content;
    std::unique_ptr<TestApp> app;
};

TEST_F(AudioManagerTest, EveryEntryHasItsOwnPlayerAndNothingPlaysAtCreation)
{
    AudioManager& sounds = registryNow();
    ASSERT_EQ(sounds.sounds.size(), 4u);
    for (const Sound& sound : sounds.sounds) {
        ASSERT_NE(sound.source, nullptr) << sound.name;
        EXPECT_FALSE(sound.source->isPlaying()) << sound.name;
    }
    // Four players on the one object for four entries: the two entries named "1" do not share one.
    EXPECT_EQ(sounds.gameObject().audioSources().size(), 4u);
    EXPECT_TRUE(app->events().Named("sound").empty());
}

TEST_F(AudioManagerTest, PlayTakesTheFirstExactMatchOnly)
{
    struct Case {
        std::string name;
        int index;  // -1: nothing plays
    };
    const std::vector<Case> cases = {{"1", 0}, {"Two", 3}, {"two", -1}, {"", -1}, {"Three", -1}};
    for (const Case& c : cases) {
        // Events pile up over the whole run; emptying them lets each case count only what its own
        // Play caused.
        app->events().events.clear();
        registryNow().Play(c.name);
        const auto played = app->events().Named("sound");
        if (c.index < 0) {
            EXPECT_TRUE(played.empty()) << c.name;
            // An unknown name is still reported, once, through AudioSource::ReportMissing. The
            // match is exact, so "two" does not find "Two", and the empty name counts as unknown
            // as well.
            EXPECT_EQ(app->events().Named("sound.missing").size(), 1u) << c.name;
        } else {
            ASSERT_EQ(played.size(), 1u) << c.name;
            EXPECT_EQ(played[0]["index"], c.index) << c.name;
        }
    }
    EXPECT_FALSE(registryNow().sounds[2].source->isPlaying()) << "the second \"1\" is never played by name";
}

TEST_F(AudioManagerTest, PlayingASoundingEntryAgainRestartsIt)
{
    registryNow().Play("Two");
    app->RunFor(1.0);
    registryNow().Play("Two");
    app->RunFor(1.5);
    // Restarted at 1 s, a 2 s clip still sounds at 2.5 s; layered or not restarted, it would have ended.
    EXPECT_TRUE(registryNow().sounds[3].source->isPlaying());
    // The restart at 1 s moved the end to 1 + 2 = 3 s. This run reaches 3.1 s, a few frames past
    // it.
    app->RunFor(0.6);
    EXPECT_FALSE(registryNow().sounds[3].source->isPlaying());
}

TEST_F(AudioManagerTest, TwoNamesSoundTogether)
{
    registryNow().Play("1");
    registryNow().Play("Two");
    // No frame has run since the two calls, so this shows that Play marks a player as playing at
    // once and that starting one entry leaves the other's player alone.
    EXPECT_TRUE(registryNow().sounds[0].source->isPlaying());
    EXPECT_TRUE(registryNow().sounds[3].source->isPlaying());
}

TEST_F(AudioManagerTest, ALaterScreensCopyRemovesItselfAndTheFirstKeepsPlaying)
{
    AudioManager* first = &registryNow();
    first->Play("Hum");
    app->engine().LoadScene("Second");
    // Gives the change of screen, and the removal of the second registry, a few frames to finish
    // before the counts below.
    app->RunFor(0.1);
    EXPECT_EQ(app->engine().sceneName(), "Second");
    EXPECT_EQ(AudioManager::Instance(), first);
    EXPECT_EQ(app->engine().ObjectCount(), 1u) << "the copy's whole object is gone";
    // The clip lasts 2 s, so after 5 s more only a looping player can still be sounding.
    app->RunFor(5);
    EXPECT_TRUE(first->sounds[1].source->isPlaying()) << "a looping entry goes on across screens";
    first->At(1)->source->Stop();
    EXPECT_FALSE(first->sounds[1].source->isPlaying());
    EXPECT_EQ(app->events().Named("sound.stop").at(0)["index"], 1);
}

TEST_F(AudioManagerTest, EntriesByPosition)
{
    EXPECT_EQ(registryNow().At(3)->name, "Two");
    // With four entries the valid positions are 0 to 3; the size itself and a negative number both
    // give null.
    EXPECT_EQ(registryNow().At(4), nullptr);
    EXPECT_EQ(registryNow().At(-1), nullptr);
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// When a spoken line counts as sounding: the clock of the app decides, from the clip's length.
class SpokenLineTest : public ::testing::Test {
protected:
    SpokenLineTest()
    {
        RegisterAppBehaviours(registry);
        // The two clips are equally long and differ in name. The entries that play "voice/hi" are
        // expected to count as speech and the "click" entry is not, so a difference in
        // VoiceSounding() cannot come from length.
        content.Clip("voice/hi", 1.0);
        content.Clip("click", 1.0);
        // A start lasts the clip's length divided by the pitch: "Hi" 1 / 1 = 1 s, "Quick" 1 / 2 =
        // 0.5 s. "Chant" loops and is held as sounding until it is stopped.
        content.File("sounds.json", R"([
            {"name": "Hi", "clip": "voice/hi", "volume": 1, "pitch": 1, "loop": false},
            {"name": "Quick", "clip": "voice/hi", "volume": 1, "pitch": 2, "loop": false},
            {"name": "Chant", "clip": "voice/hi", "volume": 1, "pitch": 1, "loop": true},
            {"name": "Click", "clip": "click", "volume": 1, "pitch": 1, "loop": false}
        ])");
        content.Scene("First", R"({"objects": [{"name": "Sounds", "components": [{"type": "AudioManager", "fields": {"sounds": "sounds.json"}}]}]})");
        Launch();
    }
    void Launch()
    {
        // Ends the old app before the next is built. The assignment alone would build the new one
        // first and destroy the old one afterwards, with both alive for a moment.
        app.reset();
        app = std::make_unique<TestApp>(content.root(), registry);
        ASSERT_TRUE(app->Start("First"));
    }
    AudioManager& sounds() { return *AudioManager::Instance(); }

    BehaviourRegistry registry;
    TestContent content;
    std::unique_ptr<TestApp> app;
};

TEST_F(SpokenLineTest, ALineSoundsUntilItsClipRunsOutAtItsPitch)
{
    struct Case {
        std::string name;
        double lasts;  // negative: until stopped
        bool spoken;
    };
    const std::vector<Case> cases = {{"Hi", 1, true}, {"Quick", 0.5, true}, {"Chant", -1, true}, {"Click", 1, false}};
    for (const Case& c : cases) {
        Launch();
        // Starts the line away from time zero, so that an end kept as a bare length, without the
        // start time added, would show up.
        app->RunFor(0.5);
        EXPECT_FALSE(sounds().HasPlayed(c.name)) << c.name;
        sounds().Play(c.name);
        EXPECT_TRUE(sounds().HasPlayed(c.name)) << c.name;
        EXPECT_EQ(sounds().VoiceSounding(), c.spoken) << c.name << " at its start";
        EXPECT_TRUE(sounds().Sounding(c.name)) << c.name;
        if (c.lasts > 0) {
            // For "Quick", started at 0.5 s and ending at 1.0 s, this stops at about 0.967 s; the
            // three frames further down lead to about 1.017 s, one frame past the end.
            app->RunFor(c.lasts - 2.0 / 60);
            EXPECT_EQ(sounds().VoiceSounding(), c.spoken) << c.name << ", two frames before its end";
            // Played between frames, the player is first mixed in the next one: a frame late.
            app->RunFor(3.0 / 60);
            EXPECT_FALSE(sounds().VoiceSounding()) << c.name << " a frame after its end";
            EXPECT_FALSE(sounds().Sounding(c.name)) << c.name;
        } else {
            app->RunFor(10);
            EXPECT_TRUE(sounds().VoiceSounding()) << c.name << " loops on";
            // Stop pulls the entry's heardUntil back to the present, so the line is silent without
            // another frame. It leaves a time there and not -1, which is why HasPlayed still holds
            // afterwards.
            sounds().Stop(c.name);
            EXPECT_FALSE(sounds().VoiceSounding()) << c.name << " once stopped";
            EXPECT_EQ(app->events().Named("sound.stop").size(), 1u);
        }
        EXPECT_TRUE(sounds().HasPlayed(c.name)) << c.name << " is remembered for the run";
    }
    // A new app makes a new registry, whose heardUntil entries all start at -1.
    Launch();
    EXPECT_FALSE(sounds().HasPlayed("Hi")) << "a new run has heard nothing";
}

TEST_F(SpokenLineTest, ASoundingLineAsksForAFrameWhenItIsHeardOutAndALoopAsksForNone)
{
    Engine& engine = app->engine();
    app->RunFor(0.5);
    EXPECT_TRUE(std::isinf(engine.NextWake())) << "nothing sounds, nothing to wake for";
    sounds().Play("Chant");
    // The wake-up is asked for in the registry's OnFrame, so one frame must run before NextWake
    // can show it.
    app->RunFor(1.0 / 60);
    EXPECT_TRUE(std::isinf(engine.NextWake())) << "a loop never ends by itself: nothing to wake for";
    sounds().Play("Quick");
    const double ends = engine.time() + 0.5;
    app->RunFor(1.0 / 60);
    // The end is kept as a float rounded down, so the wake-up may come slightly before the exact
    // time; hence the small tolerance.
    EXPECT_NEAR(engine.NextWake(), ends, 1e-3) << "what waits for quiet should get a frame when the line ends";
    // Together with the frame before it, this reaches three frames past the line's end. The extra
    // frames matter, because the registry asks for a frame at once while a player outlasts its
    // line.
    app->RunFor(0.5 + 2.0 / 60);
    EXPECT_TRUE(std::isinf(engine.NextWake())) << "the line is over";
}

TEST_F(SpokenLineTest, ByPositionAStopAndSayingIntoQuiet)
{
    sounds().PlayAt(0);
    EXPECT_EQ(app->events().Named("sound").back()["name"], "Hi");
    EXPECT_TRUE(sounds().VoiceSounding()) << "a line played by position counts as well";
    sounds().PlayAt(4);
    EXPECT_EQ(app->events().Named("sound").size(), 1u) << "no entry at position 4";

    std::string waiting = "Quick";
    // A refused line keeps its text, so a caller can go on offering the same string until it is
    // said.
    EXPECT_FALSE(AudioManager::SayWhenQuiet(waiting)) << "said over \"Hi\"";
    EXPECT_EQ(waiting, "Quick");
    app->RunFor(0.5);
    sounds().Stop("Hi");
    EXPECT_FALSE(sounds().VoiceSounding()) << "a stopped line is silent at once";
    EXPECT_TRUE(AudioManager::SayWhenQuiet(waiting));
    EXPECT_EQ(waiting, "");
    EXPECT_EQ(app->events().Named("sound").back()["name"], "Quick");
    // Saying the line emptied the string, so offering it again starts nothing; the count of two
    // below is "Hi" and "Quick".
    EXPECT_FALSE(AudioManager::SayWhenQuiet(waiting)) << "nothing left to say";
    EXPECT_EQ(app->events().Named("sound").size(), 2u);
}

TEST_F(AudioManagerTest, TheContentCheckRefusesAButtonBoundToTheRegistrysOwnObject)
{
    // Opened from another screen, this screen's registry copy removes its whole object at
    // creation: a button bound to it would point at nothing, so the screen is refused.
    content.Picture("dot");
    // The button's target is an object in its own screen file and the action exists, so the
    // binding is refused because AudioManager's class table declares RemovesLaterCopies.
    content.Scene("Own", R"({"objects": [
        {"name": "Sounds", "components": [{"type": "AudioManager", "fields": {"sounds": "sounds.json"}}]},
        {"name": "Button", "position": [600, 200], "size": [100, 100], "picture": "dot",
         "button": [{"target": "Sounds", "action": "AudioManager.Play", "arg": "Two"}]}
    ]})");
    ClipCache clips;
    ContentLibrary library(content.root(), registry, clips);
    try {
        library.CheckAll();
        FAIL() << "a binding to the registry's object was accepted";
    } catch (const ContentError& error) {
        const std::string message = error.what();
        // The message must name the file, the object and the field as well as the reason. Each
        // part is looked for separately, so the wording between them is free to change.
        for (const char* part : {"Own.json", "\"Button\"", "button[0].target", "removes itself"}) {
            EXPECT_NE(message.find(part), std::string::npos) << part << " missing from: " << message;
        }
    }
}

}  // namespace
}  // namespace tt
