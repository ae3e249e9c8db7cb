// The cost of keeping drawings: the frame of the tap that leaves a traced template (only the lines
// are copied there), the worker's time to make, encode and write one drawing, and the frame that
// opens the drawings page over a full folder, with the worker's time to make one small picture.
#include "app/DrawingSnapshot.h"
#include "app/DrawingsPage.h"
#include "app/ProgressPage.h"
#include "bench/BenchLaunch.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Clock.h"
#include "platform/services/DrawingFolder.h"
#include "tracing/LineDrawer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace tt {
namespace {

constexpr double kFrame = 1.0 / 60;

// The tracing screen past its intro, its drawings kept by a worker that the frames do not wait for.
struct Tracing {
    explicit Tracing(bool keep = true) : launch(true, "Tracing", false, keep) { Run(4 * 60); }
    Launch launch;
    PointerInput input;
    int frame = 0;

    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i) launch.engine->Frame(kFrame, input);
    }
    LineDrawer& drawer() { return *launch.engine->Find("LineDrawer")->Find<LineDrawer>(); }
    // Lines of 200 points, a finger going round a loose spiral over the template, `points` in all.
    void DrawLines(int points)
    {
        int drawn = 0;
        while (drawn < points) {
            while (static_cast<int>(drawer().fingerPositions.size()) < std::min(200, points - drawn)) {
                const float t = static_cast<float>(frame++) * 0.05f;
                const float r = 120 + 180 * std::fabs(std::sin(t * 0.13f));
                input = {true, {960 + r * std::cos(t) * 1.4f, 460 + r * std::sin(t)}, 1};
                launch.engine->Frame(kFrame, input);
            }
            drawn += static_cast<int>(drawer().fingerPositions.size());
            input.down = false;
            input.touchCount = 0;
            launch.engine->Frame(kFrame, input);
            drawer().fingerPositions.clear();
        }
    }
    // The two frames of a tap on the next-template arrow: down, then up, which leaves the template.
    void TapNext()
    {
        const GameObject& next = *launch.engine->Find("NextButton");
        const Vec3 at = next.WorldPosition();
        input = {true, {at.x, at.y}, 1};
        launch.engine->Frame(kFrame, input);
        input.down = false;
        input.touchCount = 0;
        launch.engine->Frame(kFrame, input);
    }
};

void LeaveTemplateTap(benchmark::State& state)
{
    Tracing tracing(state.range(1) != 0);
    const int points = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Past the last change's cover, with the lines on the template.
        tracing.Run(70);
        tracing.DrawLines(points);
        tracing.launch.drawings->Settle();
        state.ResumeTiming();
        tracing.TapNext();
        state.PauseTiming();
        tracing.launch.drawings->Settle();
        state.ResumeTiming();
    }
    state.counters["kept"] = static_cast<double>(DrawingFolder(tracing.launch.drawingsDir.Path()).Newest().size());
}
// Points of lines on the template when it is left (0: nothing is kept); 1: drawings kept, 0: the
// same tap with keeping off.
BENCHMARK(LeaveTemplateTap)->Args({0, 1})->Args({1000, 1})->Args({1000, 0})->Iterations(40)->Repetitions(3)->ReportAggregatesOnly()->Unit(benchmark::kMicrosecond);

