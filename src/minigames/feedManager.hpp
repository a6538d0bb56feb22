#pragma once
// The feeding game: a hungry animal, its right food and a few wrong ones. Picking a food up says
// its name; the right food dropped at the animal is eaten and the next animal comes 4 s later;
// a wrong food carried away earns a try-again voice and glides back.
#include <memory>
#include <vector>

#include "clinic/dragTool.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

class feedManager : public Component {
  BG_COMPONENT(feedManager)
  // One set-up per animal, all inactive as laid out; entry currentAnimal - 1 is shown.
  std::vector<Ref<GameObject>> animals;
  // The spoken name of each food, by food id.
  std::vector<std::shared_ptr<AudioClip>> foodNames;

  void start() override;
  void update() override;
  void PlayFoodName(int id);
  void GoNext();
  void Reload();
  void GoHome();
  static void reflect(Reflect<feedManager>& r) {
    r.field("animals", &feedManager::animals).field("foodNames", &feedManager::foodNames)
        .op("PlayFoodName", &feedManager::PlayFoodName).op("GoNext", &feedManager::GoNext)
        .op("Reload", &feedManager::Reload).op("GoHome", &feedManager::GoHome);
  }

 private:
  Ref<AudioSource> audio_;
};

// One food item. The right food (`isFood`) keeps its picture; a wrong one shows a random other
// food from `foodSprotes`, and says that food's name when picked up.
class feedDrag : public Component, public DragTool {
  BG_COMPONENT(feedDrag)
  std::vector<std::shared_ptr<Sprite>> foodSprotes;
  int index = 0;
  bool isFood = false;
  Ref<GameObject> targetObj;
  int rndIndex = 0;

  // Released closer than this to targetPos, the right food is eaten; a wrong food carried
  // farther than this from its place earns the try-again voice.
  static constexpr float kReach = 3.0f;

  void start() override;
  void update() override;
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  static void reflect(Reflect<feedDrag>& r) {
    r.field("foodSprotes", &feedDrag::foodSprotes).field("index", &feedDrag::index).field("isFood", &feedDrag::isFood)
        .field("targetPos", &DragTool::targetPos).field("targetObj", &feedDrag::targetObj);
  }

 private:
  void showRandomWrongFood();
};

// Lays out a set-up's food on the cloth: keeps the first `count` items (the right food first)
// and deals them to evenly spaced places in a random order, so the right food is not always in
// the same place. Runs when the set-up is shown, before the items take their resting places.
class feedTable : public Component {
  BG_COMPONENT(feedTable)
  std::vector<Ref<GameObject>> items;
  int count = 4;
  Vec3 centre;
  float spacing = 2.2f;
  // Alternate places sit this much higher and lower, like food put down by hand.
  float stagger = 0.2f;

  void awake() override;
  static void reflect(Reflect<feedTable>& r) {
    r.field("items", &feedTable::items).field("count", &feedTable::count).field("centre", &feedTable::centre)
        .field("spacing", &feedTable::spacing).field("stagger", &feedTable::stagger);
  }
};

}  // namespace bg
