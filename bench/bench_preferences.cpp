// How long a preference write holds up the frame that makes it: on a free store, and while
// another process holds the store's write lock (the write is then queued, not waited for).
#include "platform/services/EventSink.h"
#include "platform/services/Log.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/services/TempDir.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <sstream>

namespace {

void WriteOnAFreeStore(benchmark::State& state)
{
    tt::TempDir dir;
    std::ostringstream logText;
    tt::NullEventSink events;
    tt::Log log(logText, events);
    auto store = tt::SqlitePreferenceStore::Open(dir / "prefs.sqlite3", log, events);
    int value = 0;
    for (auto _ : state) store->SetInt("MusicPref", ++value % 2);
}
BENCHMARK(WriteOnAFreeStore)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void WriteWhileAnotherProcessHoldsTheLock(benchmark::State& state)
{
    tt::TempDir dir;
    std::ostringstream logText;
    tt::NullEventSink events;
    tt::Log log(logText, events);
    auto store = tt::SqlitePreferenceStore::Open(dir / "prefs.sqlite3", log, events);
    store->SetInt("MusicPref", 1);
    sqlite3* holder = nullptr;
    sqlite3_open((dir / "prefs.sqlite3").c_str(), &holder);
    sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int value = 0;
    for (auto _ : state) store->SetInt("MusicPref", ++value % 2);
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
}
BENCHMARK(WriteWhileAnotherProcessHoldsTheLock)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
