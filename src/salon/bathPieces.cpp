/*
 * Shows and hides each piece from salonManager's static tool flags and the distance to the tools,
 * with isOn remembering whether it is showing. Each update() tests for showing first and hiding
 * second, so when both hold in one frame the piece ends up hidden.
 */
#include "bathPieces.hpp"

#include <cmath>

#include "platform/animator.hpp"
#include "salon/salonManager.hpp"

namespace bg {

BG_REGISTER(soapBubble)
BG_REGISTER(waterDrop)
BG_REGISTER(waterPatch)

namespace {

// Asked again on every frame the condition holds, as the pieces' animations expect.
void play(Component& piece, const char* state) {
  // A piece without an Animator still switches isOn, just with nothing to see.
  if (auto* anim = piece.gameObject().getComponent<Animator>()) anim->crossFade(state, 0);
}

}  // namespace

void soapBubble::start() { soapComeAudio = gameObject().getComponent<AudioSource>(); }

void soapBubble::update() {
  if (salonManager::isSoaping && hand && distance(position(), hand->position()) < 1) {
    play(*this, "bublle");
    // Must come before isOn is set: the sound starts only as the bubble appears, not on every
    // soaped frame.
    if (!isOn && soapComeAudio && !soapComeAudio->isPlaying()) soapComeAudio->play();
    isOn = true;
  }
  // Only the horizontal distance counts, so the shower rinses at whatever height it is held.
  if (isOn && salonManager::isWashing && shower && std::fabs(position().x - shower->position().x) < 1) {
    play(*this, "bubleGo");
    isOn = false;
  }
}

void waterDrop::update() {
  if (salonManager::isWashing && shower && std::fabs(position().x - shower->position().x) < 1) {
    play(*this, "dropCome");
    isOn = true;
  }
  // Only height counts here: the dryer clears drops less than 0.7 above or below it, however far
  // sideways.
  if (isOn && salonManager::isWinding && hand && std::fabs(position().y - hand->position().y) < 0.7f) {
    play(*this, "dropGo");
    isOn = false;
  }
}

void waterPatch::update() {
  // Every patch comes while the shower runs, wherever the shower is.
  if (salonManager::isWashing) {
    play(*this, "waterpatchCome");
    isOn = true;
  } else if (!isOn) {
    // A hidden patch stops here, so the wiping below, with its sound, needs a patch that is
    // showing.
    return;
  }
  if (salonManager::isDrying && hand && distance(position(), hand->position()) < 1) {
    play(*this, "waterpatchGo");
    if (auto* audio = gameObject().getComponent<AudioSource>()) audio->play();
    isOn = false;
  }
}

}  // namespace bg
