// Start-up and drawing costs: cold start to the first drawn menu frame, a software frame of the
// menu alone and with ten floating balloons, a frame of the busiest activity screens as they play,
// and of the tracing screen with finished lines and while a line is being drawn. Peak memory is
// printed at the end.
#include "app/AllBehaviours.h"
#include "app/LaunchCounter.h"
#include "flashcards/LetterSelect2.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/Mixer.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/LocalReviewService.h"
#include "platform/services/LinkBook.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/RecordingLinkOpener.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/services/SqliteProgressStore.h"
#include "platform/services/TempDir.h"
#include "platform/services/VirtualClock.h"
#include "platform/sdl/OffscreenCapture.h"
#include "tracing/LineDrawer.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <iostream>
#include <sstream>

namespace tt {
namespace {

const char* kFont = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";

// Everything the program makes before its first frame, with the content of the build.
struct Launch {
    TempDir prefsDir;
    NullEventSink events;
    std::ostringstream logText;
    Log log{logText, events};
    std::unique_ptr<PreferenceStore> prefs = SqlitePreferenceStore::Open(prefsDir.Path() / "p.sqlite3", log, events);
    VirtualClock clock{638396640000000000};
    std::unique_ptr<SqliteProgressStore> progress = SqliteProgressStore::Open(prefsDir.Path() / "p.sqlite3", clock, log, events);
    Random random{1};
    RecordingLinkOpener links{log, events};
    Mixer mixer;
    ClipCache clips;
    BehaviourRegistry registry;
    std::unique_ptr<ContentLibrary> content;
    std::unique_ptr<LinkBook> linkBook;
    LocalAnalyticsService analytics{events, false};
    LocalReviewService review{clock, events};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<OffscreenCapture> capture;

