// The rating prompt's row of stars.
#include "review/StarRow.h"

#include "platform/engine/ClassTable.h"
#include "platform/engine/GameObject.h"

#include <string>

namespace tt {

namespace {

// The store button's nudge: the pulse the menu's tiles give when tapped.
constexpr const char* kNudge = "LetterSelectAnimation 2";

}  // namespace

const ClassInfo& StarRow::Table()
{
    static const ClassTable<StarRow> table = ClassTable<StarRow>("StarRow")
                                                 .Authored("stars", &StarRow::stars)
                                                 .Authored("lit", &StarRow::lit)
                                                 .Authored("unlit", &StarRow::unlit)
                                                 .Authored("storeButton", &StarRow::storeButton)
                                                 .Field("chosen", &StarRow::chosen)
                                                 .Action("Choose", &StarRow::Choose);
    return table;
}

void StarRow::Choose(int count)
{
    // A count outside the row is ignored.
    if (count < 1 || count > static_cast<int>(stars.size())) return;
    chosen = count;
    for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
        GameObject* star = stars[static_cast<std::size_t>(i)];
        const std::string& picture = i < count ? lit.name : unlit.name;
        if (star && star->picture() != picture) star->SetPicture(picture);
    }
    // Stars are given in the store: the button that leads there says so, if it is up yet.
    if (storeButton && storeButton->activeInHierarchy()) storeButton->PlayClip(kNudge);
}

}  // namespace tt