// What the tap adds to the frame: the copy of 1,000 points of lines, handed to the worker.
void KeepOnTheFrame(benchmark::State& state)
{
    Tracing tracing;
    tracing.DrawLines(1000);
    const GameObject& paper = *tracing.launch.engine->Find("TracingTemplate");
    const GameObject& lines = tracing.drawer().gameObject();
    for (auto _ : state) {
        Drawing drawing = DrawingSnapshot(paper, lines);
        tracing.launch.drawings->Keep(std::move(drawing));
        state.PauseTiming();
        tracing.launch.drawings->Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(KeepOnTheFrame)->Iterations(40)->Repetitions(3)->ReportAggregatesOnly()->Unit(benchmark::kMicrosecond);

// What the worker does for one drawing: the picture made and encoded, then written and the folder pruned.
void WorkerSave(benchmark::State& state)
{
    const bool painting = state.range(0) != 0;
    TempDir dir;
    SdlDrawingPainter painter(std::filesystem::path(TT_CONTENT_DIR) / "pictures");
    DrawingFolder folder(dir / "kept");
    Drawing drawing{painting ? "paint_paper" : "trace_3", painting ? 1920 : 900, painting ? 1080 : 720, {}, 638396640000000000};
    // 1,000 points in five strokes, across the whole drawing.
    for (int s = 0; s < 5; ++s) {
        DrawingStroke stroke{{}, painting ? 36.0f : 35.64f, {{1, 0.92f, 0.02f, 1}, {0.2f, 0.5f, 1, 1}}, !painting};
        for (int i = 0; i < 200; ++i) {
            const float t = static_cast<float>(i) / 199;
            stroke.points.push_back({t * static_cast<float>(drawing.width), static_cast<float>(drawing.height) * (0.1f + 0.18f * static_cast<float>(s)) + 40 * std::sin(t * 20)});
        }
        drawing.strokes.push_back(std::move(stroke));
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<unsigned char> png;
        std::string error;
        if (!painter.Paint(drawing, &png, &error)) state.SkipWithError(error.c_str());
        if (!folder.Write(drawing.utcTicks, png, &error)) state.SkipWithError(error.c_str());
        drawing.utcTicks += kTicksPerSecond;
        bytes = png.size();
    }
    state.counters["KB"] = static_cast<double>(bytes) / 1024;
}
// 0: a tracing template, 900 x 720; 1: a painting, 1920 x 1080.
BENCHMARK(WorkerSave)->Arg(0)->Arg(1)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly()->Unit(benchmark::kMillisecond);

// The grown-ups open the drawings page over a folder of 100 paintings: the frame that takes the
// tap, and the worker's time until all twelve small pictures are made.
void OpenDrawingsPage(benchmark::State& state)
{
    TempDir full;
    {
        SdlDrawingPainter painter(std::filesystem::path(TT_CONTENT_DIR) / "pictures");
        DrawingFolder folder(full / "kept");
        Drawing drawing{"paint_paper", 1920, 1080, {{{{100, 100}, {1800, 900}}, 36, {{1, 0, 0, 1}}, false}}, 638396640000000000};
        std::vector<unsigned char> png;
        std::string error;
        painter.Paint(drawing, &png, &error);
        for (int i = 0; i < DrawingFolder::kMostFiles; ++i) folder.Write(drawing.utcTicks + i * kTicksPerSecond, png, &error);
    }
    double workerSeconds = 0;
    std::unique_ptr<Launch> launch;
    for (auto _ : state) {
        state.PauseTiming();
        launch.reset();
        launch = std::make_unique<Launch>(true, "MainMenu", false);
        std::filesystem::copy(full / "kept", launch->drawingsDir.Path());
        launch->engine->Frame(kFrame, {});
        DrawingsPage& page = *launch->engine->Find("DrawingsMngr")->Find<DrawingsPage>();
        state.ResumeTiming();
        page.ShowDrawings();
        launch->engine->Frame(kFrame, {});
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        launch->drawings->Settle();
        workerSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }

    state.counters["worker_ms"] = benchmark::Counter(workerSeconds * 1000, benchmark::Counter::kAvgIterations);
}
// The same over an empty folder, and the progress page beside it, for what opening a page costs anyway.
void OpenPage(benchmark::State& state)
{
    // Each launch ends while the clock is stopped: its end is no part of the page's frame.
    std::unique_ptr<Launch> launch;
    for (auto _ : state) {
        state.PauseTiming();
        launch.reset();
        launch = std::make_unique<Launch>(true, "MainMenu", false);
        launch->engine->Frame(kFrame, {});
        GameObject& manager = *launch->engine->Find(state.range(0) ? "ProgressMngr" : "DrawingsMngr");
        state.ResumeTiming();
        if (state.range(0)) {
            manager.Find<ProgressPage>()->ShowProgress();
        } else {
            manager.Find<DrawingsPage>()->ShowDrawings();
        }
        launch->engine->Frame(kFrame, {});
    }

}
// 0: the drawings page with nothing kept; 1: the progress page.
BENCHMARK(OpenPage)->Arg(0)->Arg(1)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly()->Unit(benchmark::kMicrosecond);

BENCHMARK(OpenDrawingsPage)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tt

BENCHMARK_MAIN();
