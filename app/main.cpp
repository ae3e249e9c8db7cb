// The program: reads its flags, checks the content, then runs the app headless or in its window.
#include "app/AllBehaviours.h"
#include "app/LaunchCounter.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WavStream.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/ContentError.h"
#include "platform/engine/Engine.h"
#include "platform/headless/Dump.h"
#include "platform/headless/EndSignal.h"
#include "platform/headless/FileRoles.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/headless/Options.h"
#include "platform/headless/TraceWriter.h"
#include "platform/render/MeasuredTextLayouter.h"
#include "platform/services/ContentFolder.h"
#include "platform/services/DrawingFolderChoice.h"
#include "platform/services/DrawingPainter.h"
#include "platform/services/FolderDrawingAlbum.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/LocalReviewService.h"
#include "platform/services/LinkBook.h"
#include "platform/services/Log.h"
#include "platform/services/NoDrawingAlbum.h"
#include "platform/services/PictureShelf.h"
#include "platform/services/Random.h"
#include "platform/services/ProcessLinkOpener.h"
#include "platform/services/RecordingLinkOpener.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/services/SqliteProgressStore.h"
#include "platform/services/SystemClock.h"
#include "platform/services/Utf8.h"
#include "platform/services/VirtualClock.h"
#include "platform/sdl/FontMeasure.h"
#include "platform/sdl/OffscreenCapture.h"
#include "platform/sdl/SdlDrawingPainter.h"
#include "platform/sdl/SdlWindow.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/CanvasPresenter.h"
#include "platform/web/FlushedPreferenceStore.h"
#include "platform/web/FlushedProgressStore.h"
#include "platform/web/PageDriver.h"
#include "platform/web/WebLinkOpener.h"
#include "platform/web/WebLoop.h"
#endif

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <random>
#include <system_error>

#ifndef TT_FONT_FILE
#define TT_FONT_FILE "/usr/share/fonts/truetype/andika/Andika-Regular.ttf"
#endif
#ifndef TT_VERSION
#define TT_VERSION "0"
#endif

