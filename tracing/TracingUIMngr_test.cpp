// The tracing screen through the frame loop: its intro, the template changes, the bin, the marked
// chip and the way home.
#include "app/AllBehaviours.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "platform/engine/Trail.h"
#include "platform/headless/TestApp.h"
#include "platform/sdl/TestDrawingAlbum.h"
#include "platform/services/Clock.h"
#include "platform/services/DrawingFolder.h"
#include "platform/services/ProgressStore.h"
#include "tracing/LineDrawer.h"
#include "tracing/TracingUIMngr.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace tt {
namespace {

// Runs the tracing screen headless, on content the fixture writes itself, and reads the outcome
// from the app's event log, the live components and the kept picture files. Launching builds a
// fresh app on the same registry and content, so a test can start over within a loop. Taps and
// drags go in as text commands and time advances in frames; where a state is awkward to reach by
// tapping, a test sets or calls the component directly. The intro's cover swallows taps, so tests
// that press buttons launch past it first. The second fixture attaches an album that turns kept
// drawings into files, whose pixels are then compared.
class TracingTest : public ::testing::Test {
protected:
    TracingTest()
    {
        RegisterAllBehaviours(registry);
        content.Clip("word", 0.3);
        // The list is left open here: the loop appends entries that each begin with a comma, and
        // the closing bracket is added when the file is written. The entry names must match what
        // the screen says: "TracingIntro", "Click" and the numbers "1" to "10".
        std::string sounds = R"([{"name": "TracingIntro", "clip": "word", "volume": 1, "pitch": 1, "loop": false},
                                 {"name": "Click", "clip": "word", "volume": 1, "pitch": 1, "loop": false})";
        std::string pictures;
        std::string buttons;
        std::string chips;
        // One pass builds the pictures, chips, sounds and buttons in the same order, because
        // letterorder indexes both the picture list and the chip list. For n = 4, trace4 and
        // Switch4 land at index 3, and the button's action switch4 calls switchTo(4), which sets
        // letterorder to 3.
        for (int n = 1; n <= 10; ++n) {
            const std::string number = std::to_string(n);
            content.Picture("trace" + number);
            sounds += R"(,{"name": ")" + number + R"(", "clip": "word", "volume": 1, "pitch": 1, "loop": false})";
            // These two lists start empty, so the first item must come without a comma: n = 1
            // gives "trace1", n = 2 adds ,"trace2". The sounds and buttons follow entries already
            // there and always lead with one.
            pictures += (n > 1 ? "," : "") + std::string("\"trace") + number + "\"";
            chips += (n > 1 ? "," : "") + std::string("\"Switch") + number + "\"";
            // Positions are centres, so 80-wide buttons placed 100 apart do not overlap: Switch1
            // spans x 60 to 140 and Switch2 160 to 240. The distinct centres also let the chip
            // test tell which chip the mark sits on.
            buttons += R"(,{"name": "Switch)" + number + R"(", "position": [)" + std::to_string(100 * n) +
                       R"(, 1000], "size": [80, 80], "picture": "trace1", "button": [{"target": "Tracing", "action": "TracingUIMngr.switch)" +
                       number + R"("}]})";
        }
        content.File("sounds.json", sounds + "]");
        content.File("songs.json", R"([{"name": "TracingSong", "clip": "word", "volume": 1, "pitch": 1, "loop": true}])");
        content.File("clips.json", R"({"LetterSelectAnimation 2": {"loop": false, "tracks": {"scale": [[0, 1], [0.3, 1]]}}})");
        // The geometry is relied on below: the template spans (660, 200) to (1260, 800) and its
        // sheet (710, 250) to (1210, 750). Button actions are listed in the order they must run;
        // Bin needs KeepDrawing first, since that keeps nothing once the line count is 0. The
        // Tracing component gets no lineRenderer, so it starts without a trail.
        const std::string screen = R"({"objects": [
            {"name": "Sounds", "components": [{"type": "AudioManager", "fields": {"sounds": "sounds.json"}}]},
            {"name": "Music", "components": [{"type": "MusicManager", "fields": {"songs": "songs.json"}}]},
            {"name": "Template", "position": [960, 500], "size": [600, 600], "picture": "trace1",
             "components": [{"type": "MouseUIClickThrough"}],
             "children": [{"name": "Sheet", "size": [500, 500]}]},
            {"name": "LineDrawer", "components": [{"type": "LineDrawer", "fields": {"lineTemplate": "LineTemplate", "sheet": "Sheet"}}],
             "children": [{"name": "Templates", "active": false, "children": [
                {"name": "LineTemplate", "polyline": {"points": [[0, 0], [0, 0]], "width": 0.3},
                 "components": [{"type": "LineController"}]}]}]},
            {"name": "Trail", "polyline": {"points": [[0, 0], [1, 1]]}},
            {"name": "Ribbon", "trail": {"width": 20, "colors": ["#ff0000"]}},
            {"name": "Next", "position": [1800, 500], "size": [100, 100], "picture": "trace1", "clips": ["LetterSelectAnimation 2"],
             "button": [{"target": "Tracing", "action": "TracingUIMngr.ClickSFX"},
                        {"target": "Tracing", "action": "TracingUIMngr.LetterSelectAnimation", "arg": "Next"},
                        {"target": "Tracing", "action": "TracingUIMngr.SelectNextLetter"}]},
            {"name": "Home", "position": [100, 100], "size": [100, 100], "picture": "trace1",
             "button": [{"target": "Tracing", "action": "TracingUIMngr.GoHome"}]},
            {"name": "Undo", "position": [100, 300], "size": [100, 100], "picture": "trace1",
             "button": [{"target": "LineDrawer", "action": "LineDrawer.Undo"}]},
            {"name": "Bin", "position": [1800, 300], "size": [100, 100], "picture": "trace1",
             "button": [{"target": "Tracing", "action": "TracingUIMngr.KeepDrawing"}, {"target": "LineDrawer", "action": "LineDrawer.Bin"}]},
            {"name": "ChipMark", "size": [90, 90], "picture": "trace1", "components": [{"type": "ChoiceMark"}]})" +
                                   buttons + R"(,
            {"name": "Cover", "position": [960, 540], "size": [1920, 1080], "picture": "trace1"},
            {"name": "Tracing", "components": [{"type": "TracingUIMngr", "fields": {
                "tracingTemplate": "Template", "letters": [)" + pictures + R"(], "initiationCover": "Cover",
                "chips": [)" + chips + R"(], "chipMark": "ChipMark"}}]}]})";
        // The same objects go under two scene names because OnStart looks its intro up by scene
        // name, and only "Tracing" has one. MainMenu is empty and exists so that GoHome has a
        // scene to load.
        content.Scene("Tracing", screen);
        content.Scene("Elsewhere", screen);
        content.Scene("MainMenu", R"({"objects": []})");
    }

    // Replaces any app from an earlier call. The ASSERT returns from this helper alone, so after a
    // failed start the calling test still goes on.
    void Launch(const std::string& scene = "Tracing")
    {
        app = std::make_unique<TestApp>(content.root(), registry);
        ASSERT_TRUE(app->Start(scene));
    }
    // Past the intro, with the first name spoken.
    void LaunchPastIntro()
    {
        Launch();
        // Four seconds pass both the first name at 3 s and the cover's lift at 3.5 s. Clearing the
        // events afterwards means a test sees just what its own actions caused.
        app->RunFor(4);
        app->events().events.clear();
    }
    // Looked up anew on each call, since a launch replaces the app and a scene change its objects.
    // The pointers are not checked, so these helpers need a scene that holds the objects; MainMenu
    // does not.
    TracingUIMngr& tracing() { return *app->engine().Find("Tracing")->Find<TracingUIMngr>(); }
    LineDrawer& drawer() { return *app->engine().Find("LineDrawer")->Find<LineDrawer>(); }
    bool CoverUp() { return app->engine().Find("Cover")->activeSelf(); }
    std::vector<std::string> Spoken()
    {
        std::vector<std::string> names;
        for (const auto& sound : app->events().Named("sound")) names.push_back(sound["name"]);
        return names;
    }
    // What was spoken, without the clicks of the buttons.
    std::vector<std::string> Words()
    {
        // Next plays a click before it changes the template and the Switch buttons play none, so
        // tests that press both kinds compare the words alone.
        std::vector<std::string> names = Spoken();
        std::erase(names, "Click");
        return names;
    }
    void Do(const std::string& command) { ASSERT_EQ(app->Do(command), "ok") << command; }
    // Runs frame by frame until the cover drops; the time that took.
    double CoverDropsAfter(double limit)
    {
        // Steps one frame at a time, so the result can overshoot by about 1/60 s, which is why
        // callers allow 0.02. A cover already down gives 0; one that never drops gives roughly the
        // limit, which then fails the caller's comparison.
        const double start = app->engine().time();
        while (CoverUp() && app->engine().time() - start < limit) app->RunFor(1.0 / 60);
        return app->engine().time() - start;
    }
    void DrawTwoLines()
    {
        // Callers wait until the cover is gone. The paper must also be clear, since the count is
        // asserted to be exactly 2 and earlier lines would add to it.
        Do("drag 700,300 1200,300 0.2");
        Do("drag 700,400 1200,400 0.2");
        ASSERT_EQ(drawer().lineCount, 2);
    }

    // Members are destroyed in reverse order, so the app goes before the content and the registry
    // it was built on. Keep it declared last of the three.
    BehaviourRegistry registry;
    TestContent content;
    std::unique_ptr<TestApp> app;
};

