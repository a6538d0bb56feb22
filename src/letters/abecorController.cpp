/*
 * Steps through a letter's strokes. A completed abecorFill calls NextPart, which moves the hint
 * and enables the next stroke, or ends the letter after the last one. The start method shows the
 * hint without activating the first stroke.
 */
#include "abecorController.hpp"

#include "abecorManager.hpp"
#include "platform/scene_components.hpp"
#include "speechManager.hpp"

namespace bg {

BG_REGISTER(abecorController)
BG_REGISTER(strokeTurn)

void abecorController::start() { showHint(); }

void abecorController::showHint() {
  // With no animation name for this stroke, the hand keeps its current state.
  if (!handAnim || currentPart < 0 || currentPart >= static_cast<int>(handAnimNames.size())) return;
  handAnim->crossFade(handAnimNames[static_cast<size_t>(currentPart)], 0);
}

void abecorController::NextPart() {
  ++currentPart;
  if (currentPart < static_cast<int>(parts.size())) {
    if (auto* sound = gameObject().getComponent<AudioSource>()) sound->play();
    // English letters show the hint larger (z 0, which a flat picture does not notice).
    if (handAnim) handAnim->gameObject().setLocalScale(isEnglish ? Vec3{1.659f, 1.659f, 0} : Vec3{1, 1, 1});
    showHint();
    if (abecorFill* next = parts[static_cast<size_t>(currentPart)].get()) {
      // Both switches matter: abecorFill ignores a press while isActive is false.
      next->isActive = true;
      next->setTouchable(true);
    }
    return;
  }
  if (auto* speech = engine().find<speechManager>()) speech->PlayTashvigh();
  logLine("finished");
  if (auto* manager = engine().find<abecorManager>()) manager->GoNext();
}

void strokeTurn::awake() {
  Vec3 e = gameObject().localEulerAngles();
  gameObject().setLocalEulerAngles({e.x, e.y, angle});
}

}  // namespace bg
