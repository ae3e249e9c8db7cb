// Finished strokes on the painting and tracing screens, as the window draws them: a still frame and
// a frame while a finger draws, with 100, 1,000 and 10,000 finished strokes on the sheet, and the
// memory they take.
#include "bench/BenchLaunch.h"
#include "bench/SurfaceWindow.h"
#include "platform/engine/GameObject.h"
#include "tracing/DrawManager.h"
#include "tracing/LineDrawer.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <string>

namespace tt {
namespace {

// Points of each finished stroke: a child's quick dab.
constexpr int kStrokePoints = 5;
// A drawing finger is lifted after this many frames and its stroke taken back, so that the
// stroke being drawn stays as long as a child's.
constexpr int kFramesPerStroke = 60;

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
    }
    return 0;
}

std::size_t HeapBytes() { return mallinfo2().uordblks; }

// A drawing screen past its intro, shown in a window, and a finger that draws on its sheet.
struct Sheet {
    Launch launch;
    SurfaceWindow window;
    PointerInput input;
    int strokes = 0;
    int frame = 0;
    // The heap and the resident memory with no stroke drawn.
    std::size_t emptyHeap = 0;
    long emptyRss = 0;

    explicit Sheet(const std::string& screen)
        : launch(true, screen), window(launch.content->root() / "pictures", true)
    {
        // Past the intro, its cover and the demonstration finger.
        for (int f = 0; f < 8 * 60; ++f) launch.engine->Frame(1.0 / 60, input);
        if (launch.engine->sceneName() != screen) throw std::runtime_error("no screen " + screen);
        window.Draw(*launch.engine);
        emptyHeap = HeapBytes();
        emptyRss = ResidentKb();
    }
    void Frame()
    {
        launch.engine->Frame(1.0 / 60, input);
        ++frame;
    }
    // Where the finger is at step `i` of stroke `n`: strokes spread over the middle of the sheet,
    // clear of the buttons, each a short wave 6 design pixels a step.
    static Vec2 At(int n, int i)
    {
        const float x = 520 + static_cast<float>((n * 97) % 880) + 6.0f * static_cast<float>(i);
        const float y = 300 + static_cast<float>((n * 61) % 480) + 4 * std::sin(static_cast<float>(i));
        return {x, y};
    }
    void Press(Vec2 at)
    {
        input.down = true;
        input.touchCount = 1;
        input.position = at;
        Frame();
    }
    void Lift()
    {
        input.down = false;
        input.touchCount = 0;
        Frame();
    }
    // Finished strokes on the sheet, drawn one by one by the finger; the window draws every tenth.
    void GrowTo(int count)
    {
        while (strokes < count) {
            Press(At(strokes, 0));
            for (int i = 1; i <= kStrokePoints; ++i) {
                input.position = At(strokes, i);
                Frame();
            }
            Lift();
            ++strokes;
            if (strokes % 10 == 0) window.Draw(*launch.engine);
        }
        // A second and more after the last stroke, as when a child stops to look.
        for (int f = 0; f < 90; ++f) Frame();
        window.Draw(*launch.engine);
    }
    void Count(benchmark::State& state) const
    {
        state.counters["strokes"] = strokes;
        state.counters["rss_MB"] = static_cast<double>(ResidentKb()) / 1024;
        // The heap the strokes take, over the sheet's own: between two counts, its growth per stroke
        // is what one stroke costs.
        state.counters["heap_MB"] = (static_cast<double>(HeapBytes()) - static_cast<double>(emptyHeap)) / (1 << 20);
    }
};

// One sheet, kept from one benchmark of its screen to the next: the strokes only grow. Another
// screen's sheet goes first, so that the resident memory is one screen's.
Sheet& SheetOf(const std::string& screen, int strokes)
{
    static std::unique_ptr<Sheet> sheet;
    static std::string shown;
    if (shown != screen) {
        sheet.reset();
        sheet = std::make_unique<Sheet>(screen);
        shown = screen;
    }
    sheet->GrowTo(strokes);
    return *sheet;
}

// Nothing moves: 1/60 s of play, then what changed drawn (nothing).
void StillFrame(benchmark::State& state, const char* screen)
{
    Sheet& sheet = SheetOf(screen, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        sheet.Frame();
        sheet.window.Draw(*sheet.launch.engine);
    }
    sheet.Count(state);
}

// A finger draws a stroke over the others, a point every frame; every kFramesPerStroke frames it is
// lifted, and its stroke taken back (untimed), so the strokes on the sheet stay as many.
void DrawingFrame(benchmark::State& state, const char* screen)
{
    Sheet& sheet = SheetOf(screen, static_cast<int>(state.range(0)));
    int strokeFrame = 0;
    float t = 0;
    for (auto _ : state) {
        if (strokeFrame == 0) {
            sheet.Press({700, 500});
        } else {
            t += 0.05f;
            sheet.input.position = {960 + 260 * std::cos(t) * (1 + 0.2f * std::sin(3 * t)), 540 + 220 * std::sin(t)};
            sheet.Frame();
        }
        sheet.window.Draw(*sheet.launch.engine);
        if (++strokeFrame == kFramesPerStroke) {
            state.PauseTiming();
            sheet.Lift();
            if (auto* lines = sheet.launch.engine->Find("LineDrawer")) lines->Find<LineDrawer>()->Undo();
            if (auto* painter = sheet.launch.engine->Find("Painter")) painter->Find<DrawManager>()->Undo();
            sheet.Frame();
            sheet.window.Draw(*sheet.launch.engine);
            strokeFrame = 0;
            state.ResumeTiming();
        }
    }
    sheet.Count(state);
}

// Still and drawing frames at each count in turn: the sheet only grows.
#define TT_STROKE_BENCHMARKS(screen, name, count)                                                      \
    BENCHMARK_CAPTURE(StillFrame, name, screen)->Arg(count)->Unit(benchmark::kMicrosecond);            \
    BENCHMARK_CAPTURE(DrawingFrame, name, screen)->Arg(count)->Unit(benchmark::kMicrosecond)
TT_STROKE_BENCHMARKS("Game2", Painting, 100);
TT_STROKE_BENCHMARKS("Game2", Painting, 1000);
TT_STROKE_BENCHMARKS("Game2", Painting, 10000);
TT_STROKE_BENCHMARKS("Tracing", Tracing, 100);
TT_STROKE_BENCHMARKS("Tracing", Tracing, 1000);
TT_STROKE_BENCHMARKS("Tracing", Tracing, 10000);

}  // namespace
}  // namespace tt

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
