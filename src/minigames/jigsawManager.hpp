#pragma once
// The jigsaw: six pieces cut from the animal's picture rest around the board; each dropped near
// its place snaps in with a sound, and the sixth success shows the finished picture, praises the
// child and brings the next animal's puzzle 4 s later.
#include <memory>
#include <vector>

#include "clinic/dragTool.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

class jigsawManager : public Component {
  BG_COMPONENT(jigsawManager)
  // Successful drops since the last finished puzzle, for the whole run: leaving a puzzle half
  // done keeps them, so the next visit needs fewer drops.
  static inline int doneCount = 0;
  // One puzzle per animal, all inactive as laid out; entry currentAnimal - 1 is shown.
  std::vector<Ref<GameObject>> animals;

  static constexpr int kPieces = 6;

  void start() override;
  void update() override;
  void GoNext();
  void Reload();
  void GoHome();
  static void reflect(Reflect<jigsawManager>& r) {
    r.field("animals", &jigsawManager::animals)
        .op("GoNext", &jigsawManager::GoNext).op("Reload", &jigsawManager::Reload).op("GoHome", &jigsawManager::GoHome);
  }
};

// One piece. It has no placed flag: a piece in its place can be picked up and dropped again.
// A piece whose picture is still being cut has no sprite: it shows nothing and cannot be picked
// up; a press that began then is not taken up when the picture arrives.
class drag : public Component, public DragTool {
  BG_COMPONENT(drag)
  Vec3 targetScale{1, 1, 1};
  Ref<GameObject> targetObj;

  // Released closer than this to its place, the piece snaps in.
  static constexpr float kSnap = 1.0f;
  // Drawing layers: placed pieces under loose ones, the held piece over everything.
  static constexpr int kPlacedOrder = 6, kRestingOrder = 10, kHeldOrder = 30;

  void start() override;
  void update() override;
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  static void reflect(Reflect<drag>& r) {
    r.field("targetPos", &DragTool::targetPos).field("targetScale", &drag::targetScale)
        .field("effect", &DragTool::effect).field("targetObj", &drag::targetObj);
  }

 private:
  bool shown();
  void snapIn();
  void setOrder(int order);
  bool held_ = false;  // picked up by this press
};

}  // namespace bg
