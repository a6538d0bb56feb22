#pragma once
// Keeps the page's rectangle clear of the kit's side columns on any screen. The rectangle sits on
// a canvas without a scaler, so its corners are screen pixels as they are; its margins follow the
// controls canvas's scale instead, as if they were laid out in its reference pixels. Put it
// before RectToCanvasPosition on the same object so a new size is fitted in the same frame.
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/ui.hpp"

namespace bg {

class PaperMargins : public Component {
  BG_COMPONENT(PaperMargins)
  // The controls canvas's scaler whose scale the margins follow.
  Ref<CanvasScaler> scaler;
  // Space kept free on each side, left/right and bottom/top, in reference pixels.
  Vec2 margin{260, 40};

  void awake() override { apply(); }
  void update() override { apply(); }
  static void reflect(Reflect<PaperMargins>& r) { r.field("scaler", &PaperMargins::scaler).field("margin", &PaperMargins::margin); }

 private:
  void apply();
  float applied_ = 0;
};

}  // namespace bg
