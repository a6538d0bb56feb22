/*
 * Squeezes pimples on contact until they pop, and passes each pop to the rabbit's counter through
 * a scene lookup. The last pop needed plays the end animation, marks the shared health table and
 * ends the cream.
 */
#include "Rabbit.hpp"

#include "clinic/Penguin.hpp"
#include "clinic/drManager.hpp"

namespace bg {

BG_REGISTER(Rabbit)
BG_REGISTER(RabbitJoosh)

void Rabbit::start() {
  if (auto* tube = engine().find<PenguinPaste>()) tube->ComeInRabbit();
}

void Rabbit::EndJoosh() {
  ++joosh;
  if (joosh < pimples) return;
  if (rabbitAnim) rabbitAnim->crossFade("end", 0);
  drManager::drAnimalHelth[healthIndex] = 1;
  if (auto* cream = engine().find<PenguinCream>()) cream->End();
}

void RabbitJoosh::start() {
  spriteRenderer = gameObject().getComponent<SpriteRenderer>();
  gameObject().setEulerAngles({0, 0, static_cast<float>(engine().random().range(0, 360))});
}

void RabbitJoosh::triggerEnter(Collider& other) {
  const std::string& tag = other.gameObject().tag;
  logLine(tag);
  if (tag != "Tool" || done) return;
  if (sfx && !sfx->isPlaying()) sfx->play();
  if (spriteRenderer) spriteRenderer->color.a -= fadeStep;
  Vec3 s = gameObject().localScale();
  gameObject().setLocalScale({s.x + squeezeStep, s.y - squeezeStep, 1});
  // From an X scale of 1 the touches give 1.07, 1.14, 1.21 and 1.28, so the fourth one pops it.
  if (s.x + squeezeStep < popWidth) return;
  done = true;
  // Hiding just the renderer keeps the object active for the pop sound, which plays from its own
  // AudioSource.
  if (spriteRenderer) spriteRenderer->setEnabled(false);
  if (auto* pop = gameObject().getComponent<AudioSource>()) pop->play();
  if (auto* rabbit = engine().find<Rabbit>()) rabbit->EndJoosh();
}

}  // namespace bg
