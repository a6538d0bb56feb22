#pragma once
// The elephant's treatment: thorns in its skin, pulled out sideways with a tweezer.
#include <memory>
#include <vector>

#include "clinic/dragTool.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

// Counts the thorns still in; when the last one falls the healed elephant is shown.
class elefManager : public Component {
  BG_COMPONENT(elefManager)
  Ref<GameObject> tweezer;
  Ref<GameObject> thornsObj;
  Ref<GameObject> elef;
  int thorns = 5;

  void DropThorn();
  static void reflect(Reflect<elefManager>& r) {
    r.field("tweezer", &elefManager::tweezer).field("thornsObj", &elefManager::thornsObj).field("elef", &elefManager::elef)
        .field("thorns", &elefManager::thorns).op("DropThorn", &elefManager::DropThorn);
  }
};

// A thorn: slides only rightwards along its own line while in the skin, stretching the skin
// frame by frame; 0.7 units out it is free, and let go then it falls.
class elefThorn : public Component {
  BG_COMPONENT(elefThorn)
  Ref<SpriteRenderer> skin;
  std::vector<std::shared_ptr<Sprite>> skins;
  Vec3 startPos;
  bool dropped = false;
  bool isOut = false;

  static constexpr float outDistance = 0.7f;
  static constexpr size_t skinFrames = 7;

  void start() override;
  void update() override;
  void TryDrop();
  static void reflect(Reflect<elefThorn>& r) {
    r.field("skin", &elefThorn::skin).field("skins", &elefThorn::skins).op("TryDrop", &elefThorn::TryDrop);
  }

 private:
  void showSkin(size_t frame);
};

// The tweezer: picked up like every tool, never glides home; while its tip grips a thorn only
// x follows the finger, so the thorn can only be pulled sideways.
class elefTweezer : public Component, public DragTool {
  BG_COMPONENT(elefTweezer)
  bool gotThorn = false;

  void start() override;
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  static void reflect(Reflect<elefTweezer>& r) { reflectCore(r); }
};

// The tweezer's tip (a trigger child of the tweezer): grips the first thing it touches and lets
// it go whenever the finger lifts, anywhere on the screen.
class elefTweezerTrigger : public Component {
  BG_COMPONENT(elefTweezerTrigger)
  Ref<SpriteRenderer> tweezer;
  std::shared_ptr<Sprite> openSprite;
  std::shared_ptr<Sprite> closeSprite;
  bool gotThorn = false;
  Ref<GameObject> currentThorn;

  void triggerEnter(Collider& other) override;
  void update() override;
  static void reflect(Reflect<elefTweezerTrigger>& r) {
    r.field("tweezer", &elefTweezerTrigger::tweezer).field("openSprite", &elefTweezerTrigger::openSprite)
        .field("closeSprite", &elefTweezerTrigger::closeSprite);
  }
};

}  // namespace bg
