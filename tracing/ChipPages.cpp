// The tracing screen's chips, a page at a time.
#include "tracing/ChipPages.h"

#include "platform/engine/ClassTable.h"
#include "platform/engine/GameObject.h"
#include "tracing/TracingUIMngr.h"

#include <cstddef>

namespace tt {

// Every frame turns the tracing controller's current template into a page number and switches the
// chips on or off to match. The last page applied is remembered in shownPage, so chips are touched
// only when the page changes.
const ClassInfo& ChipPages::Table()
{
    static const ClassTable<ChipPages> table =
        ClassTable<ChipPages>("ChipPages").Authored("perPage", &ChipPages::perPage).Field("shownPage", &ChipPages::shownPage);
    return table;
}

void ChipPages::OnStart() { ShowPageOfShownTemplate(); }

void ChipPages::OnFrame() { ShowPageOfShownTemplate(); }

void ChipPages::ShowPageOfShownTemplate()
{
    const TracingUIMngr* tracing = gameObject().Find<TracingUIMngr>();
    if (!tracing) return;
    // Integer division: at 5 a page, letterorder 4 is still page 0 and 5 is page 1.
    const int page = perPage < 1 ? 0 : tracing->letterorder / perPage;
    if (page == shownPage) return;
    shownPage = page;
    for (std::size_t i = 0; i < tracing->chips.size(); ++i) {
        GameObject* chip = tracing->chips[i];
        const int chipPage = perPage < 1 ? 0 : static_cast<int>(i) / perPage;
        if (chip) chip->SetActive(chipPage == page);
    }
}

}  // namespace tt
