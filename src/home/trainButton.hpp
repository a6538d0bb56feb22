#pragma once
// A home menu button: a car of the train, a promoted-app button, or a button inside a panel
// (an animal of the animal choice, a game of the salon panel). Its id says what a tap does.
#include <string>

#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

class trainButton : public Component {
  BG_COMPONENT(trainButton)
  int id = 0;
  std::string name;
  Ref<GameObject> closeButton;
  Ref<GameObject> animalMenu;
  Ref<GameObject> abecorMenu;
  Ref<GameObject> salonPanel;
  Ref<GameObject> settingBut;
  Ref<GameObject> instaButt;
  Ref<Animator> anim;
  Ref<AudioSource> sfx;

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void pointerUpAsButton() override;
  // The button may sit on a canvas as well as on a world collider.
  bool handlesPointer() const override { return true; }
  void Open();
  // Brings back the settings and Instagram buttons a tap put away (a load that failed).
  void showCornerButtons();

  static void reflect(Reflect<trainButton>& r) {
    r.field("id", &trainButton::id)
        .field("name", &trainButton::name)
        .field("closeButton", &trainButton::closeButton)
        .field("animalMenu", &trainButton::animalMenu)
        .field("abecorMenu", &trainButton::abecorMenu)
        .field("salonPanel", &trainButton::salonPanel)
        .field("settingBut", &trainButton::settingBut)
        .op("Open", &trainButton::Open);
  }

 private:
  void playSfx();
  void click();
};

// What a car's tap does, by id; null for an id the menu does not know.
struct TrainAction {
  enum class Then { AnimalMenu, SalonPanel, LessonMenu, LoadGame };
  int id;
  int title;  // index into homeManager.titleAudios, -1 for none
  bool setsGame;
  Then then;
  bool opensUi;
};
const TrainAction* trainActionFor(int id);

}  // namespace bg