    // `welcomed`: the parents dismissed their welcome panel at an earlier launch.
    explicit Launch(bool welcomed = true, const std::string& firstScene = "MainMenu")
    {
        if (welcomed) prefs->SetInt("WelcomeParents", 1);
        RegisterAllBehaviours(registry);
        content = std::make_unique<ContentLibrary>(TT_CONTENT_DIR, registry, clips);
        content->CheckAll();
        linkBook = std::make_unique<LinkBook>(content->links(), links, log);
        engine = std::make_unique<Engine>(
            Services{*prefs, clock, random, log, links, *linkBook, analytics, review, mixer, events, Display{}, *progress}, *content);
        engine->SetFirstSceneStarted([this] { CountLaunch(*prefs); });
        engine->Start(firstScene);
        capture = std::make_unique<OffscreenCapture>(content->root() / "pictures", kFont);
    }
    void Draw()
    {
        std::string error;
        if (!capture->Draw(*engine, &error)) throw std::runtime_error(error);
    }
};

void ColdStartToFirstMenuFrame(benchmark::State& state)
{
    for (auto _ : state) {
        Launch launch(false);
        launch.Draw();
    }
}
BENCHMARK(ColdStartToFirstMenuFrame)->Unit(benchmark::kMillisecond)->MinTime(2);

void MenuFrame(benchmark::State& state)
{
    Launch launch(state.range(1) != 0);
    const int balloons = static_cast<int>(state.range(0));
    if (balloons > 0) {
        // Copies of the music button stand in for balloons: a picture each, spread over the screen.
        GameObject& model = *launch.engine->Find("MusicButton");
        for (int i = 0; i < balloons; ++i) {
            GameObject& copy = launch.engine->Instantiate(model, model.parent());
            copy.SetPicture(i % 2 ? "balloon_red" : "balloon_blue");
            copy.size = {240, 340};
            copy.localPosition = {-800.0f + 170.0f * static_cast<float>(i), 100.0f + 30.0f * static_cast<float>(i % 3), 0};
        }
    }
    launch.Draw();
    for (auto _ : state) launch.Draw();
}
// Arguments: balloons drawn over the menu; 1 for the usual menu, 0 for the first launch's, whose
// welcome panel lays a translucent veil over the whole screen.
BENCHMARK(MenuFrame)->Args({0, 1})->Args({10, 1})->Args({0, 0})->Unit(benchmark::kMillisecond);

// One frame of an activity screen once its intro is over: the frame loop's step (balloons and the
// question mark animate) and the software drawing.
void ActivityFrame(benchmark::State& state, const char* screen)
{
    Launch launch;
    launch.engine->LoadScene(screen);
    for (int f = 0; f < 6 * 60; ++f) launch.engine->Frame(1.0 / 60, PointerInput{});
    if (launch.engine->sceneName() != screen) throw std::runtime_error(std::string("no screen ") + screen);
    for (auto _ : state) {
        launch.engine->Frame(1.0 / 60, PointerInput{});
        launch.Draw();
    }
}
BENCHMARK_CAPTURE(ActivityFrame, Quiz2, "Quiz2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ActivityFrame, Sequence, "Sequence")->Unit(benchmark::kMillisecond);

// One frame of a screen in play: time moves on by 1/60 s, every clip advances, and the frame is drawn.
// Arguments: 0 the balloon game (ten balloons swaying, the first one's number pulsing), 1 the
// number-and-picture cards in automatic play.
void ScreenFrame(benchmark::State& state)
{
    const bool game = state.range(0) == 0;
    Launch launch(true, game ? "Game1" : "CountingWithFingers");
    const PointerInput still{};
    // Past the intro's cover, and for the cards into automatic play.
    for (int f = 0; f < 6 * 60; ++f) launch.engine->Frame(1.0 / 60, still);
    if (!game) launch.engine->Find("CardsMngr")->Find<LetterSelect2>()->AutoPlay();
    launch.Draw();
    for (auto _ : state) {
        launch.engine->Frame(1.0 / 60, still);
        launch.Draw();
    }
}
BENCHMARK(ScreenFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The tracing screen past its intro, and a finger that scribbles over the sheet.
struct Tracing {
    Launch launch{true, "Tracing"};
    PointerInput input;
    int frame = 0;

    Tracing() { Run(4 * 60); }
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i) launch.engine->Frame(1.0 / 60, input);
    }
    LineDrawer& drawer() { return *launch.engine->Find("LineDrawer")->Find<LineDrawer>(); }
    // One frame of a finger moving along a loose spiral over the sheet, about 13 px a frame.
    void Scribble()
    {
        const float t = static_cast<float>(frame++) * 0.05f;
        const float r = 120 + 180 * std::fabs(std::sin(t * 0.13f));
        input.down = true;
        input.touchCount = 1;
        input.position = {960 + r * std::cos(t) * 1.4f, 460 + r * std::sin(t)};
        launch.engine->Frame(1.0 / 60, input);
    }
    void Lift()
    {
        input.down = false;
        input.touchCount = 0;
        launch.engine->Frame(1.0 / 60, input);
    }
    // Finished lines of `points` points in all, `perLine` a line.
    int DrawLines(int points, int perLine)
    {
        int drawn = 0;
        while (drawn < points) {
            while (CurrentPoints() < std::min(perLine, points - drawn)) Scribble();
            drawn += CurrentPoints();
            Lift();
            drawer().fingerPositions.clear();
        }
        return drawn;
    }
    int CurrentPoints() { return static_cast<int>(drawer().fingerPositions.size()); }
};

void TracingFrame(benchmark::State& state)
{
    Tracing tracing;
    const int points = tracing.DrawLines(static_cast<int>(state.range(0)), 200);
    tracing.launch.Draw();
    for (auto _ : state) tracing.launch.Draw();
    state.counters["points"] = points;
    state.counters["lines"] = tracing.drawer().lineCount;
}
// Points of finished lines on the sheet, 200 points a line.
BENCHMARK(TracingFrame)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A frame while the finger draws, with 100 lines already on the sheet: the frame loop alone
// (hit test and the drawer's step), and with the frame drawn. The line being drawn is lifted
// and undone every 120 frames, so it stays as long as a child's stroke.
void DrawingWithHundredLines(benchmark::State& state)
{
    const bool drawn = state.range(0) != 0;
    Tracing tracing;
    tracing.DrawLines(100 * 60, 60);
    int strokeFrames = 0;
    for (auto _ : state) {
        tracing.Scribble();
        if (drawn) tracing.launch.Draw();
        if (++strokeFrames == 120) {
            state.PauseTiming();
            tracing.Lift();
            tracing.drawer().Undo();
            strokeFrames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["lines"] = tracing.drawer().lineCount;
}
BENCHMARK(DrawingWithHundredLines)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawingWithHundredLines)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tt

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::cout << "peak RSS of the benchmark process: " << usage.ru_maxrss / 1024 << " MB\n";
    return 0;
}