TEST_F(TracingTest, TheIntroPlaysTheFirstNameComesAtThreeSecondsAndTheCoverLiftsAtThreeAndAHalf)
{
    Launch();
    EXPECT_EQ(Spoken(), std::vector<std::string>{"TracingIntro"});
    EXPECT_EQ(tracing().afloat, 1);
    EXPECT_EQ(tracing().selectedLetter, "1");
    EXPECT_EQ(app->engine().Find("Template")->picture(), "trace1");
    // The two runs bracket the 3 s mark: nothing new at about 2.99 s, the name by about 3.01 s.
    app->RunFor(2.99);
    EXPECT_EQ(Spoken().size(), 1u) << "nothing more before 3 s";
    app->RunFor(0.02);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"TracingIntro", "1"}));
    EXPECT_EQ(tracing().pronouncedLetter, "1");
    EXPECT_TRUE(CoverUp());
    // Some 3.01 s have passed and the lift is due at 3.5 s, so about 0.49 s remain, within the
    // tolerance around 0.5.
    EXPECT_NEAR(CoverDropsAfter(2), 0.5, 0.02);
    EXPECT_TRUE(app->events().Named("song").empty()) << "the tracing screen starts no song";
}

TEST_F(TracingTest, ATapOnTheCoverIsAnsweredWithARingAndReachesNoButton)
{
    Launch();
    ASSERT_TRUE(CoverUp());
    Do("tap Next");
    Do("tap Home");
    // OnStart turns on ringsTaps for the cover, so a tap that lands there is still answered
    // although no button gets it.
    EXPECT_EQ(app->engine().tapRings().size(), 2u) << "each tap on the cover leaves its ring";
    EXPECT_EQ(tracing().selectedLetter, "1") << "next stays out of reach under the cover";
    EXPECT_EQ(app->engine().sceneName(), "Tracing") << "and so does home";
    EXPECT_EQ(Words(), std::vector<std::string>{"TracingIntro"});
}

