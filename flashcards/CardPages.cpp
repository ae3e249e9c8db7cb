// Pages of number buttons that follow the card shown.
#include "flashcards/CardPages.h"

#include "flashcards/LetterSelect2.h"
#include "platform/engine/ClassTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Log.h"

#include <algorithm>

namespace tt {

const ClassInfo& CardPages::Table()
{
    static const ClassTable<CardPages> table = ClassTable<CardPages>("CardPages")
                                                   .Authored("cards", &CardPages::cards)
                                                   .Authored("pages", &CardPages::pages)
                                                   .Authored("perPage", &CardPages::perPage)
                                                   .Field("shownPage", &CardPages::shownPage);
    return table;
}

void CardPages::OnStart()
{
    // A screen file whose pages follow nothing says so once; its pages stay as it authored them.
    if (!cards || !cards->Find<LetterSelect2>()) {
        engine().services().log.Write("CardPages on " + gameObject().name() +
                                      ": \"cards\" names no object with a LetterSelect2; the pages stay as authored");
        return;
    }
    ShowPageOfShownCard();
}

// Every frame, so that a card changed by any action, at any time, brings its page up in the next
// frame at the latest; a page already shown is left alone.
void CardPages::OnFrame() { ShowPageOfShownCard(); }

int CardPages::PageOf(int position) const
{
    if (pages.empty()) return -1;
    const int page = perPage > 0 ? std::max(position, 0) / perPage : 0;
    return std::min(page, static_cast<int>(pages.size()) - 1);
}

void CardPages::ShowPageOfShownCard()
{
    const LetterSelect2* deck = cards ? cards->Find<LetterSelect2>() : nullptr;
    if (!deck) return;
    const int page = PageOf(deck->letterOrder);
    if (page < 0 || page == shownPage) return;
    shownPage = page;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        if (pages[k]) pages[k]->SetActive(static_cast<int>(k) == page);
    }
}

}  // namespace tt
