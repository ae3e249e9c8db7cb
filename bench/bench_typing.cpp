// The cost of one key press on the typing board (the key's string before the cursor, the forced
// layout of the typed text and the shown tail) with 10 to 100,000 characters already typed. The
// labels are laid out with the drawing font, as in the program.
#include "bench/BenchLaunch.h"
#include "platform/engine/GameObject.h"
#include "typing/TypeMngr.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace tt {
namespace {

// The typing board of the built content, started and past its intro.
struct TypingBoard {
    Launch launch{true, "Type"};

    TypingBoard()
    {
        for (int frame = 0; frame < 180; ++frame) launch.engine->Frame(1.0 / 60, {});
    }
    TypeMngr& board() { return *launch.engine->Find("TypeMngr")->Find<TypeMngr>(); }
};

// A child's digits, one key after another, without enter: one long word that the label breaks
// between characters, the layout's hardest case.
void KeyPress(benchmark::State& state)
{
    TypingBoard app;
    TypeMngr& board = app.board();
    const auto typed = static_cast<int>(state.range(0));
    for (int k = 0; k < typed; ++k) board.alphabetFunction(std::string(1, static_cast<char>('0' + k % 10)));
    int k = typed;
    for (auto _ : state) {
        board.alphabetFunction(std::string(1, static_cast<char>('0' + k % 10)));
        state.PauseTiming();
        // Back to the same length, so every press meets the same amount of text; the key varies
        // so that the last line fills and wraps as it does while typing.
        board.backSpace();
        ++k;
        state.ResumeTiming();
    }
    state.counters["lines"] = board.lineCount;
}
BENCHMARK(KeyPress)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tt

BENCHMARK_MAIN();