TEST_F(TracingTest, AScreenOutsideTheIntroTableHasNoIntroAndNoLift)
{
    // With no intro for this scene name, OnStart neither speaks one nor schedules
    // CompleteInitiation. The first ReadLetter is scheduled outside that condition and still
    // comes, while the cover stays up as the screen file left it.
    Launch("Elsewhere");
    EXPECT_TRUE(Spoken().empty());
    app->RunFor(5);
    EXPECT_EQ(Spoken(), std::vector<std::string>{"1"}) << "the first name still comes";
    EXPECT_TRUE(CoverUp());
}

TEST_F(TracingTest, NextAndPreviousWrapAroundAndSpeakTheNewName)
{
    struct Case {
        int from;
        bool next;
        int shown;
        const char* spoken;
    };
    // The first two cases are the wraps: next from index 9 goes to 0 and speaks "1", previous from
    // 0 goes to 9 and speaks "10". The last two reach index 4 from either side.
    const Case cases[] = {{9, true, 0, "1"}, {0, false, 9, "10"}, {3, true, 4, "5"}, {5, false, 4, "5"}};
    for (const Case& c : cases) {
        LaunchPastIntro();
        // Sets the index alone, leaving picture and selectedLetter at template 1. That is enough,
        // as the step is worked out from letterorder, and with no lines drawn nothing is counted
        // or kept on leaving.
        tracing().letterorder = c.from;
        if (c.next) {
            tracing().SelectNextLetter();
        } else {
            tracing().SelectPreviousLetter();
        }
        // Long enough for the name at 0.5 s. The fresh launch for each case keeps a name scheduled
        // by the previous one from being heard here.
        app->RunFor(0.6);
        EXPECT_EQ(tracing().letterorder, c.shown) << "from " << c.from;
        EXPECT_EQ(app->engine().Find("Template")->picture(), "trace" + std::to_string(c.shown + 1));
        EXPECT_EQ(Spoken(), std::vector<std::string>{c.spoken}) << "from " << c.from;
    }
}

