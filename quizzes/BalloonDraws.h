// The balloon game's random draws, kept apart from the screen so that they can be tested over many seeds.
#pragma once

#include <array>

namespace tt {

class Random;

// Deals a game: for each balloon in order, a position 0 to 9 of the numbers 1 to 10, each position
// once. Each balloon draws from all ten and draws again while it lands on a position already taken,
// so every one of the 10! arrangements is equally likely.
std::array<int, 10> DealBalloonPositions(Random& random);

// A whole number from `min` to `max`, drawn again while it equals `previous`, so that a sound of a
// set never comes twice in a row. `previous` outside the range lets any number through.
int DrawOtherThan(Random& random, int min, int max, int previous);

}  // namespace tt
