#pragma once
// The waiting room's patients (tap to open a treatment) and its camera (intro pan, drag scroll).
#include <string>

#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

// One animal of the waiting room. A press and release less than 5 pixels apart sideways is a
// tap; anything wider was the child scrolling the room.
class mainDrItem : public Component {
  BG_COMPONENT(mainDrItem)
  int id = 0;
  std::string levelName;
  float downX = 0;
  float upX = 0;

  void pointerDown() override;
  void pointerUp() override;
  void LoadLevel();
  static void reflect(Reflect<mainDrItem>& r) {
    r.field("id", &mainDrItem::id).field("levelName", &mainDrItem::levelName).op("LoadLevel", &mainDrItem::LoadLevel);
  }
};

// On the waiting room's camera: slides left to x = 0 when the room opens, then follows the
// finger sideways between x = 0 and x = 14.
class mainCamScroll : public Component {
  BG_COMPONENT(mainCamScroll)
  Vec3 Origin;
  Vec3 Diference;
  bool Drag = false;
  bool started = false;

  static constexpr float panSpeed = 8;
  static constexpr float minX = 0, maxX = 14;

  void update() override;
  void lateUpdate() override;
  static void reflect(Reflect<mainCamScroll>&) {}
};

}  // namespace bg
