#pragma once
// The giraffe's treatment: a scanner reveals crooked bones, the finger holds each straight.
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

// The scanner. Its own animation calls PlaySfx when its sound is due and EndAnim at its end.
class GirrafScanner : public Component {
  BG_COMPONENT(GirrafScanner)
  Ref<GameObject> bones;
  Ref<GameObject> giraffe;
  Ref<GameObject> voice2;
  int bonesDone = 0;

  static constexpr int boneCount = 8;

  void GetBone();
  void EndAnim();
  void PlaySfx();
  static void reflect(Reflect<GirrafScanner>& r) {
    r.field("bones", &GirrafScanner::bones).field("giraffe", &GirrafScanner::giraffe).field("voice2", &GirrafScanner::voice2)
        .field("bonesDone", &GirrafScanner::bonesDone)
        .op("GetBone", &GirrafScanner::GetBone).op("EndAnim", &GirrafScanner::EndAnim).op("PlaySfx", &GirrafScanner::PlaySfx);
  }
};

// A crooked bone: while the finger holds it, it turns a little toward 0 degrees each frame
// (faster on longer frames); under 4 degrees it is straight and the correct bone takes its place.
class GiraffBone : public Component {
  BG_COMPONENT(GiraffBone)
  bool done = false;
  bool canFix = false;
  Ref<GameObject> trueBone;
  Ref<AudioSource> sfx;

  static constexpr float turnRate = 1.7f;
  static constexpr float straightBelow = 4;

  void pointerDown() override;
  void pointerUp() override;
  void update() override;
  static void reflect(Reflect<GiraffBone>& r) { r.field("trueBone", &GiraffBone::trueBone).field("sfx", &GiraffBone::sfx); }
};

}  // namespace bg
