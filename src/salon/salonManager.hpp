#pragma once
// The dress-up salon: one pet, the bath menu and four dress-up menus (collars, hats, hair,
// glasses). Menu buttons bring one menu in and send the others out; item buttons put an item on
// the pet, which now and then answers with a happy dance.
#include <memory>
#include <string>
#include <vector>

#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"
#include "platform/skeleton.hpp"

namespace bg {

class salonManager : public Component {
  BG_COMPONENT(salonManager)
  // Which bath tool the child holds right now.
  static inline bool isWashing = false;
  static inline bool isSoaping = false;
  static inline bool isDrying = false;
  static inline bool isWinding = false;

  Ref<GameObject> soapBubbles;
  Ref<GameObject> bathMenu;
  Ref<GameObject> collarMenu, hatMenu, hairMenu, glassesMenu;
  // Where a sprite pet wears its items.
  Ref<SpriteRenderer> collar, hat, galsses, hair;
  std::vector<std::shared_ptr<Sprite>> hatSprites, glassesSprites, collarSprites, hairDogSprites;
  std::shared_ptr<AudioClip> collarClip, hatClip, glassesClip, hairClip, menuClip;
  bool isSpine = false;
  bool isDino = false;
  // A skeletal pet's items all go through the skeleton its animator drives.
  Ref<SkeletonComponent> skeletonMecanim;
  Ref<SkeletonComponent> skeletonAnimation;

  void start() override;
  void update() override;
  void ChangeCollar(int id);
  void ChangeHat(int id);
  void ChangeHir(int id);
  void ChangeGlasses(int id);
  void ShowMenu(GameObject* menu);

  static void reflect(Reflect<salonManager>& r) {
    r.field("soapBubbles", &salonManager::soapBubbles).field("bathMenu", &salonManager::bathMenu)
        .field("collarMenu", &salonManager::collarMenu).field("hatMenu", &salonManager::hatMenu)
        .field("hairMenu", &salonManager::hairMenu).field("glassesMenu", &salonManager::glassesMenu)
        .field("collar", &salonManager::collar).field("hat", &salonManager::hat)
        .field("galsses", &salonManager::galsses).field("hair", &salonManager::hair)
        .field("hatSprites", &salonManager::hatSprites).field("glassesSprites", &salonManager::glassesSprites)
        .field("collarSprites", &salonManager::collarSprites).field("hairDogSprites", &salonManager::hairDogSprites)
        .field("collarClip", &salonManager::collarClip).field("hatClip", &salonManager::hatClip)
        .field("glassesClip", &salonManager::glassesClip).field("hairClip", &salonManager::hairClip)
        .field("menuClip", &salonManager::menuClip).field("isSpine", &salonManager::isSpine)
        .field("isDino", &salonManager::isDino).field("skeletonMecanim", &salonManager::skeletonMecanim)
        .field("skeletonAnimation", &salonManager::skeletonAnimation)
        .op("ChangeCollar", &salonManager::ChangeCollar).op("ChangeHat", &salonManager::ChangeHat)
        .op("ChangeHir", &salonManager::ChangeHir).op("ChangeGlasses", &salonManager::ChangeGlasses);
  }

 private:
  void playClip(const std::shared_ptr<AudioClip>& clip);
  void putInSlot(const std::string& slot, const std::string& attachment);
};

// Every button of the salon: an item of one kind, or a menu to bring in.
class salonMenuButton : public Component {
  BG_COMPONENT(salonMenuButton)
  int id = 0;
  std::string type;  // "collar", "hat", "hair", "glasses" or "menu"
  Ref<GameObject> currentMenu;
  Ref<Animator> animalAnim;

  void pointerUp() override;
  static void reflect(Reflect<salonMenuButton>& r) {
    r.field("id", &salonMenuButton::id).field("type", &salonMenuButton::type)
        .field("currentMenu", &salonMenuButton::currentMenu).field("animalAnim", &salonMenuButton::animalAnim);
  }
};

// The pet's animator calls this at the end of a dance or a bath move to settle back.
class salonPet : public Component {
  BG_COMPONENT(salonPet)
  std::string idleState = "idle";
  void BackToIdle();
  static void reflect(Reflect<salonPet>& r) {
    r.field("idleState", &salonPet::idleState).op("BackToIdle", &salonPet::BackToIdle);
  }
};

// Item id 0 to 9 stands for item 1 to 10: "hats/hats_0" + (id + 1) for ids 0 to 8, and the
// plain "hats/hats_10" for id 9.
std::string itemAttachmentName(const std::string& kind, int id);
// A skeletal pet's hair that is a skin: "hairstyle_0" + (id + 1) for every id.
std::string hairSkinName(int id);

}  // namespace bg
