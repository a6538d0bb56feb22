#pragma once
// What the three mini-games (feeding, jigsaw, spot) share: they walk through the same 24 animals,
// in the home panel's order, one round per scene load, and leave by the back key.
#include <vector>

#include "platform/engine.hpp"

namespace bg {

namespace minigames {

constexpr int kAnimalCount = 24;

// The round's animal, 1..24, from homeManager::currentAnimal. The home panel stores 0 until the
// child picks an animal, and a game entered that way starts with the first animal; a number out
// of range is taken as the first animal too, so a round always has a set-up to show.
int currentAnimal();

// Activates the round's entry of `animals` (unless limited mode is on, which shows nothing).
void showRound(const std::vector<Ref<GameObject>>& animals, const char* game);

// The next animal for the next round, 24 wrapping to 1.
void advanceAnimal();

// The back-key rule of the mini-games: while Escape / Back is held, end the shared music and
// go to the home scene (the limited one in limited mode). True when it is leaving.
bool leaveOnBackKey(Engine& engine);

// The home control drawn in each game's corner does what the back key does.
void leaveToHome(Engine& engine);

}  // namespace minigames

}  // namespace bg
