/*
 * Runs one jigsaw round per scene load. Each piece handles its own press, drag and release; a
 * release near its place goes to snapIn, which raises the static doneCount that the pieces share.
 * The piece whose snap brings the count to six swaps the pieces for the finished picture and calls
 * GoNext, which moves on to the next animal at once and reloads the scene later, so that the new
 * scene's start shows the next puzzle.
 */
#include "jigsawManager.hpp"

#include "core/buttonHome.hpp"
#include "letters/speechManager.hpp"
#include "minigames.hpp"

namespace bg {

BG_REGISTER(jigsawManager)
BG_REGISTER(drag)

void jigsawManager::start() { minigames::showRound(animals, "jigsaw"); }

void jigsawManager::update() { minigames::leaveOnBackKey(engine()); }

void jigsawManager::GoNext() {
  if (limitedMode()) return;
  minigames::advanceAnimal();
  invoke("Reload", 4);
}

// Unlike the other games the jigsaw reloads in limited mode too; it never gets here there,
// because a puzzle cannot be finished while none is shown.
void jigsawManager::Reload() { engine().loadScene(engine().sceneName()); }

void jigsawManager::GoHome() { minigames::leaveToHome(engine()); }

// ---------------------------------------------------------------- drag

void drag::start() { currentScale = gameObject().localScale(); }

void drag::update() { glide(gameObject()); }

void drag::setOrder(int order) {
  if (auto* sr = gameObject().getComponent<SpriteRenderer>()) sr->sortingOrder = order;
}

bool drag::shown() {
  auto* sr = gameObject().getComponent<SpriteRenderer>();
  return sr && sr->sprite;
}

void drag::pointerDown() {
  held_ = shown();
  if (!held_) return;
  // Read before pickUp, as pointerUp sends the piece back here after a miss; for a placed piece
  // picked up again, that is its own place.
  startPos = gameObject().position();
  dragScale = targetScale;
  pickUp(gameObject());
  setOrder(kHeldOrder);
}

void drag::pointerDrag() {
  if (held_) follow(gameObject());
}

void drag::pointerUp() {
  if (!held_) return;
  held_ = false;
  GameObject& self = gameObject();
  if (distance(self.position(), targetPos) < kSnap) {
    snapIn();
    return;
  }
  lerpTarget = startPos;
  canLerp = true;
  self.setLocalScale(currentScale);
  setOrder(kRestingOrder);
  if (auto* speech = engine().find<speechManager>()) speech->PlayDobareh();
}

void drag::snapIn() {
  GameObject& self = gameObject();
  if (auto* audio = self.getComponent<AudioSource>()) audio->play();
  canLerp = false;
  self.setPosition(targetPos);
  self.setLocalScale(targetScale);
  setOrder(kPlacedOrder);
  if (effect) engine().instantiate(*effect, self.position(), {});
  jigsawManager::doneCount += 1;
  if (jigsawManager::doneCount != jigsawManager::kPieces || !targetObj || limitedMode()) return;
  // The count is static and outlives the scene load: left at 6, the next puzzle's first drop would
  // make it 7 and the test above would not match.
  jigsawManager::doneCount = 0;
  targetObj->setActive(true);
  if (GameObject* pieces = self.parent()) pieces->setActive(false);
  if (auto* speech = engine().find<speechManager>()) speech->PlayTashvigh();
  if (auto* m = engine().find<jigsawManager>()) m->GoNext();
}

}  // namespace bg
