/*
 * Runs a drag-and-drop round: feedTable deals out the food in awake, feedDrag chooses pictures and
 * judges each drop, and feedManager speaks names and changes rounds. A feedDrag finds the manager
 * through the engine at the moment it needs it. The right food dropped near its target calls
 * GoNext, which advances the animal and reloads the scene, so that start then shows the new round.
 */
#include "feedManager.hpp"

#include <algorithm>

#include "core/buttonHome.hpp"
#include "letters/speechManager.hpp"
#include "minigames.hpp"

namespace bg {

BG_REGISTER(feedManager)
BG_REGISTER(feedDrag)
BG_REGISTER(feedTable)

void feedManager::start() {
  audio_ = gameObject().getComponent<AudioSource>();
  minigames::showRound(animals, "feed");
}

void feedManager::update() { minigames::leaveOnBackKey(engine()); }

void feedManager::PlayFoodName(int id) {
  if (!audio_) audio_ = gameObject().getComponent<AudioSource>();
  if (id < 0 || static_cast<size_t>(id) >= foodNames.size() || !foodNames[static_cast<size_t>(id)]) {
    logError("feedManager has no name for food " + std::to_string(id));
    return;
  }
  if (!audio_) return;
  audio_->clip = foodNames[static_cast<size_t>(id)];
  audio_->play();
}

void feedManager::GoNext() {
  if (limitedMode()) return;
  minigames::advanceAnimal();
  invoke("Reload", 4);
}

void feedManager::Reload() {
  if (limitedMode()) return;
  engine().loadScene(engine().sceneName());
}

void feedManager::GoHome() { minigames::leaveToHome(engine()); }

// ---------------------------------------------------------------- feedDrag

void feedDrag::start() {
  remember(gameObject());
  dragScale = {1.4f, 1.4f, 1.4f};
  if (!isFood) showRandomWrongFood();
}

void feedDrag::showRandomWrongFood() {
  int n = static_cast<int>(foodSprotes.size());
  bool other = false;
  // The draw below repeats until it misses index, so without another picture it would never end:
  // one sprite with index 0 leaves nothing to draw, two leave food 1.
  for (int i = 0; i < n && !other; ++i) other = i != index;
  if (!other) {
    logError(gameObject().path() + ": a wrong food needs a picture other than food " + std::to_string(index));
    return;
  }
  do rndIndex = engine().random().range(0, n);
  while (rndIndex == index);
  if (auto* sr = gameObject().getComponent<SpriteRenderer>()) sr->sprite = foodSprotes[static_cast<size_t>(rndIndex)];
}

void feedDrag::update() { glide(gameObject()); }

void feedDrag::pointerDown() {
  pickUp(gameObject());
  if (auto* m = engine().find<feedManager>()) m->PlayFoodName(isFood ? index : rndIndex);
}

void feedDrag::pointerDrag() { follow(gameObject()); }

void feedDrag::pointerUp() {
  GameObject& self = gameObject();
  if (!isFood) {
    if (distance(self.position(), startPos) > kReach)
      if (auto* speech = engine().find<speechManager>()) speech->PlayDobareh();
    standardReturn(self);
    return;
  }
  if (distance(self.position(), targetPos) < kReach) {
    if (targetObj)
      if (auto* anim = targetObj->getComponent<Animator>()) anim->crossFade("eating", 0);
    self.setActive(false);
    if (auto* m = engine().find<feedManager>()) m->GoNext();
    return;
  }
  // A right food that misses the target goes back without a voice.
  standardReturn(self);
}

// ---------------------------------------------------------------- feedTable

void feedTable::awake() {
  size_t keep = static_cast<size_t>(std::clamp(count, 1, static_cast<int>(items.size())));
  for (size_t i = keep; i < items.size(); ++i)
    if (items[i]) items[i]->setActive(false);
  std::vector<size_t> place(keep);
  for (size_t i = 0; i < keep; ++i) place[i] = i;
  // Shuffles from the back, swapping each place with one at or before it, so an item can also keep
  // its own place.
  for (size_t i = keep; i > 1; --i) std::swap(place[i - 1], place[static_cast<size_t>(engine().random().range(0, static_cast<int>(i)))]);
  for (size_t i = 0; i < keep; ++i) {
    if (!items[i]) continue;
    // Slots are centred on zero: four items get -1.5, -0.5, 0.5 and 1.5, which at a spacing of 2.2
    // lie -3.3, -1.1, 1.1 and 3.3 from the centre.
    float slot = static_cast<float>(place[i]) - (static_cast<float>(keep) - 1) / 2;
    float lift = place[i] % 2 ? -stagger : stagger;
    items[i]->setPosition(centre + Vec3{slot * spacing, lift, 0});
  }
}

}  // namespace bg
