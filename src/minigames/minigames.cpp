/*
 * Keeps the round's number in the static homeManager::currentAnimal, so it survives the reload
 * between rounds; currentAnimal() repairs the stored number as well as returning it.
 */
#include "minigames.hpp"

#include "core/buttonHome.hpp"
#include "core/musicInstantiate.hpp"
#include "home/homeManager.hpp"

namespace bg::minigames {

int currentAnimal() {
  if (homeManager::currentAnimal < 1 || homeManager::currentAnimal > kAnimalCount) homeManager::currentAnimal = 1;
  return homeManager::currentAnimal;
}

void showRound(const std::vector<Ref<GameObject>>& animals, const char* game) {
  if (limitedMode()) return;
  // Animals count from 1 and the list from 0, so animal 24 is entry 23.
  size_t index = static_cast<size_t>(currentAnimal() - 1);
  if (index >= animals.size() || !animals[index]) {
    logError(std::string(game) + " has no set-up for animal " + std::to_string(index + 1));
    return;
  }
  animals[index]->setActive(true);
}

void advanceAnimal() {
  // 24 + 1 goes over the count and wraps to 1; a stored 0 is first read as 1 and so advances to 2.
  homeManager::currentAnimal = currentAnimal() + 1;
  if (homeManager::currentAnimal > kAnimalCount) homeManager::currentAnimal = 1;
}

void leaveToHome(Engine& engine) { leaveWithBackKey(engine, limitedMode() ? "homeL" : "home"); }

bool leaveOnBackKey(Engine& engine) {
  if (!engine.backKey()) return false;
  leaveToHome(engine);
  return true;
}

}  // namespace bg::minigames
