// The built content provides every sound, song, clip and object that the code asks for by name.
#include "app/AllBehaviours.h"
#include "app/AudioManager.h"
#include "app/GateTask.h"
#include "app/MusicManager.h"
#include "app/MusicOnOff.h"
#include "app/SoundTimeline.h"
#include "app/UIManager_v2.h"
#include "tracing/TracingUIMngr.h"
#include "platform/audio/ClipCache.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/ContentError.h"
#include "platform/engine/CopyTree.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/Dump.h"
#include "platform/headless/TestApp.h"
#include "platform/services/Clock.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

namespace tt {
namespace {

// Holds the built content against the code that uses it, so that a name changed on one side alone
// fails here. The content folder comes from TT_TEST_CONTENT, or is "content" under the working
// directory when that is unset. The ContentTest fixture registers the behaviour classes and opens
// a library on the folder; the list tests read sounds, songs, clips and links from it. The tests
// of running screens start a headless TestApp for each case, act on it with typed commands and
// judge it by its objects, events, preferences and opened links.
std::filesystem::path BuiltContent()
{
    const char* dir = std::getenv("TT_TEST_CONTENT");
    return dir ? dir : "content";
}

class ContentTest : public ::testing::Test {
protected:
    // The library is already constructed when this body runs, because member initialisers come
    // first. It receives an empty registry, which works as long as it needs no class before the
    // first screen is read.
    ContentTest() { RegisterAllBehaviours(registry); }

    // Keeps the file's order and its duplicates, since the sound list is also compared by
    // position.
    std::vector<std::string> Names(const std::string& listFile)
    {
        std::vector<std::string> names;
        for (const auto& entry : library->ReadJson(listFile)) names.push_back(entry["name"].get<std::string>());
        return names;
    }