TEST_F(TracingTest, TheShownTemplatesOwnButtonChangesNothingAtAll)
{
    LaunchPastIntro();
    DrawTwoLines();
    app->events().events.clear();
    // switchTo(1) finds letterorder already at 0 and returns before anything is scheduled. The two
    // seconds that follow outlast both the 0.5 s name and the 1 s lift, so a late effect would
    // show as well.
    Do("tap Switch1");
    app->RunFor(2);
    EXPECT_EQ(drawer().lineCount, 2) << "the drawing stays";
    EXPECT_FALSE(CoverUp());
    EXPECT_TRUE(Spoken().empty());
    EXPECT_TRUE(app->events().Named("active").empty());
    EXPECT_TRUE(app->events().Named("picture").empty());
}

TEST_F(TracingTest, ARealChangeClearsTheLinesShowsTheCoverForOneSecondAndSpeaksHalfASecondAfter)
{
    // Through a direct button, and through next.
    for (const char* press : {"tap Switch4", "tap Next"}) {
        LaunchPastIntro();
        DrawTwoLines();
        app->events().events.clear();
        Do(press);
        const double pressed = app->engine().time();
        EXPECT_EQ(drawer().lineCount, 0) << press;
        // The count is 0 as soon as the press returns; the line objects are given one more frame
        // to leave the scene.
        app->RunFor(1.0 / 60);
        EXPECT_EQ(app->engine().Find("Line1"), nullptr) << press;
        EXPECT_EQ(app->engine().Find("Line2"), nullptr) << press;
        EXPECT_TRUE(CoverUp()) << press;
        // Stays at -1 if no word comes within two seconds, which the check for 0.5 then reports as
        // a failure.
        double spokenAt = -1;
        while (spokenAt < 0 && app->engine().time() - pressed < 2) {
            app->RunFor(1.0 / 60);
            if (!Words().empty()) spokenAt = app->engine().time() - pressed;
        }
        EXPECT_NEAR(spokenAt, 0.5, 0.02) << press;
        EXPECT_NEAR(app->engine().time() - pressed + CoverDropsAfter(2), 1, 0.02) << press;
        const std::string expected = press == std::string("tap Next") ? "2" : "4";
        EXPECT_EQ(Words(), std::vector<std::string>{expected}) << press;
        EXPECT_EQ(tracing().selectedLetter, expected);
        EXPECT_EQ(app->engine().Find("Template")->picture(), "trace" + expected);
    }
}

TEST_F(TracingTest, TheNameIsTheOneShownWhenItIsSpokenAndAnyLiftDropsTheCover)
{
    LaunchPastIntro();
    // Seen from this call, its name is due at 0.5 s and its lift at 1 s; the second change, at 0.3
    // s, adds a name at 0.8 s and a lift at 1.3 s. Neither cancels the other. By 1 s both names
    // have been spoken, each reading letterorder when it fires and so saying "6", and the first
    // lift has dropped the cover.
    tracing().switchTo(3);
    app->RunFor(0.3);
    tracing().switchTo(6);
    app->RunFor(0.7);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"6", "6"})) << "both words speak the template shown when they come";
    EXPECT_FALSE(CoverUp()) << "the first change's lift drops the cover 1 s after it, not after the second";
}

TEST_F(TracingTest, NextPlaysTheClickAndThePressAnimation)
{
    LaunchPastIntro();
    Do("tap Next");
    ASSERT_FALSE(Spoken().empty());
    EXPECT_EQ(Spoken().front(), "Click");
    ASSERT_EQ(app->events().Named("anim").size(), 1u);
    // The animated object is the one the button passes as its argument, here Next itself, not the
    // object that holds the component.
    EXPECT_EQ(app->events().Named("anim")[0]["object"], "Next");
    EXPECT_EQ(app->events().Named("anim")[0]["clip"], "LetterSelectAnimation 2");
}

