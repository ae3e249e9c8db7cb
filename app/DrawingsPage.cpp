// The grown-ups' drawings page.
#include "app/DrawingsPage.h"

#include "app/DrawingViewer.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/DrawingAlbum.h"

#include <algorithm>

namespace tt {

namespace {

// Fills a fixed grid with the newest kept drawings and hands a chosen one to the viewer.
// ShowDrawings takes the names, hides the old pictures and swaps the card for the page; OnFrame
// then places each thumbnail the album reports ready and asks for another frame while some are
// still coming. The lists shown, tiles and pictures run in parallel, so one index means the same
// place in all three. At a waiting of 0, OnFrame returns at once.
void Show(GameObject* object, bool shown)
{
    if (object) object->SetActive(shown);
}

GameObject* At(const std::vector<ObjectRef>& list, std::size_t index)
{
    // Past the end gives null, so a screen file that lists fewer pictures than tiles leaves those
    // places bare.
    return index < list.size() ? static_cast<GameObject*>(list[index]) : nullptr;
}

// A folder longer than this keeps its start and its end, with an ellipsis between.
constexpr std::size_t kLongestFolder = 72;

// The first `count` bytes of UTF-8 text, or fewer, so as not to cut a character in two.
std::size_t WholeCharacters(const std::string& text, std::size_t count, bool fromEnd)
{
    if (count >= text.size()) return text.size();
    // In UTF-8 each byte of a character after its first has 10 as its top two bits.
    const auto continuation = [&](std::size_t at) { return (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80; };
    // Steps back to the first byte of the character that would be cut. Two "é" are four bytes: a
    // count of 3 lands inside the second, so 2 is returned.
    if (!fromEnd) {
        while (count > 0 && continuation(count)) --count;
        return count;
    }
    // From the end the cut moves forward instead, so this piece too can only shrink. The result is
    // a length, not a position.
    std::size_t start = text.size() - count;
    while (start < text.size() && continuation(start)) ++start;
    return text.size() - start;
}

}  // namespace

std::string DrawingPlaceText(const DrawingPlace& place)
{
    if (!place.problem.empty() || place.folder.empty())
        return "Drawings cannot be kept: " + (place.problem.empty() ? std::string("no folder for them") : place.problem);
    std::string folder = place.folder;
    if (folder.size() > kLongestFolder) {
        // At most 24 bytes of the start and 48 of the end, with the ellipsis between them. Lengths
        // are bytes, so accented letters count more than once.
        const std::size_t head = WholeCharacters(folder, kLongestFolder / 3, false);
        const std::size_t tail = WholeCharacters(folder, kLongestFolder - kLongestFolder / 3, true);
        folder = folder.substr(0, head) + "\u2026" + folder.substr(folder.size() - tail);
    }
    return "Drawings are kept in " + folder;
}

const ClassInfo& DrawingsPage::Table()
{
    // Built once, at the first call. The quoted names are what screen files and button actions
    // refer to, so a change here must be made there too.
    static const ClassTable<DrawingsPage> table = ClassTable<DrawingsPage>("DrawingsPage")
                                                      .Authored("card", &DrawingsPage::card)
                                                      .Authored("page", &DrawingsPage::page)
                                                      .Authored("emptyLabel", &DrawingsPage::emptyLabel)
                                                      .Authored("placeLabel", &DrawingsPage::placeLabel)
                                                      .Authored("tiles", &DrawingsPage::tiles)
                                                      .Authored("pictures", &DrawingsPage::pictures)
                                                      .Authored("pictureWidth", &DrawingsPage::pictureWidth)
                                                      .Authored("pictureHeight", &DrawingsPage::pictureHeight)
                                                      .Field("shown", &DrawingsPage::shown)
                                                      .Field("waiting", &DrawingsPage::waiting)
                                                      .Action("ShowDrawings", &DrawingsPage::ShowDrawings)
                                                      .Action("HideDrawings", &DrawingsPage::HideDrawings)
                                                      .Action("Open", &DrawingsPage::Open);
    return table;
}

void DrawingsPage::OnFrame()
{
    if (waiting == 0) return;
    const DrawingAlbum& album = engine().services().drawings;
    // Counted afresh on each pass, so a drawing that cannot be read drops out and does not keep
    // frames coming.
    waiting = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        GameObject* picture = At(pictures, i);
        if (!picture || picture->activeSelf()) continue;
        const DrawingThumbnail small = album.Thumbnail(shown[i]);
        if (small.state == DrawingThumbnail::State::Coming) {
            ++waiting;
            continue;
        }
        // A drawing that cannot be read leaves its place empty.
        if (small.state != DrawingThumbnail::State::Ready || small.width <= 0 || small.height <= 0) continue;
        // The smaller ratio keeps the whole drawing inside the box: 100 x 100 in 320 x 180 gives
        // min(3.2, 1.8) = 1.8, so 180 x 180.
        const float fit = std::min(pictureWidth / float(small.width), pictureHeight / float(small.height));
        picture->size = {float(small.width) * fit, float(small.height) * fit};
        picture->SetPicture(shown[i]);
        picture->SetActive(true);
    }
    // The small pictures still being made are looked for again in the next frame, touched or not.
    if (waiting > 0) engine().RequestFrameBy(engine().time());
}

void DrawingsPage::ShowDrawings()
{
    // Only the names are read here; the pictures are made small away from the frame.
    shown = engine().services().drawings.Newest(static_cast<int>(tiles.size()));
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        Show(At(tiles, i), i < shown.size());
        // OnFrame takes an active picture as already placed, so one left on would keep showing the
        // previous drawing.
        Show(At(pictures, i), false);
    }
    // Set to the full count so that the OnFrame call below does not return early; that call
    // replaces it with the true number.
    waiting = static_cast<int>(shown.size());
    Show(emptyLabel, shown.empty());
    if (GameObject* label = placeLabel) label->SetText(DrawingPlaceText(engine().services().drawings.Place()));
    Show(card, false);
    Show(page, true);
    // Small pictures already made go in at once.
    OnFrame();
}

void DrawingsPage::Open(int place)
{
    // Checked against shown, not tiles, so a place without a drawing opens nothing.
    if (place < 1 || place > static_cast<int>(shown.size())) return;
    if (DrawingViewer* viewer = gameObject().Find<DrawingViewer>()) viewer->Open(shown[static_cast<std::size_t>(place - 1)]);
}

void DrawingsPage::HideDrawings()
{
    if (DrawingViewer* viewer = gameObject().Find<DrawingViewer>()) viewer->Close();
    Show(page, false);
    Show(card, true);
}

}  // namespace tt
