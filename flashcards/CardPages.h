// The number buttons of a deck too long for one row of finger-sized buttons, shown a page at a
// time: the page that holds the card shown, whichever way the card was reached (a button of the
// page, an arrow, automatic play).
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

#include <vector>

namespace tt {

class CardPages : public BehaviourOf<CardPages> {
public:
    static const ClassInfo& Table();

    // Authored: the object that carries the deck (a LetterSelect2), the pages in card order, and
    // how many cards each page holds.
    ObjectRef cards;
    std::vector<ObjectRef> pages;
    int perPage = 10;
    // Set by code: the page shown, -1 before the first frame.
    int shownPage = -1;

    void OnStart() override;
    void OnFrame() override;

    // The page that holds the card at `position` (0 for the first card), the last page for a
    // position beyond them all; -1 when there are no pages.
    int PageOf(int position) const;

private:
    void ShowPageOfShownCard();
};

}  // namespace tt
