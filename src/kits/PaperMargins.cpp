/*
 * Stretches the rectangle to its parent's edges, then insets it: margin 260 at scale 0.5 takes 130
 * pixels off each side.
 */
#include "PaperMargins.hpp"

namespace bg {

BG_REGISTER(PaperMargins)

void PaperMargins::apply() {
  auto* rt = gameObject().getComponent<RectTransform>();
  if (!rt) return;
  float s = scaler ? scaler->scaleFactor() : 1;
  if (s == applied_) return;
  applied_ = s;
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {-2 * margin.x * s, -2 * margin.y * s};
  gameObject().hasChanged = true;
}

}  // namespace bg
