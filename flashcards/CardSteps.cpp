// What the two card screens share.
#include "flashcards/CardSteps.h"

#include "platform/engine/GameObject.h"

namespace tt {

// Steps zero-based deck positions with wrapping (of 5 cards, 4 leads to 0 and 0 back to 4), turns
// a string into a choice, and shows one of two buttons.
int NextCard(int order, int count) { return order >= count - 1 ? 0 : order + 1; }

int PreviousCard(int order, int count) { return order <= 0 ? count - 1 : order - 1; }

CardChoice ReadCardChoice(const std::string& input, const std::vector<std::string>& items)
{
    // Items are tried before the command words, so a card named "Next" is chosen as a card; of
    // equal items the first wins.
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (input == items[k]) return {CardChoice::Kind::Card, static_cast<int>(k) + 1};
    }
    if (input == "Next") return {CardChoice::Kind::Next};
    if (input == "Previous") return {CardChoice::Kind::Previous};
    return {};
}

void ShowAutoPlayButtons(GameObject* autoButton, GameObject* stopAutoButton, bool playing)
{
    if (autoButton) autoButton->SetActive(!playing);
    if (stopAutoButton) stopAutoButton->SetActive(playing);
}

}  // namespace tt
