// The tracing screen as built, through the frame loop: praise once the child's lines have gone
// along most of the numeral, once a template, never over another line or inside a template
// change; the clear button's invitation to trace again; and ink that lies on the numerals.
#include "app/AllBehaviours.h"
#include "app/AudioManager.h"
#include "app/SoundTimeline.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/TestApp.h"
#include "platform/sdl/TestDrawingAlbum.h"
#include "tracing/TracingPraise.h"
#include "tracing/TracingUIMngr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace tt {
namespace {

std::filesystem::path BuiltContent()
{
    const char* dir = std::getenv("TT_TEST_CONTENT");
    return dir ? dir : "content";
}

class TracingPraiseTest : public ::testing::Test {
protected:
    TracingPraiseTest()
    {
        RegisterAllBehaviours(registry);
        app = std::make_unique<TestApp>(BuiltContent(), registry);
        EXPECT_TRUE(app->Start("Tracing")) << app->LogText();
        heard = std::make_unique<SoundTimeline>(*app);
        // Past the intro, its cover and the first number's name.
        heard->Run(4.5);
    }

    TracingPraise& praise() { return *app->engine().Find("Tracing")->Find<TracingPraise>(); }
    TracingUIMngr& tracing() { return *app->engine().Find("Tracing")->Find<TracingUIMngr>(); }
    // A point of the shown template's picture, in design pixels: the picture is shown at its scale.
    std::string At(Vec2 picturePoint)
    {
        const GameObject& picture = *tracing().tracingTemplate;
        const Vec3 centre = picture.WorldPosition();
        const float x = centre.x + (picturePoint.x - picture.size.x / 2) * picture.scale.x;
        const float y = centre.y + (picturePoint.y - picture.size.y / 2) * picture.scale.y;
        return std::to_string(x) + "," + std::to_string(y);
    }
    // One line through the points, a frame a point.
    void Stroke(const std::vector<Vec2>& points)
    {
        ASSERT_EQ(heard->Do("press " + At(points.front())), "ok");
        for (const Vec2& p : points) ASSERT_EQ(heard->Do("move " + At(p)), "ok");
        ASSERT_EQ(heard->Do("release"), "ok");
    }
    // The shown template's ink from `from` to `to` (shares of its points) in one line.
    void TraceAlong(double from, double to)
    {
        const std::vector<Vec2>& ink = praise().ink.at(static_cast<std::size_t>(tracing().letterorder));
        const auto first = static_cast<std::size_t>(std::lround(from * static_cast<double>(ink.size())));
        const auto last = static_cast<std::size_t>(std::lround(to * static_cast<double>(ink.size())));
        Stroke({ink.begin() + static_cast<long>(first), ink.begin() + static_cast<long>(last)});
    }
    std::size_t Praised() const { return heard->Times("TracingDone").size(); }
    // When the entry of that name stops sounding, on the app's clock.
    double EndOf(const std::string& name)
    {
        const AudioManager& sounds = *AudioManager::Instance();
        for (std::size_t i = 0; i < sounds.sounds.size(); ++i) {
            if (sounds.sounds[i].name == name) return sounds.heardUntil.at(i);
        }
        return -1;
    }

    BehaviourRegistry registry;
    std::unique_ptr<TestApp> app;
    std::unique_ptr<SoundTimeline> heard;
};

TEST_F(TracingPraiseTest, LinesAlongMostOfTheNumeralArePraisedOnceATemplate)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> lines;  // stretches of the numeral, as shares
        bool praised;
    };
    const std::vector<Case> cases = {
        {"the whole numeral in one line", {{0, 1}}, true},
        {"the whole numeral in two lines", {{0, 0.5}, {0.5, 1}}, true},
        {"its first third", {{0, 0.33}}, false},
        {"its middle half", {{0.25, 0.75}}, false},
    };
    for (const Case& c : cases) {
        heard->entries.clear();
        tracing().SelectNextLetter();  // a fresh template, re-armed
        heard->Run(1.5);
        for (const auto& [from, to] : c.lines) TraceAlong(from, to);
        heard->Run(2);
        EXPECT_EQ(Praised(), c.praised ? 1u : 0u) << c.what << " on template " << tracing().letterorder + 1;
        // More lines over the same numeral bring no second praise.
        TraceAlong(0, 1);
        heard->Run(2);
        EXPECT_EQ(Praised(), 1u) << c.what << ", then the whole numeral";
        TraceAlong(0, 1);
        heard->Run(2);
        EXPECT_EQ(Praised(), 1u) << c.what << ": praised twice on one template";
    }
}

