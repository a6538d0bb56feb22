/*
 * Places bandages with the shared drag steps; a placement calls the manager, whose countdown to
 * zero marks the cow in the shared health table.
 */
#include "cow.hpp"

#include "clinic/drManager.hpp"

namespace bg {

BG_REGISTER(bandageDrag)
BG_REGISTER(bandageManager)

void bandageDrag::start() { remember(gameObject()); }
void bandageDrag::update() { glide(gameObject()); }
void bandageDrag::pointerDown() { pickUp(gameObject()); }
void bandageDrag::pointerDrag() { follow(gameObject()); }

void bandageDrag::pointerUp() {
  // A stuck bandage already lies at distance 0 from its target, so without this check another tap
  // would count it again.
  if (done) return;
  placeOrReturn(gameObject(), stickRadius, [this] {
    if (auto* manager = engine().find<bandageManager>()) manager->Bandage();
  });
}

void bandageManager::Bandage() {
  --remainingBand;
  if (remainingBand != 0) return;
  if (cowAnim) cowAnim->crossFade("cow_moo", 0);
  drManager::drAnimalHelth[1] = 1;
}

}  // namespace bg