namespace {

constexpr int kBadUsage = 2;

int PrintPrefs(const std::filesystem::path& file)
{
    // Printing only reads: no folder, store, table or journal is made, and nothing is moved.
    tt::NullEventSink events;
    tt::Log log(std::cerr, events);
    std::string error;
    const auto values = tt::SqlitePreferenceStore::Read(file, log, &error);
    if (!values) {
        std::cerr << "tumbletally: " << tt::RepairUtf8(error) << '\n';
        return kBadUsage;
    }
    std::cout << tt::Json(tt::DumpPrefs(*values)) << '\n';
    return 0;
}

int PrintProgress(const std::filesystem::path& file)
{
    // Printing only reads, as --print-prefs does: with no file, no progress is printed and nothing
    // is made; a file it cannot read as this app's store is an error, never a row of zeros.
    tt::NullEventSink events;
    tt::Log log(std::cerr, events);
    tt::SystemClock clock;
    std::string error;
    const auto progress = tt::SqliteProgressStore::Read(file, clock, log, events, &error);
    if (!progress) {
        std::cerr << "tumbletally: " << tt::RepairUtf8(error) << '\n';
        return kBadUsage;
    }
    std::cout << tt::DumpProgress(*progress).dump() << '\n';
    return 0;
}

// Passes every event on, and tells the window that the screen may have changed.
class RedrawOnEvents final : public tt::EventSink {
public:
    explicit RedrawOnEvents(tt::EventSink& next) : next_(next) {}
    void Emit(std::string_view ev, nlohmann::json fields) override
    {
        if (window) window->Invalidate();
        next_.Emit(ev, std::move(fields));
    }
    bool Listening() const override { return window || next_.Listening(); }
    tt::SdlWindow* window = nullptr;

private:
    tt::EventSink& next_;
};

// The files of the run under their flags: one file named twice would be destroyed by one of them.
tt::FileRoles RunFiles(const tt::Options& options, const std::filesystem::path& prefsPath)
{
    tt::FileRoles files;
    files.AddStore("--prefs", prefsPath);
    files.Add("--trace", options.trace);
    if (options.headless) {
        files.Add("--script", options.script);
        files.Add("--audio-out", options.audioOut);
    }
    return files;
}

#ifndef __EMSCRIPTEN__
// Where the child's drawings go: the flag's folder; headless, one beside the --prefs file and none
// without it (a run must not write into the user's own pictures); in the window, the user's pictures.
// With no folder, `whyNone` says why.
std::filesystem::path DrawingsFolder(const tt::Options& options, std::string* whyNone)
{
    if (!options.drawings.empty()) return options.drawings;
    if (options.headless) {
        *whyNone = "this run keeps none (no --drawings or --prefs)";
        return options.prefs.empty() ? std::filesystem::path() : std::filesystem::path(options.prefs).parent_path() / "drawings";
    }
    return tt::ChooseDrawingFolder(tt::ProcessEnvironment(), whyNone);
}

// Where a grown-up's copy of a drawing goes: in the window, the user's pictures folder itself, the
// album's folder being "Tumbletally" under it; anywhere else (a flag's folder, headless, the data
// folder), the album's own folder, where a copy's plain name is never taken for one of the album's.
std::filesystem::path CopiesFolder(const tt::Options& options, const std::filesystem::path& drawings)
{
    if (options.headless || !options.drawings.empty() || drawings.filename() != "Tumbletally") return drawings;
    return drawings.parent_path();
}

// The album for the run. Where the child's drawings cannot be kept (no folder, or one that cannot
// be made or written), the log says so once, at the start; headless without a folder is no loss.
std::unique_ptr<tt::DrawingAlbum> OpenDrawings(const tt::Options& options, tt::DrawingPainter& painter, tt::PictureShelf& shelf,
                                               tt::Log& log, tt::EventSink& events)
{
    std::string whyNone;
    const std::filesystem::path folder = DrawingsFolder(options, &whyNone);
    if (folder.empty()) {
        if (!options.headless) log.Write("the child's drawings cannot be kept: " + whyNone);
        return std::make_unique<tt::NoDrawingAlbum>(whyNone);
    }
    // Headless, each frame waits for the worker, so a run reports the same at the same frames.
    auto album = std::make_unique<tt::FolderDrawingAlbum>(folder, painter, shelf, log, events, options.headless,
                                                          CopiesFolder(options, folder));
    if (const std::string problem = album->Place().problem; !problem.empty()) {
        log.Write("the child's drawings cannot be kept now: " + problem);
    }
    return album;
}

#endif

// Lets the drawings' worker finish, and its last report reach the trace, while the engine that
// stamps the trace's times is still there.
struct FinishDrawings {
    std::unique_ptr<tt::DrawingAlbum>& album;
    ~FinishDrawings() { album.reset(); }
};

// The reason a run cannot start, as one line.
std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return tt::RepairUtf8(text);
}

#ifndef __EMSCRIPTEN__
// What the window shows when the app cannot start: plain words for whoever is at it, and the
// reason for the grown-up who can mend it.
std::string CannotStartText(const std::string& reason)
{
    return "Tumbletally cannot start just now.\nSome of its files are damaged or missing: installing it again should mend them.\n\n" +
           reason;
}

// Damaged content found before the window opened: a window of its own shows why, until it is closed.
// Without a display there is only the line on stderr, which has been written.
void ShowCannotStart(const tt::Options& options, const std::filesystem::path& contentFolder, const std::string& reason)
{
    tt::Mixer mixer;
    tt::NullEventSink events;
    tt::Log log(std::cerr, events);
    std::string error;
    tt::SdlWindow::Config config{options.fullscreen, contentFolder / "pictures", TT_FONT_FILE, nullptr};
    config.sound = false;
    if (const auto window = tt::SdlWindow::Open(config, mixer, log, &error)) window->ShowNotice(CannotStartText(reason));
}
#endif