TEST_F(TracingPraiseTest, AScribbleAwayFromTheNumeralIsNotPraised)
{
    // Zigzags over the paper's corners, as far from the numeral "1" as the template allows.
    std::vector<Vec2> scribble;
    for (int k = 0; k < 40; ++k) scribble.push_back({60.0f + 8.0f * static_cast<float>(k), k % 2 ? 480.0f : 680.0f});
    Stroke(scribble);
    for (Vec2& p : scribble) p.x += 520;
    Stroke(scribble);
    heard->Run(3);
    EXPECT_EQ(Praised(), 0u);
    EXPECT_LT(praise().traced, 0.2f);
}

TEST_F(TracingPraiseTest, ThePraiseWaitsForQuietAndGoesWithATemplateChange)
{
    // A line is sounding when the tracing is done: the praise comes as it ends.
    AudioManager::Say("TracingIntro");
    TraceAlong(0, 1);
    heard->Run(0.2);
    EXPECT_EQ(Praised(), 0u) << "praise over another line";
    const double introEnds = EndOf("TracingIntro");
    heard->Run(4);
    ASSERT_EQ(Praised(), 1u);
    // Said between frames, the other line is first mixed a frame late: its player ends a frame or two after its clock.
    EXPECT_GE(heard->Times("TracingDone")[0], introEnds);
    EXPECT_LT(heard->Times("TracingDone")[0], introEnds + 3.0 / 60);

    // Waiting still when the child changes the template: the change's own steps come alone.
    heard->entries.clear();
    tracing().SelectNextLetter();
    heard->Run(1.5);
    AudioManager::Say("TracingIntro");
    TraceAlong(0, 1);
    ASSERT_EQ(heard->Do("tap NextButton"), "ok");
    heard->Run(5);
    EXPECT_EQ(Praised(), 0u) << "the praise of a drawing that the change wiped away";
    EXPECT_EQ(heard->Started().back(), "3") << "the new template's name";
}

TEST_F(TracingPraiseTest, TheClearButtonAsksForAnotherTracingOfADrawingItWipes)
{
    ASSERT_EQ(heard->Do("tap ResetButton"), "ok");
    heard->Run(1);
    EXPECT_TRUE(heard->Times("TraceAgain").empty()) << "nothing was wiped";

    TraceAlong(0, 1);
    heard->Run(3);
    ASSERT_EQ(Praised(), 1u);
    ASSERT_EQ(heard->Do("tap ResetButton"), "ok");
    ASSERT_EQ(heard->Times("TraceAgain").size(), 1u);
    EXPECT_EQ(heard->Times("TraceAgain")[0], heard->Times("Click").back()) << "with the button's click";
    heard->Run(3);

    // The wiped template is traced afresh and praised again.
    TraceAlong(0, 1);
    heard->Run(3);
    EXPECT_EQ(Praised(), 2u);

    // A template change wipes the drawing too, but says only the new number.
    ASSERT_EQ(heard->Do("tap NextButton"), "ok");
    heard->Run(2);
    EXPECT_EQ(heard->Times("TraceAgain").size(), 1u) << "the invitation inside a template change";
}

TEST(TracingInkTest, EveryTemplatesInkLiesOnItsNumeral)
{
    BehaviourRegistry registry;
    RegisterAllBehaviours(registry);
    TestApp app(BuiltContent(), registry);
    ASSERT_TRUE(app.Start("Tracing")) << app.LogText();
    TestDrawingAlbum pictures(app, BuiltContent());
    const GameObject& holder = *app.engine().Find("Tracing");
    const TracingPraise& praise = *holder.Find<TracingPraise>();
    const TracingUIMngr& tracing = *holder.Find<TracingUIMngr>();
    ASSERT_EQ(praise.ink.size(), tracing.letters.size()) << "one numeral's ink for each template";
    for (std::size_t n = 0; n < praise.ink.size(); ++n) {
        const std::string name = tracing.letters[n].name;
        const ShelfPicture picture = pictures.Decode(BuiltContent() / "pictures" / (name + ".png"));
        ASSERT_GT(picture.width, 0) << name;
        // The paper is the colour at its corner, inside the border.
        const std::uint32_t paper = TestDrawingAlbum::Rgb(picture, 40, 40);
        EXPECT_GE(praise.ink[n].size(), 20u) << name << ": too few points to tell a tracing from a stroke";
        for (const Vec2& p : praise.ink[n]) {
            const int x = static_cast<int>(p.x);
            const int y = static_cast<int>(p.y);
            ASSERT_TRUE(x >= 0 && y >= 0 && x < picture.width && y < picture.height) << name << " at " << x << "," << y;
            EXPECT_NE(TestDrawingAlbum::Rgb(picture, x, y), paper) << name << ": ink at " << x << "," << y << " is bare paper";
        }
    }
}

}  // namespace
}  // namespace tt
