// The grown-ups' drawings page: the newest drawings kept, small, in a grid, newest first.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/services/DrawingAlbum.h"

#include <string>
#include <vector>

namespace tt {

class DrawingsPage : public BehaviourOf<DrawingsPage> {
public:
    static const ClassInfo& Table();

    // Authored: set by the screen file.
    // The grown-ups' card, put away while the page shows.
    ObjectRef card;
    ObjectRef page;
    // Shown instead of the grid when nothing has been kept yet.
    ObjectRef emptyLabel;
    // Where the drawings go, or why they cannot be kept.
    ObjectRef placeLabel;
    // The grid's places, newest first, and the picture inside each.
    std::vector<ObjectRef> tiles;
    std::vector<ObjectRef> pictures;
    // The box each drawing is fitted into, keeping its shape.
    float pictureWidth = 320;
    float pictureHeight = 180;
    // Set by code.
    // The drawings in the grid, newest first, by picture name.
    std::vector<std::string> shown;
    // How many of them still wait for their small picture.
    int waiting = 0;

    // Puts in each small picture once it has been made.
    void OnFrame() override;

    void ShowDrawings();
    void HideDrawings();
    // A tile, by its place (1 first): its drawing large, in the viewer beside the page.
    void Open(int place);
};

// What the page says of where the drawings go: "Drawings are kept in FOLDER" or "Drawings cannot
// be kept: REASON", a long folder shortened in its middle.
std::string DrawingPlaceText(const DrawingPlace& place);

}  // namespace tt
