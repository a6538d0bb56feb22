/*
 * Runs a round of finding differences. A release on a spotArea, or on a spotTwin that hands it to
 * its parent area, marks both places and calls GetStar; the star that brings the count to kStars
 * leads to GoNext, which advances the animal and schedules a reload. The star count belongs to the
 * scene's manager, while playedStarSpeech is static and keeps the prompt from repeating after a
 * reload.
 */
#include "spotManager.hpp"

#include "core/buttonHome.hpp"
#include "letters/speechManager.hpp"
#include "minigames.hpp"

namespace bg {

BG_REGISTER(spotManager)
BG_REGISTER(spotArea)
BG_REGISTER(spotTwin)

void spotManager::start() {
  minigames::showRound(animals, "spot");
  // Spoken once per visit from home, in limited mode too; the reloads between pictures keep quiet.
  if (playedStarSpeech || spotAudios.empty()) return;
  if (auto* audio = gameObject().getComponent<AudioSource>()) {
    audio->clip = spotAudios[static_cast<size_t>(engine().random().range(0, static_cast<int>(spotAudios.size())))];
    audio->play();
  }
  playedStarSpeech = true;
}

void spotManager::update() { minigames::leaveOnBackKey(engine()); }

void spotManager::GetStar() {
  // The star lit is the one at the count before it is raised: the first find lights stars[0], the
  // sixth stars[5]. A missing star is skipped, but the find still counts.
  if (currentStar >= 0 && static_cast<size_t>(currentStar) < stars.size() && stars[static_cast<size_t>(currentStar)])
    stars[static_cast<size_t>(currentStar)]->color = Color{1, 1, 1, 1};
  currentStar += 1;
  if (currentStar >= kStars) GoNext();
}

void spotManager::GoNext() {
  if (limitedMode()) return;
  if (auto* speech = engine().find<speechManager>()) speech->PlayTashvigh();
  minigames::advanceAnimal();
  invoke("Reload", 3);
}

void spotManager::Reload() {
  if (limitedMode()) return;
  engine().loadScene(engine().sceneName());
}

void spotManager::GoHome() { minigames::leaveToHome(engine()); }

// ---------------------------------------------------------------- spotArea

void spotArea::pointerUp() {
  // Without this, repeated releases on one difference would light several stars.
  if (done) return;
  Engine& e = engine();
  Vec3 here = gameObject().position();
  const auto& kids = gameObject().children();
  // An area without a child has both marks laid on its own place.
  Vec3 twin = kids.empty() ? here : kids.front()->position();
  if (foundPrefab) {
    e.instantiate(*foundPrefab, here, {});
    e.instantiate(*foundPrefab, twin, {});
  }
  if (effectPrefab) {
    e.instantiate(*effectPrefab, here, {});
    e.instantiate(*effectPrefab, twin, {});
  }
  if (auto* m = e.find<spotManager>()) m->GetStar();
  if (auto* audio = gameObject().getComponent<AudioSource>()) audio->play();
  done = true;
}

void spotTwin::pointerUp() {
  if (GameObject* area = gameObject().parent())
    if (auto* a = area->getComponent<spotArea>()) a->pointerUp();
}

}  // namespace bg
