// Spoken encouragement on the tracing screen.
#include "tracing/TracingPraise.h"

#include "app/AudioManager.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"
#include "tracing/LineDrawer.h"
#include "tracing/TracedShare.h"
#include "tracing/TracingUIMngr.h"

namespace tt {

namespace {

constexpr const char* kPraise = "TracingDone";
constexpr const char* kAgain = "TraceAgain";

const LineDrawer* DrawerOf(const GameObject* object) { return object ? object->Find<LineDrawer>() : nullptr; }

}  // namespace

const ClassInfo& TracingPraise::Table()
{
    static const ClassTable<TracingPraise> table = ClassTable<TracingPraise>("TracingPraise")
                                                       .Authored("ink", &TracingPraise::ink)
                                                       .Authored("reach", &TracingPraise::reach)
                                                       .Field("drawer", &TracingPraise::drawer)
                                                       .Field("shownTemplate", &TracingPraise::shownTemplate)
                                                       .Field("traced", &TracingPraise::traced)
                                                       .Field("praised", &TracingPraise::praised)
                                                       .Field("waiting", &TracingPraise::waiting)
                                                       .Action("TraceAgain", &TracingPraise::TraceAgain);
    return table;
}

void TracingPraise::OnStart()
{
    // The screen's one line drawer, by the name its lines look it up by.
    drawer = engine().Find("LineDrawer");
}

void TracingPraise::OnFrame()
{
    const TracingUIMngr* tracing = gameObject().Find<TracingUIMngr>();
    const LineDrawer* lines = DrawerOf(drawer);
    if (!tracing || !lines) return;
    if (tracing->letterorder != shownTemplate) {
        // The change speaks the new number on its own time: nothing said for the old drawing
        // may come in between.
        shownTemplate = tracing->letterorder;
        praised = false;
        waiting.clear();
    }
    if (lines->lineCount == 0) {
        // A wiped drawing is traced afresh; its praise, if still waiting, has nothing to praise.
        praised = false;
        if (waiting == kPraise) waiting.clear();
    }
    // Measured when a line ends, not while it grows.
    if (!praised && lines->lineCount > 0 && engine().pointer().wentUp) {
        traced = Traced();
        if (traced >= kTracedEnough) {
            praised = true;
            waiting = kPraise;
        }
    }
    AudioManager::SayWhenQuiet(waiting);
}

void TracingPraise::TraceAgain()
{
    const LineDrawer* lines = DrawerOf(drawer);
    if (lines && lines->lineCount > 0) waiting = kAgain;
}

float TracingPraise::Traced() const
{
    const TracingUIMngr* tracing = gameObject().Find<TracingUIMngr>();
    const GameObject* picture = tracing ? tracing->tracingTemplate.get() : nullptr;
    const GameObject* lineParent = drawer;
    const auto shown = static_cast<std::size_t>(tracing ? tracing->letterorder : -1);
    if (!picture || !lineParent || shown >= ink.size()) return 0;

    // Both in design pixels: the ink from the picture's top-left corner, the lines from the world.
    const Vec3 centre = picture->WorldPosition();
    const Vec2 corner{centre.x - picture->size.x * picture->scale.x / 2, centre.y - picture->size.y * picture->scale.y / 2};
    std::vector<Vec2> numeral;
    numeral.reserve(ink[shown].size());
    for (const Vec2& p : ink[shown]) numeral.push_back({corner.x + p.x * picture->scale.x, corner.y + p.y * picture->scale.y});

    const Camera camera;
    std::vector<std::vector<Vec2>> drawn;
    for (const auto& child : lineParent->children()) {
        const Polyline* line = child->polyline();
        if (!line || !child->activeSelf() || child->pendingDestroy || line->positionCount() == 0) continue;
        std::vector<Vec2>& points = drawn.emplace_back();
        points.reserve(line->points().size());
        for (const Vec3& p : line->points()) points.push_back(camera.WorldToScreen(p));
    }
    return TracedShare(numeral, drawn, reach);
}

}  // namespace tt
