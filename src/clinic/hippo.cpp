/*
 * Sends up swaying wobbles on a self-renewing timer and counts the bursts. The spawner reads the
 * manager's count before a launch, so its timer stops renewing once the count has reached zero,
 * when the food appears and the shared health table is marked.
 */
#include "hippo.hpp"

#include <cmath>
#include <numbers>

#include "clinic/drManager.hpp"
#include "platform/scene_components.hpp"

namespace bg {

BG_REGISTER(hippoManager)
BG_REGISTER(hippoWobble)
BG_REGISTER(hippoZigzag)
BG_REGISTER(hippoWobbleSpawner)

void hippoManager::GetWobble() {
  --wobbles;
  if (wobbles != 0) return;
  if (foods) foods->setActive(true);
  drManager::drAnimalHelth[6] = 1;
}

void hippoWobble::pointerUp() {
  if (GameObject* b = burstPrefab ? engine().instantiate(*burstPrefab, position(), {0, 0, 0}) : nullptr) {
    burst = b;
    engine().destroy(b, 1);
  }
  if (auto* sr = gameObject().getComponent<SpriteRenderer>()) sr->color = {1, 1, 1, 0};
  // Removing the collider keeps a burst wobble from being tapped and counted again.
  if (auto* circle = gameObject().getComponent<CircleCollider>()) engine().destroy(circle);
  if (auto* manager = engine().find<hippoManager>()) manager->GetWobble();
}

void hippoZigzag::awake() { setPosition(pos1); }

void hippoZigzag::update() {
  float dt = engine().deltaTime();
  // With amplitude 4 and t at 0 the wobble is at x = 4; half a swing later, after about 3.14
  // seconds, it is at x = -4.
  pos1.x = amplitude * std::cos(t);
  pos1.y += speed * dt;
  t += dt;
  setPosition(pos1);
}

void hippoWobbleSpawner::start() { invoke("Spawn", interval); }

void hippoWobbleSpawner::Spawn() {
  auto* manager = engine().find<hippoManager>();
  if (!manager || manager->wobbles <= 0) return;
  if (!wobblePrefab) {
    logError("hippoWobbleSpawner has no wobble template");
    return;
  }
  Random& rnd = engine().random();
  // Booked before the copy is made, so a failed instantiate doesn't end the chain.
  invoke("Spawn", interval);
  GameObject* copy = engine().instantiate(*wobblePrefab, {0, startY, 0}, {0, 0, 0});
  if (!copy) return;
  if (auto* zig = copy->getComponent<hippoZigzag>()) {
    // update takes the position from pos1, so the starting height must be set here as well as in
    // instantiate.
    zig->pos1 = {0, startY, 0};
    zig->speed = rnd.rangef(minSpeed, maxSpeed);
    zig->amplitude = rnd.rangef(minAmplitude, maxAmplitude);
    zig->t = rnd.rangef(0, 2 * std::numbers::pi_v<float>);
  }
  // At the slowest default rise, 30 seconds lift a wobble 18 units, from -6.5 to 11.5.
  engine().destroy(copy, lifetime);
}

}  // namespace bg