TEST_F(TracingTest, BlackTurnsTheTrailOpaqueBlueAndWithoutOneOnlyTheFields)
{
    LaunchPastIntro();
    // No lineRenderer is set yet, so this call changes the fields alone. The alpha of 1 comes from
    // OnStart, not from Black.
    tracing().Black();
    EXPECT_EQ(tracing().lineColor, (Color{0, 0, 255, 1}));
    EXPECT_EQ(tracing().bfloat, 255);
    tracing().lineRenderer = app->engine().Find("Trail");
    tracing().Black();
    const Polyline& trail = *app->engine().Find("Trail")->polyline();
    EXPECT_EQ(trail.startColor(), (Color{0, 0, 255, 1}));
    EXPECT_EQ(trail.endColor(), (Color{0, 0, 255, 1}));
    EXPECT_EQ(drawer().lineColor, LineDrawer::kYellow) << "the finger lines keep their own colour";
    // A trail component takes the same colours.
    tracing().lineRenderer = app->engine().Find("Ribbon");
    tracing().Black();
    const std::vector<Color>& ribbon = app->engine().Find("Ribbon")->trail()->colors;
    // Checked before front and back, which are undefined on an empty vector. The ribbon starts
    // with a single red entry, so both ends must have been recoloured.
    ASSERT_FALSE(ribbon.empty());
    EXPECT_EQ(ribbon.front(), (Color{0, 0, 255, 1}));
    EXPECT_EQ(ribbon.back(), (Color{0, 0, 255, 1}));
}

TEST_F(TracingTest, HomeOpensTheMenuAndStopsNoSong)
{
    LaunchPastIntro();
    Do("tap Home");
    EXPECT_EQ(app->engine().sceneName(), "MainMenu");
    EXPECT_TRUE(app->events().Named("song").empty());
}

// A template counts as traced when the child moves on from it with lines on it, by any way out.
TEST_F(TracingTest, LeavingATemplateWithLinesCountsItTraced)
{
    for (const char* leave : {"tap Next", "tap Switch4", "tap Home"}) {
        LaunchPastIntro();
        Do("tap Next");  // template 1 left with no lines: not traced
        // Outlasts the one-second cover that the change put up, so that the lines can be drawn on
        // template 2.
        app->RunFor(1.5);
        DrawTwoLines();
        // Switch4 has already moved letterorder to 3 when CountTraced runs, but selectedLetter
        // still says "2". Counting by that name credits index 1 + 1 = 2, the template being left.
        // Two lines on it still make one event.
        Do(leave);
        app->RunFor(1.5);
        EXPECT_EQ(app->progress().Number(1)[ProgressKind::Traced], 0) << leave;
        EXPECT_EQ(app->progress().Number(2)[ProgressKind::Traced], 1) << leave;
        EXPECT_EQ(app->events().Named("progress"), (std::vector<nlohmann::json>{{{"number", 2}, {"kind", "traced"}}}))
            << leave;
    }
}

TEST_F(TracingTest, TheChipOfTheTemplateShownIsMarkedHoweverItWasReached)
{
    LaunchPastIntro();
    // Gives the number of the chip whose centre the mark shares exactly, or 0 when it sits on
    // none, which matches no expected chip.
    const auto marked = [&] {
        const Vec3 mark = app->engine().Find("ChipMark")->WorldPosition();
        for (int n = 1; n <= 10; ++n) {
            const Vec3 chip = app->engine().Find("Switch" + std::to_string(n))->WorldPosition();
            if (mark.x == chip.x && mark.y == chip.y) return n;
        }
        return 0;
    };
    EXPECT_EQ(marked(), 1) << "the first template's chip is marked when the screen opens";
    struct Step {
        const char* command;
        int chip;
    };
    // The steps run on one launch, each from where the last ended. The repeated Switch7 shows that
    // the early return leaves the mark in place, and Next after 10 wraps to 1.
    const Step steps[] = {{"tap Next", 2}, {"tap Switch7", 7}, {"tap Switch7", 7}, {"tap Switch10", 10}, {"tap Next", 1}};
    for (const Step& step : steps) {
        Do(step.command);
        // Lets the 1 s cover lift before the next tap.
        app->RunFor(1.1);
        EXPECT_EQ(marked(), step.chip) << "after " << step.command;
        EXPECT_EQ(tracing().letterorder, step.chip - 1) << "after " << step.command;
    }
}