// `checked` waits for the content check and says why the run cannot start (0 when it can, and
// otherwise the reason in its argument).
int Run(const tt::Options& options, const std::filesystem::path& prefsPath, tt::ContentLibrary& content,
        const std::function<int(std::string*)>& checked)
{
    // Every file is checked or opened before the store is: a run that cannot start touches no store.
    std::ifstream scriptFile;
    std::istream* script = &std::cin;
    if (options.headless && !options.script.empty() && options.script != "-") {
        std::error_code ec;
        if (std::filesystem::is_directory(options.script, ec)) {
            std::cerr << "tumbletally: the script " << options.script << " is a folder, not a file of commands\n";
            return kBadUsage;
        }
        scriptFile.open(options.script);
        if (!scriptFile) {
            std::cerr << "tumbletally: cannot read the script " << options.script << '\n';
            return kBadUsage;
        }
        script = &scriptFile;
    }

    // Where the trace goes; the engine's time stamps each line once it exists.
    const tt::Engine* running = nullptr;
    std::ofstream traceFile;
    std::unique_ptr<tt::EventSink> trace;
    const tt::TraceWriter* traceWriter = nullptr;
    if (options.trace.empty()) {
        trace = std::make_unique<tt::NullEventSink>();
    } else {
        std::ostream* out = &std::cout;
        if (options.trace != "-") {
            traceFile.open(options.trace, std::ios::trunc);
            if (!traceFile) {
                std::cerr << "tumbletally: cannot write the trace to " << options.trace << '\n';
                return kBadUsage;
            }
            out = &traceFile;
        }
        auto writer = std::make_unique<tt::TraceWriter>(*out, [&running] { return running ? running->time() : 0.0; });
        traceWriter = writer.get();
        trace = std::move(writer);
    }
    RedrawOnEvents events(*trace);

    // The sound goes to its file as it is mixed, so a long run holds none of it in memory.
    tt::WavStream audio;
    if (options.headless && !options.audioOut.empty()) {
        std::string error;
        if (!audio.Open(options.audioOut, &error)) {
            std::cerr << "tumbletally: " << error << '\n';
            return kBadUsage;
        }
    }

    tt::Log log(std::cerr, events);
    tt::Mixer mixer;
    // The drawings' small pictures, made on the album's worker and drawn by name.
    tt::PictureShelf shelf;
    std::unique_ptr<tt::SdlWindow> window;
    if (!options.headless) {
        std::string error;
        tt::SdlWindow::Config config{options.fullscreen, content.root() / "pictures", TT_FONT_FILE, &shelf};
#ifdef __EMSCRIPTEN__
        // The page hands the app its display, in device pixels, and every change of it, and is
        // sent only the parts of each frame that changed.
        config.followDisplay = false;
        config.present = tt::PresentOnCanvas;
#endif
        window = tt::SdlWindow::Open(config, mixer, log, &error);
        if (!window) {
            std::cerr << "tumbletally: " << error << "\n"
                      << "tumbletally: with no display, run it headless: tumbletally --headless (see --help)\n";
            return kBadUsage;
        }
        events.window = window.get();
        // The window's sound runs in real time: songs decode on a worker, and the audio thread only mixes.
        mixer.SetDecodingAhead(true);
    }
    if (std::string reason; const int status = checked(&reason)) {
#ifndef __EMSCRIPTEN__
        // The child sees a plain page rather than a broken screen, and the grown-up the reason.
        if (window) window->ShowNotice(CannotStartText(reason));
#endif
        return status;
    }

#ifdef __EMSCRIPTEN__
    const auto prefs = std::make_unique<tt::FlushedPreferenceStore>(tt::SqlitePreferenceStore::Open(prefsPath, log, events), log);
#else
    const auto prefs = tt::SqlitePreferenceStore::Open(prefsPath, log, events);
#endif
    // Headless, and with --clock, time is the app's own; otherwise it is the wall clock's.
    tt::SystemClock systemClock;
    tt::VirtualClock virtualClock(options.clockUtcTicks ? *options.clockUtcTicks : systemClock.UtcNowTicks());
    const bool ownTime = options.headless || options.clockUtcTicks.has_value();
    tt::Clock& clock = ownTime ? static_cast<tt::Clock&>(virtualClock) : systemClock;
#ifdef __EMSCRIPTEN__
    // Beside the file the wrapped store writes, and copied to the browser's store with it.
    const auto progress =
        std::make_unique<tt::FlushedProgressStore>(tt::SqliteProgressStore::OpenBeside(prefs->inner(), prefsPath, clock, log, events));
#else
    const auto progress = tt::SqliteProgressStore::OpenBeside(*prefs, prefsPath, clock, log, events);
#endif
    tt::Random random(options.seedGiven ? options.seed : std::random_device{}());
    std::unique_ptr<tt::LinkOpener> links;
    if (options.headless) {
        links = std::make_unique<tt::RecordingLinkOpener>(log, events);
    } else {
#ifdef __EMSCRIPTEN__
        links = std::make_unique<tt::WebLinkOpener>(log, events);
#else
        links = std::make_unique<tt::ProcessLinkOpener>(log, events);
#endif
    }

    tt::LinkBook linkBook(content.links(), *links, log);
    // The stand-in answers at once: the app's one other thread would only add nondeterminism.
    tt::LocalAnalyticsService analytics(events, false);
    // No store to ask on the desktop: the stand-in answers with the code --review-answer chose.
    tt::LocalReviewService review(clock, events, options.reviewAnswer);
#ifdef __EMSCRIPTEN__
    // A browser has no store to rate the app in: its reminder, panel and request stay away (the
    // page's headless driver runs as the desktop's does).
    review.SetHasStore(options.headless);
#endif
#ifndef __EMSCRIPTEN__
    // Before the album that uses it, so that it outlasts the album's worker.
    tt::SdlDrawingPainter painter(content.root() / "pictures");
#endif
    std::unique_ptr<tt::DrawingAlbum> drawings;
#ifdef __EMSCRIPTEN__
    // The browser has no folder of pictures to keep them in.
    drawings = std::make_unique<tt::NoDrawingAlbum>("the page in the browser keeps none");
#else
    drawings = OpenDrawings(options, painter, shelf, log, events);
#endif
    // In a window of its own the display is the window, laid out for its shape from the first screen.
    tt::Display display = options.display;
#ifndef __EMSCRIPTEN__
    if (window && window->CurrentDisplay().width > 0) display = window->CurrentDisplay();
#endif
    tt::Engine engine(
        tt::Services{*prefs, clock, random, log, *links, linkBook, analytics, review, mixer, events, display, *progress,
                     *drawings},
        content);
    running = &engine;
    const FinishDrawings finishDrawings{drawings};
    // Labels are laid out with the font they are drawn in, headless as in the window.
    tt::FontMeasure labelFont(TT_FONT_FILE);
    tt::MeasuredTextLayouter layouter([&labelFont](const std::string& text, int size) { return labelFont.Width(text, size); },
                                      [&labelFont](int size) { return labelFont.LineHeight(size); });
    engine.SetTextLayouter(&layouter);
    engine.SetFirstSceneStarted([&] { tt::CountLaunch(*prefs); });
    if (!engine.Start(options.scene)) return kBadUsage;

    if (window) {
#ifdef __EMSCRIPTEN__
        tt::RunInBrowser(
            *window, engine, [&](double dt) { if (ownTime) virtualClock.Advance(dt); }, [&] { return engine.Animating(); });
#endif
        window->Run(
            engine, [&](double dt) { if (ownTime) virtualClock.Advance(dt); }, [&] { return engine.Animating(); });
        // Closing the window, or a signal to end (logging out, shutting down), leaves the screen.
        engine.Quit();
        if (traceWriter && traceWriter->failed()) {
            std::cerr << "tumbletally: the trace could not be written whole to " << options.trace << '\n';
            return 1;
        }
        return 0;
    }

    tt::OffscreenCapture capture(content.root() / "pictures", TT_FONT_FILE, &shelf);
    tt::HeadlessDriver driver(engine, virtualClock, mixer, *prefs, options.audioOut.empty() ? nullptr : &audio, &capture);
    driver.ProtectFiles(RunFiles(options, prefsPath));
#ifndef __EMSCRIPTEN__
    // A signal to end (logging out, shutting down, Ctrl+C) ends the run as its input's end does.
    tt::EndSignal::Install();
    driver.StopWhen([] { return tt::EndSignal::Raised(); });
#endif
#ifdef __EMSCRIPTEN__
    // In the page, without a script file, the commands come from the page's own script.
    if (options.script.empty()) tt::DriveFromPage(driver);
#endif
    int status = 0;
    if (!driver.Run(*script, std::cout)) {
        std::cerr << "tumbletally: cannot write the answers to standard output; stopped\n";
        status = 1;
    }
    if (!options.audioOut.empty()) {
        std::string error;
        if (!audio.Finish(&error)) {
            std::cerr << "tumbletally: " << error << '\n';
            status = 1;
        }
    }
    if (traceWriter && traceWriter->failed()) {
        std::cerr << "tumbletally: the trace could not be written whole to " << options.trace << '\n';
        status = 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    // A file size limit makes a write fail (and be reported as such) instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string error;
    const auto options = tt::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        std::cerr << "tumbletally: " << error << '\n';
        return kBadUsage;
    }
    if (options->help) {
        std::cout << tt::UsageText();
        return 0;
    }
    if (options->version) {
        std::cout << "tumbletally " << TT_VERSION << '\n';
        return 0;
    }
    const std::filesystem::path prefsPath =
        options->prefs.empty() ? tt::DefaultPreferencePath() : std::filesystem::path(options->prefs);
    if (prefsPath.empty()) {
        std::cerr << "tumbletally: no place for the preferences: neither XDG_DATA_HOME nor HOME is an absolute "
                     "path; set one of them or pass --prefs FILE\n";
        return kBadUsage;
    }
    if (options->printProgress) return PrintProgress(prefsPath);
    if (options->printPrefs) return PrintPrefs(prefsPath);
    if (const auto clash = RunFiles(*options, prefsPath).FirstClash()) {
        std::cerr << "tumbletally: " << *clash << '\n';
        return kBadUsage;
    }

    // The content is checked whole before anything touches the preference store.
    tt::BehaviourRegistry registry;
    tt::RegisterAllBehaviours(registry);
    tt::ClipCache clips;
    std::unique_ptr<tt::ContentLibrary> content;
    const std::filesystem::path contentFolder =
        options->content.empty() ? tt::DefaultContentFolder() : std::filesystem::path(options->content);
    try {
        content = std::make_unique<tt::ContentLibrary>(contentFolder, registry, clips);
    } catch (const tt::ContentError& contentError) {
        const std::string reason = OneLine(contentError.what());
        std::cerr << "tumbletally: " << reason << '\n';
#ifndef __EMSCRIPTEN__
        if (!options->headless) ShowCannotStart(*options, contentFolder, reason);
#endif
        return kBadUsage;
    }
    // In the window the check runs while the window opens, which takes about as long; Run waits
    // for it before it opens the store.
    std::future<void> checking;
#ifndef __EMSCRIPTEN__
    if (!options->headless) {
        try {
            checking = std::async(std::launch::async, [&content, &options] { content->CheckAll(options->scene); });
        } catch (const std::system_error&) {
            // No thread to spare: the check runs when it is waited for.
        }
    }
#endif
    if (!checking.valid()) checking = std::async(std::launch::deferred, [&content, &options] { content->CheckAll(options->scene); });
    int checkStatus = -1;
    std::string checkProblem;
    const auto checked = [&](std::string* reason) {
        if (checkStatus < 0) {
            checkStatus = kBadUsage;
            try {
                checking.get();
                if (!content->Has(options->scene)) {
                    checkProblem = "no screen named \"" + options->scene + "\" in " + content->root().string();
                } else {
                    checkStatus = 0;
                }
            } catch (const tt::ContentError& contentError) {
                checkProblem = OneLine(contentError.what());
            }
            if (checkStatus != 0) std::cerr << "tumbletally: " << checkProblem << '\n';
        }
        if (reason) *reason = checkProblem;
        return checkStatus;
    };
    if (options->headless) {
        if (const int status = checked(nullptr); status != 0) return status;
    }
    const int status = Run(*options, prefsPath, *content, checked);
    // A run that ended before it waited for the check still lets the check end first.
    if (checking.valid()) checking.wait();
    return status;
}
