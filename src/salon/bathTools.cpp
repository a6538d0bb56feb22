/*
 * Runs the four tools a child drags over the pet in the bath. A press raises the tool's flag on
 * salonManager, stops its glide and starts the pet's animation; drag steps go to follow, and a
 * release lowers the flag and turns the glide home on. The start methods record startPos, which
 * every later return depends on. Soap, towel and dryer also wait above the view while their menu
 * is away, which the shower does not.
 */
#include "bathTools.hpp"

#include "platform/scene_components.hpp"
#include "salon/salonManager.hpp"

namespace bg {

BG_REGISTER(dragShower)
BG_REGISTER(dragSoap)
BG_REGISTER(dragTowel)
BG_REGISTER(dragDryer)

namespace {

// The zero makes the change of state immediate. A pet that is unset or already destroyed is
// skipped, so the tools work without one.
void crossFade(const Ref<Animator>& anim, const char* state) {
  if (anim) anim->crossFade(state, 0);
}

void setActive(const Ref<GameObject>& o, bool on) {
  if (o) o->setActive(on);
}

// The soap, towel and dryer glide from the first frame, toward where the scene put them.
void restHere(DragTool& tool, GameObject& object) {
  tool.startPos = object.position();
  tool.lerpTarget = tool.startPos;
  tool.canLerp = true;
}

}  // namespace

// The glide has to stop here, or update would pull the tool home against the finger. The pointer
// has no depth of its own, so the object's screen depth is kept and lent to it: with the camera at
// z -10 and the tool at z 0 that depth is 10. Gripped 0.6 right of its pivot, the tool gets an
// offset of -0.6 in x.
void bathPickUp(DragTool& tool, GameObject& object) {
  Engine& e = object.engine();
  tool.canLerp = false;
  tool.screenPoint = e.worldToScreen(object.position());
  Vec2 p = e.pointer();
  tool.offset = object.position() - e.screenToWorld(p.x, p.y, tool.screenPoint.z);
}

void bathRelease(DragTool& tool) {
  tool.lerpTarget = tool.startPos;
  tool.canLerp = true;
}

void waitAboveWithMenu(DragTool& tool, GameObject& object) {
  // A held tool has canLerp off and must stay under the finger, even if the menu moves away
  // meanwhile.
  if (!tool.canLerp) return;
  GameObject* menu = object.parent();
  // Repeated each frame while the menu is above 11: a tool whose place is y -3 is held at y 7. At
  // exactly 11 the hold ends and the glide takes over from there.
  if (menu && menu->position().y > 11) object.setPosition(tool.startPos + Vec3{0, 10, 0});
}

// ---------------------------------------------------------------- shower

void dragShower::start() { startPos = gameObject().position(); }

void dragShower::update() { glide(gameObject()); }

void dragShower::pointerDown() {
  salonManager::isWashing = true;
  canLerp = false;
  setActive(rain, true);
  bathPickUp(*this, gameObject());
  crossFade(animalAnim, "shower_begin");
  if (tubWater)
    if (auto* anim = tubWater->getComponent<Animator>()) anim->crossFade("tubWaterCome", 0);
  // Not cancelled by the release: a quick splash still drips a moment later.
  invoke("ActiveDrops", 1.5f);
  if (auto* audio = gameObject().getComponent<AudioSource>()) audio->play();
}

void dragShower::pointerDrag() { follow(gameObject()); }

void dragShower::pointerUp() {
  setActive(rain, false);
  salonManager::isWashing = false;
  bathRelease(*this);
  crossFade(animalAnim, "shower_end");
  if (tubWater)
    if (auto* anim = tubWater->getComponent<Animator>()) anim->crossFade("tubWaterGo", 0);
  if (auto* audio = gameObject().getComponent<AudioSource>()) audio->stop();
}

// Runs 1.5 after a press, even if the shower has been let go by then. The hiding is booked only
// here, so a press at 0 shows the drops at 1.5 and hides them at 4.5.
void dragShower::ActiveDrops() {
  for (auto* d : {&drop1, &drop2, &drop3}) setActive(*d, true);
  invoke("DeactiveDrops", 3);
}

void dragShower::DeactiveDrops() {
  for (auto* d : {&drop1, &drop2, &drop3}) setActive(*d, false);
}

// ---------------------------------------------------------------- soap

void dragSoap::start() { restHere(*this, gameObject()); }

void dragSoap::update() {
  glide(gameObject());
  // Has to follow glide, so that the waiting place overrides the step just taken toward home.
  waitAboveWithMenu(*this, gameObject());
}

void dragSoap::pointerDown() {
  salonManager::isSoaping = true;
  canLerp = false;
  bathPickUp(*this, gameObject());
  crossFade(animalAnim, "soap_begin");
}

void dragSoap::pointerDrag() { follow(gameObject()); }

void dragSoap::pointerUp() {
  salonManager::isSoaping = false;
  bathRelease(*this);
  crossFade(animalAnim, "soap_end");
}

// ---------------------------------------------------------------- towel

void dragTowel::start() { restHere(*this, gameObject()); }

void dragTowel::update() {
  glide(gameObject());
  waitAboveWithMenu(*this, gameObject());
}

void dragTowel::pointerDown() {
  // The towel owns isDrying; the hair dryer raises isWinding instead.
  salonManager::isDrying = true;
  canLerp = false;
  if (auto* sr = gameObject().getComponent<SpriteRenderer>()) sr->sprite = selectedTpwel;
  bathPickUp(*this, gameObject());
  // The towel rubs the pet the way the soap does.
  crossFade(animalAnim, "soap_begin");
}

void dragTowel::pointerDrag() { follow(gameObject()); }

void dragTowel::pointerUp() {
  if (auto* sr = gameObject().getComponent<SpriteRenderer>()) sr->sprite = towel;
  salonManager::isDrying = false;
  bathRelease(*this);
  crossFade(animalAnim, "soap_end");
}

// ---------------------------------------------------------------- dryer

void dragDryer::start() { restHere(*this, gameObject()); }

void dragDryer::update() {
  glide(gameObject());
  waitAboveWithMenu(*this, gameObject());
}

void dragDryer::pointerDown() {
  salonManager::isWinding = true;
  setActive(wind, true);
  canLerp = false;
  bathPickUp(*this, gameObject());
  crossFade(animalAnim, "dryer_begin");
  if (auto* audio = gameObject().getComponent<AudioSource>()) audio->play();
}

void dragDryer::pointerDrag() { follow(gameObject()); }

void dragDryer::pointerUp() {
  salonManager::isWinding = false;
  setActive(wind, false);
  bathRelease(*this);
  crossFade(animalAnim, "dryer_end");
  if (auto* audio = gameObject().getComponent<AudioSource>()) audio->stop();
}

}  // namespace bg
