// The cost of one key press on the typing board (the key's string before the cursor, the forced
// layout of the typed text and the shown tail) with 10 to 100,000 characters already typed. The
// labels are laid out with the drawing font, as in the program.
#include "app/AllBehaviours.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/Mixer.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/MeasuredTextLayouter.h"
#include "platform/sdl/FontMeasure.h"
#include "platform/services/LinkBook.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/LocalReviewService.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/RecordingLinkOpener.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/services/TempDir.h"
#include "platform/services/VirtualClock.h"
#include "typing/TypeMngr.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace tt {
namespace {

const char* kFont = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";

// The typing board of the built content, started and past its intro.
struct TypingBoard {
    TempDir prefsDir;
    NullEventSink events;
    std::ostringstream logText;
    Log log{logText, events};
    std::unique_ptr<PreferenceStore> prefs = SqlitePreferenceStore::Open(prefsDir.Path() / "p.sqlite3", log, events);
    VirtualClock clock{638396640000000000};
    Random random{1};
    RecordingLinkOpener links{log, events};
    Mixer mixer;
    ClipCache clips;
    BehaviourRegistry registry;
    std::unique_ptr<ContentLibrary> content;
    std::unique_ptr<LinkBook> linkBook;
    LocalAnalyticsService analytics{events, false};
    LocalReviewService review{clock, events};
    FontMeasure font{kFont};
    MeasuredTextLayouter layouter{[this](const std::string& text, int size) { return font.Width(text, size); }};
    std::unique_ptr<Engine> engine;

    TypingBoard()
    {
        RegisterAllBehaviours(registry);
        content = std::make_unique<ContentLibrary>(TT_CONTENT_DIR, registry, clips);
        linkBook = std::make_unique<LinkBook>(content->links(), links, log);
        engine = std::make_unique<Engine>(
            Services{*prefs, clock, random, log, links, *linkBook, analytics, review, mixer, events, Display{}}, *content);
        engine->SetTextLayouter(&layouter);
        engine->Start("Type");
        for (int frame = 0; frame < 180; ++frame) engine->Frame(1.0 / 60, {});
    }
    TypeMngr& board() { return *engine->Find("TypeMngr")->Find<TypeMngr>(); }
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
