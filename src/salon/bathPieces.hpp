#pragma once
// The little things on the pet that answer the bath tools every frame: soap bubbles come where
// the soap passes and the shower rinses them; water drops come under the shower and the dryer
// blows them off; wet patches come while the shower runs and the towel wipes them. Each shows
// and hides through its own animation and can come and go any number of times.
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

class soapBubble : public Component {
  BG_COMPONENT(soapBubble)
  Ref<GameObject> hand;    // the soap
  Ref<GameObject> shower;  // the shower
  bool isOn = false;
  Ref<AudioSource> soapComeAudio;  // its own object's, taken at scene start

  void start() override;
  void update() override;
  static void reflect(Reflect<soapBubble>& r) {
    r.field("hand", &soapBubble::hand).field("shower", &soapBubble::shower).field("isOn", &soapBubble::isOn);
  }
};

class waterDrop : public Component {
  BG_COMPONENT(waterDrop)
  Ref<GameObject> hand;    // the dryer
  Ref<GameObject> shower;  // the shower
  bool isOn = false;

  void update() override;
  static void reflect(Reflect<waterDrop>& r) {
    r.field("hand", &waterDrop::hand).field("shower", &waterDrop::shower).field("isOn", &waterDrop::isOn);
  }
};

class waterPatch : public Component {
  BG_COMPONENT(waterPatch)
  Ref<GameObject> hand;  // the towel
  bool isOn = false;

  void update() override;
  static void reflect(Reflect<waterPatch>& r) { r.field("hand", &waterPatch::hand).field("isOn", &waterPatch::isOn); }
};

}  // namespace bg