// The same screen, its drawings kept in a folder as the program keeps them.
class TracingDrawingsTest : public TracingTest {
protected:
    // The album was built on the app, so it must go first; the base class destroys the app after
    // this.
    ~TracingDrawingsTest() override { keeper.reset(); }
    void LaunchKeeping(const std::filesystem::path& folder = {})
    {
        // The same order on a relaunch: the old album goes before its app is replaced. The new one
        // is attached once the intro is over.
        keeper.reset();
        LaunchPastIntro();
        keeper = std::make_unique<TestDrawingAlbum>(*app, content.root(), folder);
    }
    std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        for (const auto& e : app->events().Named("log")) lines.push_back(e["text"]);
        return lines;
    }

    // The test template is one red pixel, stretched over 600 x 600 from (660, 200); lines are yellow.
    static constexpr std::uint32_t kTemplate = 0xff0000;
    static constexpr std::uint32_t kLine = 0xffeb04;
    std::unique_ptr<TestDrawingAlbum> keeper;
};

TEST_F(TracingDrawingsTest, ATemplateLeftWithLinesIsKeptAsOnePictureWithTheTemplateUnderTheLine)
{
    struct Case {
        const char* leave;
        bool drawn;
    };
    const Case cases[] = {{"tap Next", true}, {"tap Switch5", true}, {"tap Home", true}, {"tap Next", false}, {"tap Home", false}};
    for (const Case& c : cases) {
        const std::string leave = std::string(c.leave) + (c.drawn ? " after a line" : " with no line");
        LaunchKeeping();
        if (c.drawn) Do("drag 700,300 1200,300 0.2");
        Do(c.leave);
        // KeepDrawing hands over just a copy and the picture is made away from the frame, so the
        // app runs on a little before the file and its event are looked for.
        Do("frames 2");
        const std::vector<std::string> files = keeper->Files();
        if (!c.drawn) {
            EXPECT_TRUE(files.empty()) << leave << ": an empty template was kept";
            EXPECT_TRUE(app->events().Named("drawing").empty()) << leave;
            continue;
        }
        ASSERT_EQ(files.size(), 1u) << leave << ": the traced template was not kept exactly once";
        EXPECT_EQ(app->progress().Number(1)[ProgressKind::Traced], 1) << leave;
        EXPECT_EQ(app->events().Named("drawing"), (std::vector<nlohmann::json>{{{"op", "saved"}, {"file", files[0]}}})) << leave;
        const ShelfPicture picture = keeper->Decode(keeper->folder() / files[0]);
        ASSERT_EQ(picture.width, 600) << leave << ": the picture is not the template's size";
        ASSERT_EQ(picture.height, 600) << leave;
        // The line ran along y = 300 from x = 700 to 1200: in the picture, y = 100 from 40 to 540.
        EXPECT_EQ(TestDrawingAlbum::Rgb(picture, 290, 100), kLine) << leave << ": no line where the child drew";
        // Ten pixels below the line's middle and ten short of its end at 540, so this checks the
        // line's thickness as well as its length.
        EXPECT_EQ(TestDrawingAlbum::Rgb(picture, 530, 110), kLine) << leave << ": the line's end is missing";
        EXPECT_EQ(TestDrawingAlbum::Rgb(picture, 290, 400), kTemplate) << leave << ": no template away from the line";
        EXPECT_EQ(TestDrawingAlbum::Rgb(picture, 10, 100), kTemplate) << leave << ": the line reaches past its start";
    }
}

TEST_F(TracingDrawingsTest, TheBinKeepsTheDrawingFirstAndAnUndoRightAfterBringsItAllBack)
{
    LaunchKeeping();
    DrawTwoLines();
    Do("tap Bin");
    Do("frames 2");
    ASSERT_EQ(keeper->Files().size(), 1u) << "the drawing the bin cleared was not kept for the grown-ups";
    EXPECT_EQ(TestDrawingAlbum::Rgb(keeper->Decode(keeper->folder() / keeper->Files()[0]), 290, 100), kLine)
        << "the kept picture lacks the child's line";
    EXPECT_EQ(drawer().lineCount, 0) << "the paper is not clear after the bin";
    // The binned line is renamed and switched off, not destroyed, which is what lets Undo bring it
    // back.
    EXPECT_FALSE(app->engine().Find("BinnedLine1")->activeSelf());
    Do("tap Undo");
    ASSERT_NE(app->engine().Find("Line1"), nullptr);
    ASSERT_NE(app->engine().Find("Line2"), nullptr);
    EXPECT_TRUE(app->engine().Find("Line1")->activeSelf() && app->engine().Find("Line2")->activeSelf())
        << "one undo did not bring back the whole drawing";
    EXPECT_EQ(drawer().lineCount, 2);
    // The bin on a clear paper keeps nothing more.
    Do("tap Bin");
    // The first of these two taps clears the restored lines and keeps a second picture. This one
    // finds a line count of 0, so the total stays at 2.
    Do("tap Bin");
    Do("frames 2");
    EXPECT_EQ(keeper->Files().size(), 2u) << "only a drawing with lines is kept";
}

