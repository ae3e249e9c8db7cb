// The app as the program makes it before its first frame, on the content of the build: the
// starting point of the benchmarks.
#pragma once

#include "app/AllBehaviours.h"
#include "app/LaunchCounter.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/Mixer.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/render/MeasuredTextLayouter.h"
#include "platform/sdl/FontMeasure.h"
#include "platform/sdl/OffscreenCapture.h"
#include "platform/sdl/SdlDrawingPainter.h"
#include "platform/services/FolderDrawingAlbum.h"
#include "platform/services/LinkBook.h"
#include "platform/services/NoDrawingAlbum.h"
#include "platform/services/PictureShelf.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/LocalReviewService.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/RecordingLinkOpener.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/services/SqliteProgressStore.h"
#include "platform/services/TempDir.h"
#include "platform/services/VirtualClock.h"

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace tt {

inline const char* kBenchFont = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";

// Everything the program makes before its first frame, with the content of the build.
struct Launch {
    TempDir prefsDir;
    NullEventSink events;
    std::ostringstream logText;
    Log log{logText, events};
    std::unique_ptr<PreferenceStore> prefs = SqlitePreferenceStore::Open(prefsDir.Path() / "p.sqlite3", log, events);
    VirtualClock clock{638396640000000000};
    std::unique_ptr<SqliteProgressStore> progress = SqliteProgressStore::OpenBeside(*prefs, prefsDir.Path() / "p.sqlite3", clock, log, events);
    Random random{1};
    RecordingLinkOpener links{log, events};
    Mixer mixer;
    ClipCache clips;
    BehaviourRegistry registry;
    std::unique_ptr<ContentLibrary> content;
    std::unique_ptr<LinkBook> linkBook;
    LocalAnalyticsService analytics{events, false};
    LocalReviewService review{clock, events};
    // Labels are laid out with the drawing font, as in the program.
    FontMeasure font{kBenchFont};
    MeasuredTextLayouter layouter{[this](const std::string& text, int size) { return font.Width(text, size); },
                                  [this](int size) { return font.LineHeight(size); }};
    // Drawings go to a folder of their own, made and written by the album's worker.
    TempDir drawingsDir;
    PictureShelf shelf;
    SdlDrawingPainter painter{std::filesystem::path(TT_CONTENT_DIR) / "pictures"};
    std::unique_ptr<FolderDrawingAlbum> drawings;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<OffscreenCapture> capture;

    NoDrawingAlbum noDrawings;

    // `welcomed`: the parents dismissed their welcome panel at an earlier launch. `settleDrawings`:
    // each frame waits for the drawings' worker, as headless runs do. `keepDrawings` false: none are kept.
    explicit Launch(bool welcomed = true, const std::string& firstScene = "MainMenu", bool settleDrawings = true,
                    bool keepDrawings = true)
    {
        drawings = std::make_unique<FolderDrawingAlbum>(drawingsDir.Path(), painter, shelf, log, events, settleDrawings);
        if (welcomed) prefs->SetInt("WelcomeParents", 1);
        RegisterAllBehaviours(registry);
        content = std::make_unique<ContentLibrary>(TT_CONTENT_DIR, registry, clips);
        content->CheckAll();
        linkBook = std::make_unique<LinkBook>(content->links(), links, log);
        engine = std::make_unique<Engine>(
            Services{*prefs, clock, random, log, links, *linkBook, analytics, review, mixer, events, Display{}, *progress,
                     keepDrawings ? static_cast<DrawingAlbum&>(*drawings) : noDrawings}, *content);
        engine->SetTextLayouter(&layouter);
        engine->SetFirstSceneStarted([this] { CountLaunch(*prefs); });
        engine->Start(firstScene);
        capture = std::make_unique<OffscreenCapture>(content->root() / "pictures", kBenchFont, &shelf);
    }
    void Draw()
    {
        std::string error;
        if (!capture->Draw(*engine, &error)) throw std::runtime_error(error);
    }
};

}  // namespace tt
