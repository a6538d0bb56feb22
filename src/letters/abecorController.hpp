#pragma once
// The letter being traced: its strokes in writing order, the hint hand that shows the stroke to
// trace now, and the move from one stroke to the next. One per letter, on the letter's root;
// its object also carries the audio source of the stroke-done sound.
#include <string>
#include <vector>

#include "abecorFill.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

class abecorController : public Component {
  BG_COMPONENT(abecorController)
  Ref<Animator> handAnim;
  std::vector<std::string> handAnimNames;
  std::vector<Ref<abecorFill>> parts;
  int currentPart = 0;
  bool isEnglish = false;

  void start() override;
  void NextPart();
  static void reflect(Reflect<abecorController>& r) {
    r.field("handAnim", &abecorController::handAnim).field("handAnimNames", &abecorController::handAnimNames)
        .field("parts", &abecorController::parts).field("currentPart", &abecorController::currentPart)
        .field("isEnglish", &abecorController::isEnglish).op("NextPart", &abecorController::NextPart);
  }

 private:
  void showHint();
};

// Turns a stroke picture on the letter: template copies cannot turn their children, so each
// item's values carry the angle of its straight strokes.
class strokeTurn : public Component {
  BG_COMPONENT(strokeTurn)
  float angle = 0;
  void awake() override;
  static void reflect(Reflect<strokeTurn>& r) { r.field("angle", &strokeTurn::angle); }
};

}  // namespace bg