TEST_F(TracingDrawingsTest, ALineRunningOffTheSheetIsCutAtItsEdgeInTheKeptPicture)
{
    LaunchKeeping();
    // From off the template on the left, across the sheet and off its right edge; the sheet is
    // the middle 500 x 500 of the template's 600 x 600, from (710, 250) to (1210, 750).
    Do("drag 560,300 1360,300 0.3");
    Do("tap Next");
    Do("frames 2");
    ASSERT_EQ(keeper->Files().size(), 1u);
    const ShelfPicture picture = keeper->Decode(keeper->folder() / keeper->Files()[0]);
    ASSERT_EQ(picture.width, 600);
    // Picture x is screen x minus 660, so the sheet's edges at 710 and 1210 fall at 50 and 550.
    // The four samples lie ten pixels to either side of them: 40 and 560 outside, 60 and 540
    // inside.
    EXPECT_EQ(TestDrawingAlbum::Rgb(picture, 40, 100), kTemplate) << "the line runs onto the template's edge, off the sheet";
    EXPECT_EQ(TestDrawingAlbum::Rgb(picture, 60, 100), kLine) << "the line stops short of the sheet's left edge";
    EXPECT_EQ(TestDrawingAlbum::Rgb(picture, 540, 100), kLine) << "the line stops short of the sheet's right edge";
    EXPECT_EQ(TestDrawingAlbum::Rgb(picture, 560, 100), kTemplate) << "the line runs past the sheet's right edge";
}

TEST_F(TracingDrawingsTest, TheHundredAndFirstDrawingTakesTheOldestOfTheAppsOwnFilesAndNothingElse)
{
    TempDir dir;
    const std::filesystem::path folder = dir / "kept";
    std::filesystem::create_directories(folder);
    const std::int64_t day = 637134336000000000;  // 2020-01-01
    // Fills the folder exactly to its limit with names one second apart, i = 0 being the oldest,
    // so a single new drawing has to push one out. The contents are plain text, as the names are
    // what counts here.
    for (int i = 0; i < DrawingFolder::kMostFiles; ++i) {
        std::ofstream(folder / DrawingFolder::FileName(day + i * kTicksPerSecond, 0)) << "drawing " << i;
    }
    // Near misses: an ordinary picture, the app's prefix without a time, and a full name with an
    // extra ending. Matching a prefix alone would take the wrong files.
    const std::vector<std::string> foreign = {"holiday.png", "tumbletally-cat.png", "tumbletally-20200101-000000-000.png.txt"};
    for (const std::string& name : foreign) std::ofstream(folder / name) << "not the app's";

    LaunchKeeping(folder);
    Do("drag 700,300 1200,300 0.2");
    Do("tap Next");
    Do("frames 2");
    ASSERT_EQ(app->events().Named("drawing").size(), 1u) << app->LogText();
    const std::string kept = app->events().Named("drawing")[0]["file"];
    const std::vector<std::string> files = keeper->Files();
    std::vector<std::string> own;
    std::copy_if(files.begin(), files.end(), std::back_inserter(own), DrawingFolder::IsOwnName);
    EXPECT_EQ(own.size(), std::size_t(DrawingFolder::kMostFiles));
    EXPECT_FALSE(std::filesystem::exists(folder / DrawingFolder::FileName(day, 0))) << "the oldest drawing was kept";
    EXPECT_TRUE(std::filesystem::exists(folder / DrawingFolder::FileName(day + kTicksPerSecond, 0))) << "more than the oldest went";
    EXPECT_TRUE(std::filesystem::exists(folder / kept)) << "the new drawing went";
    for (const std::string& name : foreign) EXPECT_TRUE(std::filesystem::exists(folder / name)) << name << " was removed";
}

