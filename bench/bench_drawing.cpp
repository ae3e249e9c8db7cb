// Start-up and drawing costs: cold start to the first drawn menu frame, a software frame of the
// menu alone and with ten floating balloons, a frame of the busiest activity screens as they play,
// of the tracing screen with finished lines and while a line is being drawn, and of the painting
// screen full of strokes. Peak memory is printed at the end.
#include "bench/BenchLaunch.h"
#include "bench/SurfaceWindow.h"
#include "flashcards/LetterSelect2.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "platform/engine/Trail.h"
#include "platform/render/DrawList.h"
#include "platform/render/SceneDrawer.h"
#include "platform/sdl/SdlCanvas.h"
#include "tracing/LineDrawer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <iostream>
#include <sstream>

namespace tt {
namespace {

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

// A stroke of the painting screen, `points` long, as a child's finger leaves it: a wave across the
// paper, 3 design pixels a step, finished before the screen's 6th second.
GameObject& Stroke(Engine& engine, int row, int points)
{
    GameObject& painter = *engine.Find("Painter");
    GameObject& copy = engine.Instantiate(*engine.Find("LineTemplate"), &painter);
    copy.SetActive(true);
    for (int i = 0; i < points; ++i) {
        const float x = 220 + 3.0f * static_cast<float>(i % 500);
        const float y = 120 + 8.5f * static_cast<float>(row) + 40 * std::sin(x / 60 + static_cast<float>(row));
        copy.trail()->Follow({x, y}, 0);
        // The copy stands where its stroke ends, as under the finger that left it.
        copy.localPosition = Camera{}.ScreenToWorld({x, y});
    }
    return copy;
}

void PaintingFrame(benchmark::State& state)
{
    Launch launch(true, std::string("Game2"));
    // Past the demonstration finger, which hides itself.
    launch.engine->Frame(6, {});
    const bool growing = state.range(0) == 1;
    const bool undoing = state.range(0) == 2;
    for (int row = 0; row < 99; ++row) Stroke(*launch.engine, row, 500);
    // The last stroke is the one being drawn: it grows by a point every frame, from 400 to 600.
    GameObject& last = Stroke(*launch.engine, 99, growing ? 400 : 500);
    launch.Draw();
    float x = 220;
    GameObject* newest = &last;
    for (auto _ : state) {
        if (undoing) {
            // Undo takes the newest stroke away and the one before becomes the newest: the layer that
            // held it is drawn again from empty. The stroke then comes back for the next round.
            state.PauseTiming();
            launch.engine->Destroy(*newest);
            launch.engine->Frame(0, {});
            state.ResumeTiming();
            launch.Draw();
            state.PauseTiming();
            newest = &Stroke(*launch.engine, 99, 500);
            launch.Draw();
            state.ResumeTiming();
            continue;
        }
        if (growing) {
            x += 3;
            last.trail()->Follow({x, 960 + 30 * std::sin(x / 40)}, launch.engine->time());
        }
        launch.Draw();
    }
    state.counters["triangles"] = static_cast<double>(last.trail()->Triangles().size() / 3 * 100);
}
// Argument: 0 when every stroke is finished, 1 when one of them grows in every frame, 2 for the
// frame after an undo. The growing run stops at 200 frames so that its stroke stays about 500
// points long.
BENCHMARK(PaintingFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintingFrame)->Arg(1)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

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

// One frame of an animated screen in the window without a GPU, at the rate only slow clips
// move at (1/12 s of play, then the parts that changed drawn): Quiz1's three balloons, Game1's
// ten, Sequence's four and its pulsing question mark.
void WindowFrame(benchmark::State& state, const char* screen)
{
    Launch launch(true, screen);
    for (int f = 0; f < 6 * 60; ++f) launch.engine->Frame(1.0 / 60, PointerInput{});
    if (launch.engine->sceneName() != screen) throw std::runtime_error(std::string("no screen ") + screen);
    SurfaceWindow window(launch.content->root() / "pictures", true);
    window.Draw(*launch.engine);
    // Every turn of the clips once, so each picture is sized and turned before the timing.
    for (int f = 0; f < 12 * 4; ++f) {
        launch.engine->Frame(1.0 / 12, PointerInput{});
        window.Draw(*launch.engine);
    }
    double share = 0;
    double rects = 0;
    for (auto _ : state) {
        launch.engine->Frame(1.0 / 12, PointerInput{});
        window.Draw(*launch.engine);
        share += window.drawnArea / (1920.0 * 1080.0);
        rects += static_cast<double>(window.drawnRects);
    }
    state.counters["drawn_share"] = benchmark::Counter(share, benchmark::Counter::kAvgIterations);
    state.counters["rects"] = benchmark::Counter(rects, benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(WindowFrame, Quiz1, "Quiz1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowFrame, Game1, "Game1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowFrame, Sequence, "Sequence")->Unit(benchmark::kMicrosecond);

// A screen's first frame in the window without a GPU, from nothing decoded: its pictures read
// one by one as they are drawn (0), or decoded side by side first (1).
void WindowFirstFrame(benchmark::State& state)
{
    Launch launch(true, "MainMenu");
    for (auto _ : state) {
        SurfaceWindow window(launch.content->root() / "pictures", state.range(0) == 1);
        window.Draw(*launch.engine);
    }
}
BENCHMARK(WindowFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cost of counting what the child does, on the busiest screen (the balloon game): one frame
// with nothing counted (0), and the same frame with one answer counted in it (1), written through
// to the progress file as every answer is. `ProgressCount` is the count alone, and `PlayTime` the
// play time every frame adds.
void CountingFrame(benchmark::State& state)
{
    Launch launch(true, "Game1");
    const PointerInput still{};
    for (int f = 0; f < 6 * 60; ++f) launch.engine->Frame(1.0 / 60, still);
    int number = 1;
    for (auto _ : state) {
        launch.engine->Frame(1.0 / 60, still);
        if (state.range(0) == 1) launch.progress->Answered(number = number % 20 + 1, true);
        launch.Draw();
    }
}
BENCHMARK(CountingFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ProgressCount(benchmark::State& state)
{
    Launch launch(true, "Game1");
    int number = 1;
    for (auto _ : state) launch.progress->Answered(number = number % 20 + 1, true);
}
BENCHMARK(ProgressCount)->Unit(benchmark::kMicrosecond);

void PlayTime(benchmark::State& state)
{
    Launch launch(true, "Game1");
    for (auto _ : state) launch.progress->AddPlayTime(1.0 / 60, false);
}
BENCHMARK(PlayTime)->Unit(benchmark::kNanosecond);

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
