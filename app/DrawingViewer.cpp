// The large drawing.
#include "app/DrawingViewer.h"

#include "app/DrawingsPage.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/CivilTime.h"
#include "platform/services/Clock.h"
#include "platform/services/DrawingAlbum.h"

#include <algorithm>
#include <cstdio>

namespace tt {

namespace {

// Shows one stored drawing large in a panel and lets the player delete it or save a copy under a
// readable name. Opening requests a large picture from the album, and the frame step keeps asking
// until it is ready and then fits it. Deleting and copying also start in the album and are polled
// for their outcome each frame. An empty drawing means nothing is open, and a non-empty errand
// blocks a second request until the first ends.
constexpr const char* kPlainName = "Tumbletally drawing";

void Show(GameObject* object, bool shown)
{
    if (object) object->SetActive(shown);
}

bool Digits(const std::string& text, std::size_t from, std::size_t count)
{
    if (text.size() < from + count) return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Digits must have accepted the same range first, since std::stoi throws on text that doesn't
// start with a number.
int Number(const std::string& text, std::size_t from, std::size_t count) { return std::stoi(text.substr(from, count)); }

}  // namespace

// Turns the UTC stamp in the picture's name into local time, so at zero offset
// tumbletally-20240101-120000-001 gives "Tumbletally drawing 2024-01-01 12.00.00". The trailing
// number is dropped, so two drawings from the same second get the same name. Any stamp that
// doesn't parse gives the plain name.
std::string PlainDrawingName(const std::string& picture, const Clock& clock)
{
    // .../tumbletally-YYYYMMDD-HHMMSS-NNN
    const std::size_t at = picture.rfind("tumbletally-");
    // The last match is used, so a folder with the same prefix earlier in the path isn't mistaken
    // for the stamp.
    if (at == std::string::npos) return kPlainName;
    const std::size_t p = at + 12;
    // Eight digits, a dash and six digits make 15 characters; the length is tested before the dash
    // is indexed.
    if (!Digits(picture, p, 8) || picture.size() < p + 15 || picture[p + 8] != '-' || !Digits(picture, p + 9, 6)) return kPlainName;
    const CivilTime utc{Number(picture, p, 4), Number(picture, p + 4, 2), Number(picture, p + 6, 2),
                        Number(picture, p + 9, 2), Number(picture, p + 11, 2), Number(picture, p + 13, 2)};
    // Digits alone would still let through a month 13.
    if (!IsValidCivilTime(utc)) return kPlainName;
    const std::int64_t utcTicks = TicksFromCivil(utc);
    const CivilTime t = CivilFromTicks(utcTicks + clock.OffsetAtUtc(utcTicks));
    char name[64];
    std::snprintf(name, sizeof name, "%s %04d-%02d-%02d %02d.%02d.%02d", kPlainName, t.year, t.month, t.day, t.hour, t.minute, t.second);
    return name;
}

const ClassInfo& DrawingViewer::Table()
{
    static const ClassTable<DrawingViewer> table = ClassTable<DrawingViewer>("DrawingViewer")
                                                       .Authored("panel", &DrawingViewer::panel)
                                                       .Authored("picture", &DrawingViewer::picture)
                                                       .Authored("pictureWidth", &DrawingViewer::pictureWidth)
                                                       .Authored("pictureHeight", &DrawingViewer::pictureHeight)
                                                       .Authored("statusLabel", &DrawingViewer::statusLabel)
                                                       .Authored("deleteQuestion", &DrawingViewer::deleteQuestion)
                                                       .Field("drawing", &DrawingViewer::drawing)
                                                       .Field("large", &DrawingViewer::large)
                                                       .Field("errand", &DrawingViewer::errand)
                                                       .Action("Open", &DrawingViewer::Open)
                                                       .Action("Close", &DrawingViewer::Close)
                                                       .Action("AskDelete", &DrawingViewer::AskDelete)
                                                       .Action("Delete", &DrawingViewer::Delete)
                                                       .Action("KeepDrawing", &DrawingViewer::KeepDrawing)
                                                       .Action("SaveCopy", &DrawingViewer::SaveCopy);
    return table;
}

void DrawingViewer::Open(const std::string& drawingPicture)
{
    if (drawingPicture.empty()) return;
    drawing = drawingPicture;
    errand.clear();
    // The large picture is made away from the frame; the small one stands in for it meanwhile.
    large = engine().services().drawings.Large(drawing, static_cast<int>(pictureWidth), static_cast<int>(pictureHeight));
    // Hiding the picture is what lets FitLarge work, as it returns early once the picture is
    // active.
    Show(picture, false);
    Show(deleteQuestion, false);
    Say("");
    Show(panel, true);
    FitLarge();
}

// Clearing drawing also stops OnFrame from polling.
void DrawingViewer::Close()
{
    Show(deleteQuestion, false);
    Show(panel, false);
    drawing.clear();
    large.clear();
}

void DrawingViewer::AskDelete() { Show(deleteQuestion, true); }

void DrawingViewer::KeepDrawing() { Show(deleteQuestion, false); }

void DrawingViewer::Delete()
{
    Show(deleteQuestion, false);
    if (drawing.empty() || !errand.empty()) return;
    errand = "delete";
    Say("Deleting...");
    engine().services().drawings.Remove(drawing);
    // Polling at once handles an errand that has already finished without waiting for the next
    // frame.
    OnFrame();
}

void DrawingViewer::SaveCopy()
{
    if (drawing.empty() || !errand.empty()) return;
    errand = "copy";
    Say("Saving a copy...");
    engine().services().drawings.CopyOut(drawing, PlainDrawingName(drawing, engine().services().clock));
    OnFrame();
}

void DrawingViewer::OnFrame()
{
    if (drawing.empty()) return;
    FitLarge();
    if (errand.empty()) return;
    const DrawingErrand done = engine().services().drawings.Errand(drawing);
    // None is treated like Coming: the errand stays set and later frames ask again.
    if (done.state == DrawingErrand::State::Coming || done.state == DrawingErrand::State::None) return;
    const std::string asked = errand;
    // Cleared before the outcome is handled, so after a failure the player can try again; the copy
    // in asked still picks the message.
    errand.clear();
    if (done.state == DrawingErrand::State::Failed) {
        Say(asked == "delete" ? "Could not delete it: " + done.said : "Could not save a copy: " + done.said);
        return;
    }
    if (asked == "copy") {
        Say("Saved a copy as \"" + done.said + "\"");
        return;
    }
    // Deleted: back to the page, which lists what is left.
    Close();
    if (DrawingsPage* page = gameObject().Find<DrawingsPage>()) page->ShowDrawings();
}

void DrawingViewer::FitLarge()
{
    GameObject* shown = picture;
    if (!shown || shown->activeSelf() || large.empty()) return;
    const DrawingThumbnail made = engine().services().drawings.Thumbnail(large);
    if (made.state != DrawingThumbnail::State::Ready || made.width <= 0 || made.height <= 0) return;
    // The smaller ratio keeps the proportions inside the box: 800 by 600 in a 400 by 400 box gives
    // 0.5, so 400 by 300. Small pictures are enlarged the same way.
    const float fit = std::min(pictureWidth / float(made.width), pictureHeight / float(made.height));
    shown->size = {float(made.width) * fit, float(made.height) * fit};
    shown->SetPicture(large);
    shown->SetActive(true);
}

void DrawingViewer::Say(const std::string& text)
{
    if (GameObject* label = statusLabel) label->SetText(text);
}

}  // namespace tt