// A save cut off by a crash leaves a part-written file behind: the next run clears away those of a
// copy of the app that is no longer running (or of this one's number, from an earlier life), and
// leaves alone a running copy's and every file that is not the app's.
TEST_F(TracingDrawingsTest, ASaveCutOffByACrashLeavesNothingTheNextRunDoesNotClearAway)
{
    TempDir dir;
    const std::filesystem::path folder = dir / "kept";
    std::filesystem::create_directories(folder);
    const pid_t gone = fork();
    // The child leaves by _exit, so it runs none of the test program's exit handlers. Waiting for
    // it matters too: until it is reaped, its process number still counts as existing.
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::string stale[] = {".tumbletally-" + std::to_string(gone) + "-0.part", ".tumbletally-" + std::to_string(getpid()) + "-12.part"};
    // In turn: the part file of a live process (the parent), one whose number is not a number, one
    // without the app's prefix, and an ordinary picture.
    const std::string kept[] = {".tumbletally-" + std::to_string(getppid()) + "-3.part", ".tumbletally-x-1.part", ".notes.part", "holiday.png"};
    for (const std::string& name : stale) std::ofstream(folder / name) << "half a drawing";
    for (const std::string& name : kept) std::ofstream(folder / name) << "not this run's to clear";
    LaunchKeeping(folder);
    Do("frames 2");
    for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name << " was left behind";
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(folder / name)) << name << " was removed";
    // A drawing saved now leaves no part of its own beside it.
    Do("drag 700,300 1200,300 0.2");
    Do("tap Next");
    Do("frames 2");
    std::vector<std::string> files = keeper->Files();
    // Takes out the planted files that were meant to stay, so the one name left must be the new
    // drawing.
    std::erase_if(files, [&](const std::string& name) { return std::find(std::begin(kept), std::end(kept), name) != std::end(kept); });
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(DrawingFolder::IsOwnName(files[0])) << files[0];
}

// The app's end counts as leaving the screen: the drawing on it is kept, with its trace event and
// its count, before the program ends; a clear template keeps nothing.
TEST_F(TracingDrawingsTest, TheAppsEndKeepsTheDrawingOnScreenWithItsCount)
{
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "with two lines" : "with none");
        LaunchKeeping();
        if (drawn) DrawTwoLines();
        // Reaches OnQuit, which counts and keeps as GoHome does. No frames are run afterwards, so
        // the save has to be complete by the time the app has ended.
        Do("quit");
        const std::vector<std::string> files = keeper->Files();
        ASSERT_EQ(files.size(), drawn ? 1u : 0u) << "the drawing on screen at the end was not kept: " << app->LogText();
        EXPECT_EQ(app->progress().Number(1)[ProgressKind::Traced], drawn ? 1 : 0);
        if (!drawn) continue;
        EXPECT_EQ(app->events().Named("drawing"), (std::vector<nlohmann::json>{{{"op", "saved"}, {"file", files[0]}}}));
        EXPECT_EQ(TestDrawingAlbum::Rgb(keeper->Decode(keeper->folder() / files[0]), 290, 100), kLine);
    }
}

TEST_F(TracingDrawingsTest, AFolderThatCannotBeWrittenIsOneLogLineAndTheScreenGoesOn)
{
    TempDir dir;
    // A plain file in the middle of the path stops the folder from being created whatever rights
    // the user has, which a permission bit would not do for root.
    std::ofstream(dir / "file") << "a file where the folder should be";
    LaunchKeeping(dir / "file" / "drawings");
    Do("drag 700,300 1200,300 0.2");
    Do("tap Next");
    Do("frames 2");
    ASSERT_EQ(LogLines().size(), 1u) << app->LogText();
    EXPECT_NE(LogLines()[0].find("cannot keep the drawing"), std::string::npos) << LogLines()[0];
    EXPECT_TRUE(app->events().Named("drawing").empty());
    // The next template comes as always, and can be traced and left again.
    app->RunFor(1.5);
    EXPECT_EQ(tracing().selectedLetter, "2");
    EXPECT_EQ(Words(), std::vector<std::string>{"2"});
    EXPECT_FALSE(CoverUp());
    Do("drag 700,400 1200,400 0.2");
    EXPECT_EQ(drawer().lineCount, 1) << "the child can no longer draw";
    Do("tap Next");
    Do("frames 2");
    EXPECT_EQ(LogLines().size(), 2u) << "each lost drawing is one line: " << app->LogText();
    // The count is made before the drawing is handed over and does not depend on it, so a failed
    // save costs the picture but not the progress.
    EXPECT_EQ(app->progress().Number(2)[ProgressKind::Traced], 1);
}

}  // namespace
}  // namespace tt