    // The order matters: the library's initialiser uses the registry and the clip cache, so both
    // must be made before it, and they outlive it.
    BehaviourRegistry registry;
    ClipCache clips;
    std::unique_ptr<ContentLibrary> library = std::make_unique<ContentLibrary>(BuiltContent(), registry, clips);
};

TEST_F(ContentTest, EveryScreenFileLoads)
{
    try {
        // A fault in a screen file arrives as a ContentError; catching it puts its text into the
        // failure message.
        library->CheckAll();
    } catch (const ContentError& error) {
        FAIL() << error.what();
    }
}

TEST_F(ContentTest, TheSoundListHoldsEveryNameTheCodePlays)
{
    const std::vector<std::string> sounds = Names("sounds.json");
    // The set answers whether a name exists; the vector stays in use for the check by position at
    // the end.
    const std::set<std::string> have(sounds.begin(), sounds.end());
    std::vector<std::string> wanted = {"Click", "blink", "boop", "pop", "Goodbye"};
    for (int n = 1; n <= 10; ++n) wanted.push_back("FindTheNumber" + std::to_string(n));
    for (int n = 1; n <= 6; ++n) wanted.push_back("RightAnswer" + std::to_string(n));
    for (int n = 1; n <= 5; ++n) wanted.push_back("RightAnswer_NextQuestion" + std::to_string(n));
    for (int n = 1; n <= 4; ++n) wanted.push_back("WrongAnswer" + std::to_string(n));
    // The picture cards speak each of their twenty numbers and what its picture shows.
    for (int n = 1; n <= 20; ++n) wanted.push_back("describer" + std::to_string(n));
    for (const char* screen : {"Numbers", "Counting", "CountingWithFingers", "Quiz1", "Quiz2", "Sequence", "Game1",
                               "Game2", "Tracing", "Type"}) {
        wanted.push_back(screen);  // the menu speaks each category's name
        // IntroFor gives null for a screen without an intro, and then the screen's own name is the
        // only sound asked of it.
        if (const UIManager_v2::Intro* intro = UIManager_v2::IntroFor(screen)) wanted.push_back(intro->sound);
    }
    // EXPECT and not ASSERT, so that one run lists every missing name.
    for (const std::string& name : wanted) EXPECT_TRUE(have.count(name)) << "no sound named \"" << name << "\"";

    // The number reader plays positions 1 to 20 directly: each must speak the numeral it animates.
    // (The shell's stop of position 123 belongs to a screen the app does not have, and skips a
    // position the list lacks.)
    ASSERT_GE(sounds.size(), 21u) << "the read-through reads positions 1 to 20";
    // Position 20 exists only in a list of at least 21 entries, which the check above makes sure
    // of. An entry put in before these shifts them all: position 7 would then hold "6" and the
    // test fails.
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(sounds[static_cast<std::size_t>(n)], std::to_string(n)) << "position " << n;
}

TEST_F(ContentTest, TheSongListHoldsEverySwitchSong)
{
    const std::vector<std::string> songs = Names("songs.json");
    for (const char* screen : {"MainMenu", "Quiz1", "Quiz2", "Game1", "Sequence", "Counting", "CountingWithFingers",
                               "Numbers", "Type", "Game2"}) {
        // The song's name comes from the switch's own table, so a song changed there without an
        // entry in songs.json is caught here.
        const std::string song = MusicOnOff::SongForScene(screen);
        EXPECT_NE(std::find(songs.begin(), songs.end(), song), songs.end()) << "no song named \"" << song << "\"";
    }
}

TEST_F(ContentTest, EveryClipTheCodePlaysIsAuthored)
{
    // These strings are keys shared by code and content, unusual spellings included; correcting
    // "Baloon" on one side alone would break the lookup.
    for (const char* clip : {"LetterSelectAnimation 2", "FloatingBaloon1", "FloatingBaloon2", "FloatingBaloon3",
                             "RisingBaloon", "Baloon_WrongAnswer", "SwipingFinger", "FloatingBaloon4",
                             "QuestionMarkAnimation",
                             "AlbhabetSongButtonAnimation", "RightBird", "LeftBird", "Finger_A", "CursorPulse"}) {
        EXPECT_TRUE(library->animations().Has(clip)) << "no clip named \"" << clip << "\"";
    }
}

// The typed numbers must read clearly on the typing board's face (text_board.svg, a gradient
// from #fff9ec to #fff1d6): every visible character colour of the shown text at 4.5 : 1 or more.
TEST_F(ContentTest, TheTypedNumbersStandOutFromTheTypingBoard)
{
    // Relative luminance as the web accessibility guidelines define it: the colour channels are
    // made linear, then weighted by how bright the eye finds them. Black gives 0 and white 1.
    const auto luminance = [](const Color& c) {
        // Undoes the sRGB encoding, which is a straight line near black and a power curve above
        // it; a stored 0.5 becomes about 0.214.
        const auto channel = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    TestApp app(BuiltContent(), registry);
    ASSERT_TRUE(app.Start("Type")) << app.LogText();
    const GameObject* shown = app.engine().Find("ShownText");
    ASSERT_NE(shown, nullptr);
    int visible = 0;
    for (const GlyphColor& glyph : shown->textStyle.colors) {
        // A fully transparent character is not seen, so its colour has no contrast to meet.
        if (glyph.color.a == 0) continue;
        ++visible;
        for (const char* face : {"#fff9ec", "#fff1d6"}) {
            // The board is the lighter side, so its luminance goes on top; a character lighter
            // than the board gives less than 1 and fails too. The darker face, #fff1d6, has a
            // luminance of about 0.89, so a character may reach about 0.159: 0.94 / 0.209 is 4.5.
            const float contrast = (luminance(*ParseHexColor(face)) + 0.05f) / (luminance(glyph.color) + 0.05f);
            EXPECT_GE(contrast, 4.5f) << "the typed " << glyph.character << " is faint on the board's " << face;
        }
    }
    // The count also keeps the test from passing on an empty list of colours, where the loop would
    // check nothing.
    EXPECT_EQ(visible, 10) << "each of the ten numerals in a colour of its own";
}

TEST_F(ContentTest, EveryLinkTheCodeOpensIsASettingTheOpenerAllows)
{
    for (const char* name : {"privacyPolicy", "otherAppStore", "reviewPageLink", "rateUsStoreLink"}) {
        const auto it = library->links().find(name);
        // Ends the test on a missing name, because the next line reads through the iterator and
        // the at() calls after the loop would throw.
        ASSERT_NE(it, library->links().end()) << "no link named \"" << name << "\" in settings.json";
        EXPECT_TRUE(it->second.starts_with("https://") || it->second.starts_with("market://")) << name;
    }
    // This link is compared in full, so a changed package id in the settings has to be changed
    // here as well.
    EXPECT_EQ(library->links().at("rateUsStoreLink"), "market://details?id=com.Bramblekite.Tumbletally");
    EXPECT_TRUE(library->links().at("reviewPageLink").find("/store/apps/details?id=") != std::string::npos);
}

TEST_F(ContentTest, EveryScreenRunsWithTheObjectsItsCodeFindsByName)
{
    struct Case {
        std::string screen;
        std::vector<std::string> objects;
    };
    const std::vector<Case> cases = {
        {"MainMenu", {"MenuMngr", "MusicButton"}},
        {"Counting", {"UIMngr", "LetterImage", "HomeButton"}},
        {"Quiz1", {"UIMngr", "HomeButton"}},
        {"Quiz2", {"UIMngr", "HomeButton", "MusicButton"}},
        {"Sequence", {"UIMngr", "HomeButton", "MusicButton"}},
        {"Game1", {"UIMngr", "HomeButton", "MusicButton"}},
        {"CountingWithFingers", {"UIMngr", "LetterImage", "DescriberImage1", "HomeButton", "MusicButton"}},
        {"Tracing", {"Tracing", "LineDrawer", "TracingTemplate", "HomeButton"}},
        {"Numbers", {"UIMngr", "HomeButton", "ReaderMngr", "ReadButton"}},
        {"Type", {"UIMngr", "HomeButton", "TypeMngr", "ReaderMngr", "TypedText", "ShownText"}},
        {"Game2", {"UIMngr", "HomeButton", "Painter", "LineTemplate", "DemoFinger"}},
    };
    for (const Case& c : cases) {
        TestApp app(BuiltContent(), registry);
        ASSERT_TRUE(app.Start(c.screen)) << app.LogText();
        // Ten seconds let intros and timed steps run, so sounds asked for a while after the start
        // are covered by the check for missing ones.
        app.RunFor(10);
        for (const std::string& name : c.objects) EXPECT_NE(app.engine().Find(name), nullptr) << c.screen << ": " << name;
        // The sound registry's Play records this event when it is given a name that its list
        // lacks.
        EXPECT_TRUE(app.events().Named("sound.missing").empty()) << c.screen << " asked for a sound the list lacks";
        EXPECT_EQ(app.LogText(), "") << c.screen;
        if (GameObject* tracing = app.engine().Find("Tracing")) {
            // The template changes read the picture list by position, up to the tenth.
            EXPECT_GE(tracing->Find<TracingUIMngr>()->letters.size(), 10u) << "the tracing screen's templates";
        }
    }
}

TEST_F(ContentTest, EveryObjectOfEveryScreenAndEveryClassCopiesWithEveryFieldIntact)
{
    TestApp app(BuiltContent(), registry);
    // Gathers the class names met on the screens' objects, so that the last loop needs to build by
    // hand only the classes that no screen uses.
    std::set<std::string> seen;
    // Copies one object tree and compares the dumps of original and copy. A copy that throws is
    // recorded under its place and ends this check alone, so the other objects are still compared.
    const auto checkCopy = [&](const GameObject& original, const std::string& where) {
        CopyMap map;
        std::unique_ptr<GameObject> copy;
        try {
            copy = CopyTree(original, map);
        } catch (const std::exception& error) {
            ADD_FAILURE() << where << ": " << error.what();
            return;
        }
        EXPECT_EQ(DumpObject(*copy), DumpObject(original)) << where;
        // The map pairs each original object with its copy. Comparing the pairs one by one after
        // the whole tree names the path of the object that differs.
        for (const auto& [from, to] : map.objects) {
            for (const auto& behaviour : from->behaviours()) seen.insert(behaviour->Info().name);
            EXPECT_EQ(DumpObject(*to), DumpObject(*from)) << where << "/" << from->Path();
        }
    };
    for (const std::string& screen : library->SceneNames()) {
        // As read from the file, before any step has run: every authored value is there.
        for (const auto& root : library->Build(screen, app.engine())) checkCopy(*root, screen + ": " + root->name());
    }
    // Covers classes that stand on no screen: each is made through its registry entry, put on an
    // empty object and copied with its default values.
    for (const auto& [name, info] : registry.classes()) {
        if (seen.count(name)) continue;
        GameObject holder("Holder");
        holder.AddBehaviour(info->create());
        checkCopy(holder, "a bare " + name);
    }
}

TEST_F(ContentTest, TheMenuGreetsTheChildOnlyOnceEveryGrownUpsPanelIsClosed)
{
    struct Case {
        std::string panel;  // shown as the menu starts, closed at 3 s; empty: none
        int launch;
    };
    // The rate-us window opens by itself on the third launch, just after the menu starts.
    const std::vector<Case> cases = {{"", 1}, {"WelcomeParentsPanel", 1}, {"RatePanel", 1}, {"ParentsCorner", 1},
                                     {"PromoteOtherAppsPanel", 1}, {"RateUsPanel", 3}};
    // The greeting should come at 1 s with no panel open and at 3 s, the moment of closing, when
    // one was. The panels are named one by one because each must hold the greeting back by itself.
    for (const Case& c : cases) {
        TestApp app(BuiltContent(), registry);
        app.prefs().SetInt("WelcomeParents", 1);
        app.prefs().SetInt("SessionCount", c.launch);
        ASSERT_TRUE(app.Start("MainMenu")) << app.LogText();
        SoundTimeline heard(app);
        // On a first launch the test opens the panel itself; on the third the rate-us window must
        // come up unaided, which the check of activeInHierarchy below proves.
        if (!c.panel.empty() && c.launch == 1) app.engine().Find(c.panel)->SetActive(true);
        heard.Run(3);
        if (!c.panel.empty()) {
            EXPECT_TRUE(heard.Times("Hello").empty()) << "hello over " << c.panel;
            EXPECT_TRUE(app.engine().Find(c.panel)->activeInHierarchy()) << c.panel;
            app.engine().Find(c.panel)->SetActive(false);
        }
        heard.Run(6);
        ASSERT_EQ(heard.Times("Hello").size(), 1u) << (c.panel.empty() ? "no panel" : c.panel);
        // One frame of leeway: the greeting is started in a frame, so it can fall up to 1/60 s
        // from the exact time.
        EXPECT_NEAR(heard.Times("Hello")[0], c.panel.empty() ? 1 : 3, 1.0 / 60) << c.panel;
        // The full list in order, so a second greeting or a sound that played under the panel
        // would fail as well.
        EXPECT_EQ(heard.Started(), (std::vector<std::string>{"Hello", "ChooseGame"})) << c.panel;
    }
}

TEST_F(ContentTest, TheBackKeyTakesEveryActivityHomeAsItsHomeButtonDoes)
{
    // What a way home is heard and seen doing: its sounds, songs, screens and kept drawings.
    const auto wayHome = [](TestApp& app, std::size_t from) {
        std::vector<std::string> seen;
        const auto& events = app.events().events;
        // Looks at events from the given index on, so what happened before the way home is left
        // out. Sounds, songs and screens are kept by name, a drawing just as having happened.
        for (std::size_t i = from; i < events.size(); ++i) {
            const auto& e = events[i];
            if (e.name == "sound" || e.name == "scene") seen.push_back(e.name + " " + e.fields["name"].get<std::string>());
            if (e.name == "song") seen.push_back("song " + e.fields["op"].get<std::string>() + " " + e.fields["name"].get<std::string>());
            if (e.name == "drawing") seen.push_back("drawing");
        }
        return seen;
    };
    for (const std::string& screen : library->SceneNames()) {
        // The resting screen has no way home but the grown-ups' gate (its own test shows that).
        if (screen == "MainMenu" || screen == "Rest") continue;
        // Indexed by the flag of the loop below: 0 holds the way by the home button, 1 the way by
        // the back key.
        std::vector<std::string> ways[2];
        for (const bool key : {false, true}) {
            TestApp app(BuiltContent(), registry);
            app.prefs().SetInt("WelcomeParents", 1);
            ASSERT_TRUE(app.Start(screen)) << app.LogText();
            // Past every intro's cover, with something drawn where the screen draws.
            app.RunFor(8);
            // One stroke for all screens. It gives a drawing screen something to keep on the way
            // home; on a quiz it may hit an answer, which is why the run after it waits again.
            ASSERT_EQ(app.Do("drag 900,500 1000,600 0.3"), "ok");
            // Past the cover of an answer that the stroke may have given.
            app.RunFor(6);
            // Taken after the stroke and its wait, so that only the way home is compared.
            const std::size_t from = app.events().events.size();
            // A tap takes two frames, the key one: the frames after them line the two up.
            ASSERT_EQ(app.Do(key ? "back" : "tap HomeButton"), "ok") << screen;
            // Both ways come to three frames, 2 + 1 for the tap and 1 + 2 for the key. With
            // unequal runs, a sound that starts a frame later could be in one list and not in the
            // other.
            app.RunFor(key ? 2.0 / 60 : 1.0 / 60);
            EXPECT_EQ(app.engine().sceneName(), "MainMenu") << screen << (key ? ": the back key" : ": the home button");
            ways[key] = wayHome(app, from);
        }
        EXPECT_EQ(ways[1], ways[0]) << screen << ": the back key went home otherwise than the home button";
    }

    // Under an intro's cover, where a tap cannot reach the home button, the key still goes home;
    // on the menu it changes nothing of the app's (the window leaves full screen).
    TestApp app(BuiltContent(), registry);
    app.prefs().SetInt("WelcomeParents", 1);
    ASSERT_TRUE(app.Start("Quiz1"));
    app.RunFor(0.5);
    ASSERT_EQ(app.Do("back"), "ok");
    ASSERT_EQ(app.engine().sceneName(), "MainMenu");
    app.RunFor(1.5);
    const std::size_t before = app.events().events.size();
    // False means that nothing in the app used the key. The command after it sends the key in by
    // the outer way, and the events since `before` must show no screen opened and no object
    // switched on or off.
    EXPECT_FALSE(app.engine().Back()) << "the menu took the back key";
    ASSERT_EQ(app.Do("back"), "ok");
    EXPECT_EQ(app.engine().sceneName(), "MainMenu");
    for (std::size_t i = before; i < app.events().events.size(); ++i) {
        EXPECT_NE(app.events().events[i].name, "scene") << "the back key on the menu opened a screen";
        EXPECT_NE(app.events().events[i].name, "active") << "the back key on the menu changed the menu";
    }
}

TEST_F(ContentTest, ARatingPromptsStarsLightUpToTheTappedOneAndOnlyTheHoldLeadsToTheStore)
{
    struct Case {
        std::string prompt;  // the row of stars
        std::string store;   // the prompt's gated store button
        bool reviewDue;      // the review panel; otherwise the rate-us window of the third launch
    };
    for (const Case& c : {Case{"RateUsStar", "RateUsFinalButton", false}, Case{"RateStar", "RateNowButton", true}}) {
        TempDir dir;
        const std::filesystem::path prefs = dir.Path() / "p.sqlite3";
        // Both runs share one preferences file and count from this clock value. The first stands
        // in a block of its own, so it has ended before the second opens the file, one or three
        // days later, with what the first launch saved.
        constexpr std::int64_t kStart = 638396640000000000;
        { TestApp first(BuiltContent(), registry, 1, prefs, kStart); ASSERT_TRUE(first.Start("MainMenu")); }
        // With this seed the menu's review draw puts the review panel up once it is due.
        TestApp app(BuiltContent(), registry, 1, prefs, kStart + (c.reviewDue ? 3 : 1) * kTicksPerDay);
        app.prefs().SetInt("WelcomeParents", 1);
        // The two prompts must not meet: a count of 3 brings up the rate-us window, so the review
        // case uses 4.
        app.prefs().SetInt("SessionCount", c.reviewDue ? 4 : 3);
        ASSERT_TRUE(app.Start("MainMenu"));
        app.RunFor(1);
        // Read after the menu has settled, so that a later change can come only from the taps.
        const std::string dueTime = app.prefs().GetString("lastReviewTime");
        // Draws the five stars as text, '*' for a lit one: with the first three lit it gives
        // "***..".
        const auto lit = [&] {
            std::string row;
            for (int n = 1; n <= 5; ++n) row += app.engine().Find(c.prompt + std::to_string(n))->picture() == "star_lit" ? '*' : '.';
            return row;
        };
        EXPECT_EQ(lit(), ".....") << c.prompt << ": no star is lit before a tap";
        // The order 3, 5, 1 goes up and then down, so the last tap shows that stars beyond the
        // tapped one go dark again.
        for (const auto& [star, row] : std::vector<std::pair<int, std::string>>{{3, "***.."}, {5, "*****"}, {1, "*...."}}) {
            const std::size_t before = app.events().Named("anim").size();
            ASSERT_EQ(app.Do("tap " + c.prompt + std::to_string(star)), "ok");
            EXPECT_EQ(lit(), row) << c.prompt << ": after a tap on star " << star;
            const auto anims = app.events().Named("anim");
            // An animation event must be newer than the tap, and the last one must belong to the
            // store button; without the count, the nudge of an earlier tap would pass for this
            // one.
            ASSERT_GT(anims.size(), before) << c.prompt << ": the store button gave no nudge";
            EXPECT_EQ(anims.back()["object"], c.store);
        }
        EXPECT_TRUE(app.links().Opened().empty()) << c.prompt << ": a star tap opened a link";
        EXPECT_EQ(app.prefs().GetInt("HasPlayerRatedUs"), 0) << c.prompt;
        EXPECT_EQ(app.prefs().GetString("lastReviewTime"), dueTime) << c.prompt << ": a star tap moved the review's due time";
        EXPECT_TRUE(app.engine().Find(c.store)->activeInHierarchy()) << c.prompt << ": the prompt closed";
        // The hold on the store button asks the gate's task; only the task passed leads to the store.
        ASSERT_EQ(app.Do("press " + c.store), "ok");
        // The button must be held this long before the release for the hold to count, after which
        // the gate's task should be open and still no link.
        app.RunFor(3.2);
        ASSERT_EQ(app.Do("release"), "ok");
        EXPECT_TRUE(app.links().Opened().empty()) << c.prompt << ": the hold alone opened the store";
        const GateTask& task = *app.engine().Find("GateMngr")->Find<GateTask>();
        ASSERT_TRUE(app.engine().Find("GateTaskPanel")->activeInHierarchy()) << c.prompt << ": the hold asked no task";
        // Walks over a copy of the order, because the taps act on the same live task and could
        // change the list during the loop.
        for (int n : std::vector<int>(task.order)) {
            // Finds where the wanted number is shown and turns its zero-based place into a button
            // number: with 4, 7, 2 shown, the number 7 is at index 1 and so on GateTaskButton2.
            const auto place = std::find(task.shown.begin(), task.shown.end(), n) - task.shown.begin() + 1;
            ASSERT_EQ(app.Do("tap GateTaskButton" + std::to_string(place)), "ok");
        }
        EXPECT_EQ(app.links().Opened().size(), 1u) << c.prompt;
    }
}

TEST_F(ContentTest, OnEveryScreenTheMusicSwitchSaysWhetherMusicIsHeard)
{
    // Asks the players themselves and not the saved preference, since the point is whether a song
    // is really playing. Without a live music manager no song counts as heard.
    const auto songHeard = [] {
        MusicManager* music = MusicManager::Instance();
        if (!music) return false;
        for (const Sound& song : music->songs) {
            if (song.source && song.source->isPlaying()) return true;
        }
        return false;
    };
    for (const std::string& screen : library->SceneNames()) {
        // Starts each screen once with the music on and once with it off, so the switch must be
        // right from both sides.
        for (const int musicPref : {1, 0}) {
            TestApp app(BuiltContent(), registry);
            app.prefs().SetInt("MusicPref", musicPref);
            app.prefs().SetInt("WelcomeParents", 1);
            ASSERT_TRUE(app.Start(screen)) << app.LogText();
            // Past every intro's cover, so that the taps reach the switch.
            app.RunFor(8);
            const GameObject* button = nullptr;
            for (GameObject* root : app.engine().Roots()) {
                // Goes down the whole object tree and keeps the first object with a switch. It is
                // a std::function because a lambda has no name by which to call itself.
                const std::function<void(GameObject&)> look = [&](GameObject& object) {
                    if (!button && object.Find<MusicOnOff>()) button = &object;
                    for (const auto& child : object.children()) look(*child);
                };
                look(*root);
            }
            // A screen without a music switch has nothing to compare and is passed over.
            if (!button) continue;
            const MusicOnOff& toggle = *button->Find<MusicOnOff>();
            // Compares before each of three taps, so after none, one and two: starting with music
            // on, that is on, off, on. The third tap is checked only by the change of picture.
            for (int tap = 0; tap < 3; ++tap) {
                const bool saysOn = button->picture() == toggle.musicOn.name;
                EXPECT_EQ(songHeard(), saysOn) << screen << ", music " << (musicPref ? "on" : "off") << " at start, after "
                                               << tap << " taps: the switch shows " << button->picture();
                // A copy of the name, because the tap changes the picture that the button reports.
                const std::string before = button->picture();
                ASSERT_EQ(app.Do("tap @MusicOnOff.MusicSwitch"), "ok") << screen;
                app.RunFor(0.2);
                // If the tap missed the switch, picture and music would both stay as they were and
                // still agree, so the comparison above could not notice it.
                EXPECT_NE(button->picture(), before) << screen << ": the tap did not reach the switch";
            }
        }
    }
}

}  // namespace
}  // namespace tt
