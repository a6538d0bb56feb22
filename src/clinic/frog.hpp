#pragma once
// The frog's treatment: eye drops from a dropper that sits under the finger.
#include <memory>

#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

// The dropper. Each drop let go within 1 unit (in x and y) of an eye makes that eye's healthy
// picture a quarter more opaque; both fully opaque heal the frog.
class frogDropper : public Component {
  BG_COMPONENT(frogDropper)
  Ref<Animator> dropAnim;
  Ref<SpriteRenderer> eyeL;
  Ref<SpriteRenderer> eyeR;
  Ref<SpriteRenderer> lip;
  std::shared_ptr<Sprite> happy;
  std::shared_ptr<Sprite> unpressed;
  std::shared_ptr<Sprite> pressed;
  Ref<GameObject> tong;
  Ref<GameObject> stars;

  static constexpr float reach = 1;
  static constexpr float healPerDrop = 0.25f;

  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  void TryCure();
  static void reflect(Reflect<frogDropper>& r) {
    r.field("dropAnim", &frogDropper::dropAnim).field("eyeL", &frogDropper::eyeL).field("eyeR", &frogDropper::eyeR)
        .field("lip", &frogDropper::lip).field("happy", &frogDropper::happy).field("unpressed", &frogDropper::unpressed)
        .field("pressed", &frogDropper::pressed).field("tong", &frogDropper::tong).field("stars", &frogDropper::stars)
        .op("TryCure", &frogDropper::TryCure);
  }

 private:
  void showSprite(const std::shared_ptr<Sprite>& s);
};

}  // namespace bg
