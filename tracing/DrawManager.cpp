// Painting with a trail.
#include "tracing/DrawManager.h"

#include "app/AudioManager.h"
#include "app/DrawingSnapshot.h"

#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Clock.h"
#include "platform/services/DrawingAlbum.h"

namespace tt {

namespace {

// The invitation comes with the demonstration finger's stroke, which starts half a second in.
constexpr double kPromptAfter = 0.5;

}  // namespace

const ClassInfo& DrawManager::Table()
{
    static const ClassTable<DrawManager> table = ClassTable<DrawManager>("DrawManager")
                                                     .Authored("lineTemplate", &DrawManager::lineTemplate)
                                                     .Authored("sheet", &DrawManager::sheet)
                                                     .Field("theTrail", &DrawManager::theTrail)
                                                     .Field("planeObj", &DrawManager::planeObj)
                                                     .Field("lineCount", &DrawManager::lineCount)
                                                     .Field("lineToKill", &DrawManager::lineToKill)
                                                     .Field("lineKill", &DrawManager::lineKill)
                                                     .Field("faultyLineStart", &DrawManager::faultyLineStart)
                                                     .Field("prompt", &DrawManager::prompt)
                                                     .Action("PaintingPrompt", &DrawManager::PaintingPrompt)
                                                     .Action("Undo", &DrawManager::Undo)
                                                     .Action("KeepDrawing", &DrawManager::KeepDrawing);
    return table;
}

void DrawManager::OnStart()
{
    lineCount = 0;
    gameObject().clipTo = sheet;
    // The painting plane goes through the manager and faces the camera.
    const Vec3 forward = Camera{}.Forward();
    planeObj = PlaneThrough({-forward.x, -forward.y, -forward.z}, gameObject().WorldPosition());
    Invoke("PaintingPrompt", kPromptAfter);
}

void DrawManager::PaintingPrompt()
{
    prompt = "PaintingPrompt";
    AudioManager::SayWhenQuiet(prompt);
}

void DrawManager::OnFrame()
{
    // The category's name from the menu, or any other line, is heard out first.
    AudioManager::SayWhenQuiet(prompt);
    const Pointer& pointer = engine().pointer();
    const bool touching = pointer.touchCount > 0;
    // A stroke is finished once its finger is lifted: it settles, and costs no frame from then on.
    if (pointer.wentUp && theTrail) engine().Settle(*theTrail);
    if ((touching && pointer.firstTouchPhase == TouchPhase::Began) || pointer.wentDown) {
        // A press on the undo or home button is no stroke: it would add an empty copy, and undo
        // would then take that one away instead of the child's last stroke.
        faultyLineStart = !engine().HitTest(pointer.position).empty();
        if (!faultyLineStart) BeginTrail();
    } else if ((touching && pointer.firstTouchPhase == TouchPhase::Moved) || pointer.isDown) {
        if (!faultyLineStart) FollowFinger();
    }
}

void DrawManager::BeginTrail()
{
    if (!lineTemplate) return;
    if (GameObject* last = theTrail) engine().Settle(*last);
    ++lineCount;
    // Copies live under the manager, at its own position, so strokes are drawn where it stands
    // among the screen's objects: over the paper, under the buttons.
    GameObject& copy = engine().Instantiate(*lineTemplate, &gameObject());
    copy.localPosition = {};
    copy.rotation = 0;
    copy.SetName(LineName(lineCount));
    // Hidden until it reaches the finger, so the stroke starts under the finger and not with a
    // streak from the middle of the paper.
    copy.SetActive(false);
    theTrail = &copy;
}

void DrawManager::FollowFinger()
{
    GameObject* trail = theTrail;
    if (!trail) return;
    const Camera camera;
    const std::optional<Vec3> hit = Camera::Intersect(camera.ScreenPointToRay(engine().pointer().position), planeObj);
    if (!hit) return;
    const Vec3 base = gameObject().WorldPosition();
    const Vec3 scale = gameObject().scale;
    trail->localPosition = {(hit->x - base.x) / scale.x, (hit->y - base.y) / scale.y, (hit->z - base.z) / scale.z};
    trail->SetActive(true);
}

// Copies are named "Line" and their number; undo removes the newest remaining one and counts
// down, so the next stroke takes the removed one's name.
void DrawManager::Undo()
{
    if (lineCount < 1) return;
    lineToKill = LineName(lineCount);
    GameObject* found = gameObject().FindInTree(lineToKill);
    lineKill = found && !found->pendingDestroy ? found : nullptr;
    if (GameObject* line = lineKill) engine().Destroy(*line);
    --lineCount;
}

void DrawManager::OnQuit()
{
    // The way home names the paper; the sheet is a part of it, so the paper is the nearest
    // picture the sheet lies on.
    GameObject* paper = static_cast<GameObject*>(sheet);
    while (paper && !paper->hasPicture()) paper = paper->parent();
    KeepDrawing(paper);
}

void DrawManager::KeepDrawing(GameObject* paper)
{
    // Only a copy is taken here; the picture is made away from the frame.
    if (lineCount < 1 || !paper) return;
    Drawing drawing = DrawingSnapshot(*paper, gameObject());
    if (drawing.strokes.empty()) return;
    drawing.utcTicks = engine().services().clock.UtcNowTicks();
    engine().services().drawings.Keep(std::move(drawing));
}

std::string DrawManager::LineName(int count) { return "Line" + std::to_string(count); }

}  // namespace tt
