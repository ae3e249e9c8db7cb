// What the two card screens share: stepping round a deck, reading a card choice, and the buttons
// of automatic play.
#pragma once

#include <string>
#include <vector>

namespace tt {

class GameObject;

// The position after `order` in a deck of `count` cards, the last card leading back to the first.
int NextCard(int order, int count);
// The position before `order`, the first card leading back to the last.
int PreviousCard(int order, int count);

// A choice by string: one of the deck's items (exact, case-sensitive), "Next", "Previous", or nothing.
struct CardChoice {
    enum class Kind { Card, Next, Previous, None };
    Kind kind = Kind::None;
    // For a card: its number, 1 for the first item.
    int number = 0;
};
CardChoice ReadCardChoice(const std::string& input, const std::vector<std::string>& items);

// Carries out a choice on a card screen through its own steps.
template <class Cards>
void ApplyCardChoice(Cards& cards, const CardChoice& choice)
{
    switch (choice.kind) {
    case CardChoice::Kind::Card: cards.SelectLetter(choice.number); break;
    case CardChoice::Kind::Next: cards.SelectNextLetter(); break;
    case CardChoice::Kind::Previous: cards.SelectPreviousLetter(); break;
    case CardChoice::Kind::None: break;
    }
}

// Shows the start button while automatic play is off and the stop button while it runs.
void ShowAutoPlayButtons(GameObject* autoButton, GameObject* stopAutoButton, bool playing);

}  // namespace tt
