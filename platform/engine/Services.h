// The outside world as the engine and the controllers see it; every part is replaceable in tests.
#pragma once

#include "platform/services/Display.h"

namespace tt {

class AnalyticsService;
class Clock;
class DrawingAlbum;
class EventSink;
class LinkBook;
class LinkOpener;
class Log;
class Mixer;
class PreferenceStore;
class ProgressStore;
class Random;
class ReviewService;

struct Services {
    PreferenceStore& prefs;
    Clock& clock;
    Random& random;
    Log& log;
    LinkOpener& links;
    // The links of the content's settings: the only ones controllers open.
    LinkBook& linkBook;
    AnalyticsService& analytics;
    // The store's in-app review service.
    ReviewService& review;
    Mixer& mixer;
    EventSink& events;
    Display display;
    // What the child has heard, found and traced, for the grown-ups' panel.
    ProgressStore& progress;
    // The child's drawings, kept as pictures for the grown-ups' panel.
    DrawingAlbum& drawings;
};

}  // namespace tt
