/*
 * Creates the music from a template and guards it with a static flag that outlives the scenes, so
 * a later scene's start adds no second copy.
 */
#include "musicInstantiate.hpp"

#include "buttonHome.hpp"

namespace bg {

BG_REGISTER(musicInstantiate)

void musicInstantiate::start() {
  if (hasMusic || limitedMode()) return;
  if (!musicPref) {
    logError("musicInstantiate has no music template");
    return;
  }
  engine().instantiate(*musicPref, {}, {});
  hasMusic = true;
}

void musicInstantiate::DestroyMusic() {
  hasMusic = false;
  // Found by name, so the template's object must produce exactly this one.
  if (GameObject* music = engine().findObject("bgmusic(Clone)")) engine().destroy(music);
}

void leaveWithBackKey(Engine& engine, const std::string& scene) {
  if (auto* m = engine.find<musicInstantiate>()) m->DestroyMusic();
  else musicInstantiate::hasMusic = false;
  engine.loadScene(scene);
}

}  // namespace bg
