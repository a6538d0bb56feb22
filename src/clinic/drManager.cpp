/*
 * Shows the moods held in the static health table when the waiting room starts, and creates the
 * clinic music behind a static flag. The back key removes the music before loading home.
 */
#include "drManager.hpp"

namespace bg {

BG_REGISTER(drManager)

void drManager::start() {
  for (size_t i = 0; i < animalAnims.size(); ++i) {
    if (!animalAnims[i]) continue;
    if (i >= drAnimalHelth.size()) {
      logError("drManager: the waiting room has more animals than the health table (" + std::to_string(drAnimalHelth.size()) +
               "); animal " + std::to_string(i) + " is skipped");
      continue;
    }
    animalAnims[i]->crossFade(drAnimalHelth[i] == 0 ? "sad" : "happy", 0);
  }
  // The flag outlives this instance, so a later manager skips both the music and the title sound
  // until DestryMusic clears it.
  if (hasMusic) return;
  if (!musicPrefab) logError("drManager has no music template");
  if (GameObject* copy = musicPrefab ? engine().instantiate(*musicPrefab, {}, {}) : nullptr) {
    copy->name = "music";
    music = copy;
    hasMusic = true;
  }
  if (title) title->play();
}

void drManager::update() {
  if (!engine().backKey()) return;
  if (drManager* manager = engine().find<drManager>()) manager->DestryMusic();
  engine().loadScene("home");
}

void drManager::DestryMusic() {
  // Looked up by name because `music` is set just in the instance that made the copy.
  if (GameObject* m = engine().findObject("music")) engine().destroy(m);
  hasMusic = false;
}

}  // namespace bg
