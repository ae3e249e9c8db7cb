// The tracing screen.
#include "tracing/TracingUIMngr.h"

#include "app/AudioManager.h"
#include "app/HomeButton.h"
#include "app/DrawingSnapshot.h"
#include "app/UIManager_v2.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Clock.h"
#include "platform/services/DrawingAlbum.h"
#include "platform/services/ProgressStore.h"
#include "platform/engine/Polyline.h"
#include "platform/engine/Trail.h"
#include "tracing/ChoiceMark.h"
#include "tracing/LineDrawer.h"

#include <algorithm>
#include <functional>

namespace tt {

namespace {

// Input stays blocked this long after a template change.
constexpr double kLetterChangeBlock = 1;
// The new template's name is spoken this long after the change.
constexpr double kReadAfterChange = 0.5;
// The first template's name, spoken while the intro's cover is still up.
constexpr double kFirstRead = 3;

// The trail's colours: in this build the screen's trail is drawn by the object's polyline.
// The screen's trail: a trail component, or a line where the layout gives one.
void ColourTrail(GameObject& trail, Color start, Color end)
{
    if (Trail* ribbon = trail.trail()) ribbon->SetColors(start, end);
    if (Polyline* line = trail.polyline()) line->SetColors(start, end);
}

// The screen's first line drawer, in drawing order, whatever its object is called.
LineDrawer* FirstDrawer(const Engine& engine)
{
    const std::function<LineDrawer*(const GameObject&)> search = [&](const GameObject& object) -> LineDrawer* {
        if (object.pendingDestroy) return nullptr;
        if (auto* drawer = object.Find<LineDrawer>()) return drawer;
        for (const auto& child : object.children()) {
            if (LineDrawer* found = search(*child)) return found;
        }
        return nullptr;
    };
    for (const GameObject* root : engine.Roots()) {
        if (LineDrawer* found = search(*root)) return found;
    }
    return nullptr;
}

}  // namespace

const ClassInfo& TracingUIMngr::Table()
{
    static const ClassTable<TracingUIMngr> table = ClassTable<TracingUIMngr>("TracingUIMngr")
                                                       .Field("lineColor", &TracingUIMngr::lineColor)
                                                       .Authored("lineRenderer", &TracingUIMngr::lineRenderer)
                                                       .Field("rfloat", &TracingUIMngr::rfloat)
                                                       .Field("gfloat", &TracingUIMngr::gfloat)
                                                       .Field("bfloat", &TracingUIMngr::bfloat)
                                                       .Field("afloat", &TracingUIMngr::afloat)
                                                       .Authored("tracingTemplate", &TracingUIMngr::tracingTemplate)
                                                       .Authored("letters", &TracingUIMngr::letters)
                                                       .Field("letterorder", &TracingUIMngr::letterorder)
                                                       .Field("Letters", &TracingUIMngr::Letters)
                                                       .Field("selectedLetter", &TracingUIMngr::selectedLetter)
                                                       .Field("pronouncedLetter", &TracingUIMngr::pronouncedLetter)
                                                       .Field("sceneName", &TracingUIMngr::sceneName)
                                                       .Authored("initiationCover", &TracingUIMngr::initiationCover)
                                                       .Authored("chips", &TracingUIMngr::chips)
                                                       .Authored("chipMark", &TracingUIMngr::chipMark)
                                                       .Family("switch", 1, kTemplates, &TracingUIMngr::switchTo)
                                                       .Action("SelectNextLetter", &TracingUIMngr::SelectNextLetter)
                                                       .Action("SelectPreviousLetter", &TracingUIMngr::SelectPreviousLetter)
                                                       .Action("ReadLetter", &TracingUIMngr::ReadLetter)
                                                       .Action("WaitForLetterChange", &TracingUIMngr::WaitForLetterChange)
                                                       .Action("CompleteInitiation", &TracingUIMngr::CompleteInitiation)
                                                       .Action("LetterSelectAnimation", &TracingUIMngr::LetterSelectAnimation)
                                                       .Action("ClickSFX", &TracingUIMngr::ClickSFX)
                                                       .Action("GoHome", &TracingUIMngr::GoHome)
                                                       .Action("Black", &TracingUIMngr::Black)
                                                       .Action("KeepDrawing", &TracingUIMngr::KeepDrawing);
    return table;
}

void TracingUIMngr::OnCreate()
{
    Letters.clear();
    for (int n = 1; n <= kTemplates; ++n) Letters.push_back(std::to_string(n));
}

void TracingUIMngr::OnStart()
{
    sceneName = engine().sceneName();
    // The cover keeps every button out of reach; a tap on it leaves a soft ring so the child sees
    // it was felt.
    if (initiationCover) initiationCover->ringsTaps = true;
    // The same intros as the other activity screens have.
    if (const UIManager_v2::Intro* intro = UIManager_v2::IntroFor(sceneName)) {
        AudioManager::Say(intro->sound);
        Invoke("CompleteInitiation", intro->coverTime);
    }
    afloat = 1;
    letterorder = 0;
    ShowTemplate();
    selectedLetter = Letters.front();
    Invoke("ReadLetter", kFirstRead);
}

void TracingUIMngr::switchTo(int number)
{
    // The template already shown: no cover, no clearing, no word.
    if (letterorder == number - 1) return;
    letterorder = number - 1;
    UpdateTemplate();
}

void TracingUIMngr::SelectNextLetter()
{
    letterorder = letterorder == kTemplates - 1 ? 0 : letterorder + 1;
    UpdateTemplate();
}

void TracingUIMngr::SelectPreviousLetter()
{
    letterorder = letterorder == 0 ? kTemplates - 1 : letterorder - 1;
    UpdateTemplate();
}

void TracingUIMngr::ReadLetter()
{
    // The template shown now, whichever change scheduled this.
    pronouncedLetter = Letters[static_cast<std::size_t>(letterorder)];
    AudioManager::Say(pronouncedLetter);
}

void TracingUIMngr::WaitForLetterChange()
{
    if (initiationCover) initiationCover->SetActive(true);
    Invoke("CompleteInitiation", kLetterChangeBlock);
}

void TracingUIMngr::CompleteInitiation()
{
    // Not counted: any lift that comes due drops the cover.
    if (initiationCover) initiationCover->SetActive(false);
}

void TracingUIMngr::LetterSelectAnimation(GameObject* object)
{
    if (object) object->PlayClip("LetterSelectAnimation 2");
}

void TracingUIMngr::ClickSFX() { AudioManager::Say("Click"); }

bool TracingUIMngr::OnBack() { return HomeButton::Press(engine()); }

void TracingUIMngr::OnQuit()
{
    CountTraced();
    KeepDrawing();
}

void TracingUIMngr::GoHome()
{
    CountTraced();
    KeepDrawing();
    engine().LoadScene("MainMenu");
}

void TracingUIMngr::Black()
{
    rfloat = 0;
    gfloat = 0;
    bfloat = 255;
    lineColor = {rfloat, gfloat, bfloat, afloat};
    // A component above 1 shows at full intensity: the trail turns opaque blue.
    if (lineRenderer) ColourTrail(*lineRenderer, lineColor, Color{0, 0, 255, afloat});
}

void TracingUIMngr::UpdateTemplate()
{
    CountTraced();
    KeepDrawing();
    WaitForLetterChange();
    if (LineDrawer* drawer = FirstDrawer(engine())) drawer->Reset();
    ShowTemplate();
    selectedLetter = Letters[static_cast<std::size_t>(letterorder)];
    Invoke("ReadLetter", kReadAfterChange);
}

void TracingUIMngr::ShowTemplate()
{
    // A layout with too few pictures keeps the picture it has rather than reading past the list.
    if (tracingTemplate && letterorder < static_cast<int>(letters.size())) {
        tracingTemplate->SetPicture(letters[static_cast<std::size_t>(letterorder)].name);
    }
    // The chip of the template shown is marked, however the template was reached.
    ChoiceMark* mark = chipMark ? chipMark->Find<ChoiceMark>() : nullptr;
    if (mark && letterorder < static_cast<int>(chips.size())) mark->Mark(chips[static_cast<std::size_t>(letterorder)]);
}

void TracingUIMngr::CountTraced()
{
    // Leaving a template with at least one line on it counts as having traced its number.
    // The template still shown is the one named last; the order may already point at the next.
    const LineDrawer* drawer = FirstDrawer(engine());
    if (!drawer || drawer->lineCount == 0) return;
    const auto shown = std::find(Letters.begin(), Letters.end(), selectedLetter);
    if (shown != Letters.end()) engine().services().progress.Traced(static_cast<int>(shown - Letters.begin()) + 1);
}

void TracingUIMngr::KeepDrawing()
{
    // The same rule as the count: a template left with lines on it is kept, template under them.
    // Only a copy is taken here; the picture is made away from the frame.
    const LineDrawer* drawer = FirstDrawer(engine());
    GameObject* paper = tracingTemplate;
    if (!drawer || drawer->lineCount == 0 || !paper) return;
    Drawing drawing = DrawingSnapshot(*paper, drawer->gameObject());
    if (drawing.strokes.empty()) return;
    drawing.utcTicks = engine().services().clock.UtcNowTicks();
    engine().services().drawings.Keep(std::move(drawing));
}

}  // namespace tt
