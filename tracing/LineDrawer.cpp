// Finger drawing.
#include "tracing/LineDrawer.h"

#include "platform/engine/Camera.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Polyline.h"

#include <cmath>
#include <utility>

namespace tt {

namespace {

// A point is added only once the finger is further than this from the last point, in world units.
constexpr float kMinStep = 0.1f;

std::string LineName(int count) { return "Line" + std::to_string(count); }
std::string BinnedName(int count) { return "BinnedLine" + std::to_string(count); }

}  // namespace

const ClassInfo& LineDrawer::Table()
{
    static const ClassTable<LineDrawer> table = ClassTable<LineDrawer>("LineDrawer")
                                                    .Authored("lineTemplate", &LineDrawer::lineTemplate)
                                                    .Authored("sheet", &LineDrawer::sheet)
                                                    .Field("currentLine", &LineDrawer::currentLine)
                                                    .Field("lineRenderer", &LineDrawer::lineRenderer)
                                                    .Field("fingerPositions", &LineDrawer::fingerPositions)
                                                    .Field("lineCount", &LineDrawer::lineCount)
                                                    .Field("lineToKill", &LineDrawer::lineToKill)
                                                    .Field("lineKill", &LineDrawer::lineKill)
                                                    .Field("lineColor", &LineDrawer::lineColor)
                                                    .Field("faultyLineStart", &LineDrawer::faultyLineStart)
                                                    .Field("binnedLines", &LineDrawer::binnedLines)
                                                    .Action("Undo", &LineDrawer::Undo)
                                                    .Action("Reset", &LineDrawer::Reset)
                                                    .Action("Bin", &LineDrawer::Bin)
                                                    .Action("Black", &LineDrawer::Black)
                                                    .Action("Red", &LineDrawer::Red)
                                                    .Action("Blue", &LineDrawer::Blue)
                                                    .Action("Green", &LineDrawer::Green)
                                                    .Action("Yellow", &LineDrawer::Yellow)
                                                    .Action("Magenta", &LineDrawer::Magenta);
    return table;
}

void LineDrawer::OnStart()
{
    lineCount = 0;
    // The lines are children of this object: they keep to the sheet.
    gameObject().clipTo = sheet;
    lineColor = kYellow;
}

void LineDrawer::OnFrame()
{
    // A line is finished once its finger is lifted: it settles, and costs no frame from then on.
    if (engine().pointer().wentUp && currentLine) engine().Settle(*currentLine);
    // Over a button (or anything else that is not click-through) nothing is drawn for the rest of
    // the press, even once the finger has left it again.
    if (IsMouseOverUIWithIgnores()) {
        faultyLineStart = true;
        return;
    }
    const Pointer& pointer = engine().pointer();
    if (pointer.wentDown) {
        faultyLineStart = false;
        ++lineCount;
        CreateLine();
    }
    if (pointer.isDown && !faultyLineStart && !fingerPositions.empty()) {
        const Vec2 point = PointerWorld();
        const Vec2 last = fingerPositions.back();
        if (std::hypot(point.x - last.x, point.y - last.y) > kMinStep) UpdateLine(point);
    }
}

void LineDrawer::Undo()
{
    // With no line left, the one thing to undo is the bin.
    if (lineCount < 1) {
        BringBackBinned();
        return;
    }
    // A line that is not there is skipped, and still counts as removed.
    lineKill = engine().Find(lineToKill);
    if (lineKill) engine().Destroy(*lineKill);
    --lineCount;
    lineToKill = LineName(lineCount);
}

void LineDrawer::Reset()
{
    while (lineCount >= 1) Undo();
    // A new template: what the bin took belongs to the old one.
    DropBinned();
}

void LineDrawer::Bin()
{
    if (lineCount < 1) return;
    // Only the latest clearing can be undone; the one before it is gone for good.
    DropBinned();
    for (int n = 1; n <= lineCount; ++n) {
        GameObject* line = engine().Find(LineName(n));
        if (!line) continue;
        line->SetName(BinnedName(n));
        line->SetActive(false);
    }
    binnedLines = lineCount;
    lineCount = 0;
    lineToKill = LineName(lineCount);
    fingerPositions.clear();
}

void LineDrawer::BringBackBinned()
{
    if (binnedLines < 1) return;
    for (int n = 1; n <= binnedLines; ++n) {
        GameObject* line = engine().Find(BinnedName(n));
        if (!line) continue;
        line->SetName(LineName(n));
        line->SetActive(true);
    }
    lineCount = std::exchange(binnedLines, 0);
    lineToKill = LineName(lineCount);
}

void LineDrawer::DropBinned()
{
    for (int n = 1; n <= binnedLines; ++n) {
        if (GameObject* line = engine().Find(BinnedName(n))) engine().Destroy(*line);
    }
    binnedLines = 0;
}

// The colour actions only change what the next line will take: LineController copies lineColor
// once, when its line starts, so finished lines keep theirs.
void LineDrawer::Black() { lineColor = kBlack; }
void LineDrawer::Red() { lineColor = kRed; }
void LineDrawer::Blue() { lineColor = kBlue; }
void LineDrawer::Green() { lineColor = kGreen; }
void LineDrawer::Yellow() { lineColor = kYellow; }
void LineDrawer::Magenta() { lineColor = kMagenta; }

// One hit without MouseUIClickThrough is enough to block drawing, even if click-through objects
// lie at the same place. No hits at all means the open area.
bool LineDrawer::IsMouseOverUIWithIgnores() const
{
    for (const GameObject* hit : engine().HitTest(engine().pointer().position)) {
        if (!hit->FindBehaviour("MouseUIClickThrough")) return true;
    }
    return false;
}

void LineDrawer::CreateLine()
{
    if (GameObject* last = currentLine) engine().Settle(*last);
    fingerPositions.clear();
    lineToKill = LineName(lineCount);
    if (!lineTemplate) return;
    // Lines go under the drawer's own object, so they lie over the template and under the buttons.
    GameObject& line = engine().Instantiate(*lineTemplate, &gameObject());
    line.SetLocalPosition({0, 0, 0});
    line.rotation = 0;
    currentLine = line;
    lineRenderer = line;
    fingerPositions.push_back(PointerWorld());
    fingerPositions.push_back(PointerWorld());
    if (Polyline* polyline = CurrentPolyline()) {
        polyline->SetPosition(0, {fingerPositions[0].x, fingerPositions[0].y, 0});
        polyline->SetPosition(1, {fingerPositions[1].x, fingerPositions[1].y, 0});
    }
}

void LineDrawer::UpdateLine(Vec2 point)
{
    fingerPositions.push_back(point);
    // An undone line takes no more points.
    Polyline* polyline = CurrentPolyline();
    if (!polyline) return;
    // The count grows first, so that the new last index exists: from 2 points to 3, then index 2
    // is written.
    polyline->SetPositionCount(polyline->positionCount() + 1);
    polyline->SetPosition(polyline->positionCount() - 1, {point.x, point.y, 0});
}

Vec2 LineDrawer::PointerWorld() const
{
    const Vec3 world = Camera().ScreenToWorld(engine().pointer().position, 0);
    return {world.x, world.y};
}

// Null before the first line, after the current line is gone, or when the object has no polyline,
// so callers check it each time.
Polyline* LineDrawer::CurrentPolyline() const
{
    GameObject* line = lineRenderer;
    return line ? line->polyline() : nullptr;
}

}  // namespace tt
