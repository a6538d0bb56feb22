/*
 * Dresses the pet and switches the salon's menus. A released button finds the manager, picks a
 * method by its type string and hands over its id. The manager plays the sound, then either gives
 * a sprite pet a picture from a list or, when isSpine is set, changes an attachment or the whole
 * skin of the skeleton. All five menus share the animator states "bathCome" and "bathGo".
 */
#include "salonManager.hpp"

namespace bg {

BG_REGISTER(salonManager)
BG_REGISTER(salonMenuButton)
BG_REGISTER(salonPet)

std::string itemAttachmentName(const std::string& kind, int id) {
  // The fixed "_0" below suits one digit only; without this case id 9 would give "hats_010".
  if (id == 9) return kind + "/" + kind + "_10";
  return kind + "/" + kind + "_0" + std::to_string(id + 1);
}

// Id 9 has no case of its own here and gives "hairstyle_010".
std::string hairSkinName(int id) { return "hairstyle_0" + std::to_string(id + 1); }

namespace {

void crossFadeMenu(const Ref<GameObject>& menu, const std::string& state) {
  if (!menu) return;
  if (auto* anim = menu->getComponent<Animator>()) anim->crossFade(state, 0);
}

// A sprite pet wears element `id` of the kind's list.
void wear(const Ref<SpriteRenderer>& renderer, const std::vector<std::shared_ptr<Sprite>>& sprites, int id, const char* kind) {
  if (!renderer) return;
  // With ten sprites, ids 0 to 9 pass. Any other id is logged and the pet keeps what it wears.
  if (id < 0 || id >= static_cast<int>(sprites.size())) {
    logError(std::string("salon: no ") + kind + " item " + std::to_string(id) + " (the scene lists " + std::to_string(sprites.size()) + ")");
    return;
  }
  renderer->sprite = sprites[id];
}

}  // namespace

void salonManager::start() {
  if (soapBubbles) soapBubbles->setActive(true);
  // Only the bath menu stays in view.
  for (auto* menu : {&collarMenu, &hatMenu, &hairMenu, &glassesMenu}) crossFadeMenu(*menu, "bathGo");
}

void salonManager::update() {
  if (engine().backKey()) engine().loadScene("home");
}

// All sounds share the manager's one source, so the clip must be set before play, and a new choice
// takes over from the last.
void salonManager::playClip(const std::shared_ptr<AudioClip>& clip) {
  auto* audio = gameObject().getComponent<AudioSource>();
  if (!audio) return;
  audio->clip = clip;
  audio->play();
}

void salonManager::putInSlot(const std::string& slot, const std::string& attachment) {
  Skeleton* s = skeletonMecanim ? skeletonMecanim->skeleton() : nullptr;
  if (s) s->setAttachment(slot, attachment);
}

void salonManager::ChangeCollar(int id) {
  playClip(collarClip);
  if (isSpine) putInSlot("collars", itemAttachmentName("collars", id));
  else wear(collar, collarSprites, id, "collar");
}

// isDino counts only for a skeletal pet. Id 3 becomes "hats/hats_04" on a dino and
// "horns/horns_04" on any other skeleton; a sprite pet takes hatSprites[3].
void salonManager::ChangeHat(int id) {
  playClip(hatClip);
  if (!isSpine) wear(hat, hatSprites, id, "hat");
  else if (isDino) putInSlot("hats", itemAttachmentName("hats", id));
  else putInSlot("horns", itemAttachmentName("horns", id));
}

void salonManager::ChangeHir(int id) {
  playClip(hairClip);
  if (!isSpine) {
    wear(hair, hairDogSprites, id, "hair");
  } else if (isDino) {
    putInSlot("hairs", itemAttachmentName("hairs", id));
  } else if (skeletonMecanim) {
    // This hair is a skin, not an attachment, so the skeleton is set up again; the name must be in
    // place before that.
    skeletonMecanim->initialSkinName = hairSkinName(id);
    skeletonMecanim->initialize(true);
  }
}

void salonManager::ChangeGlasses(int id) {
  playClip(glassesClip);
  if (isSpine) putInSlot("glasses", itemAttachmentName("glasses", id));
  else wear(galsses, glassesSprites, id, "glasses");
}

// The wanted menu is sent out with the rest and then called in, so the order matters: reversed, it
// would leave again. A null menu leaves all five out.
void salonManager::ShowMenu(GameObject* menu) {
  for (auto* m : {&bathMenu, &collarMenu, &hatMenu, &hairMenu, &glassesMenu}) crossFadeMenu(*m, "bathGo");
  if (menu)
    if (auto* anim = menu->getComponent<Animator>()) anim->crossFade("bathCome", 0);
  playClip(menuClip);
}

void salonMenuButton::pointerUp() {
  // Menu buttons stop after their switch; only items can set off a dance.
  bool item = type == "collar" || type == "hat" || type == "hair" || type == "glasses";
  if (auto* manager = engine().find<salonManager>()) {
    if (type == "collar") manager->ChangeCollar(id);
    else if (type == "hat") manager->ChangeHat(id);
    else if (type == "hair") manager->ChangeHir(id);
    else if (type == "glasses") manager->ChangeGlasses(id);
    else if (type == "menu") manager->ShowMenu(currentMenu.get());
  }
  if (!item) return;
  // Half of the item presses make the pet dance, each of its six dances alike.
  Random& random = engine().random();
  // The upper bound is not drawn: this gives 1 or 2, and the next draw 1 to 6, so a 4 plays
  // "happy04".
  if (random.range(1, 3) != 1) return;
  int n = random.range(1, 7);
  if (animalAnim) animalAnim->crossFade("happy0" + std::to_string(n), 0);
}

void salonPet::BackToIdle() {
  if (auto* anim = gameObject().getComponent<Animator>()) anim->crossFade(idleState, 0);
}

}  // namespace bg
