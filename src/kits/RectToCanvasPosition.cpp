/*
 * Turns a rectangle's corners into viewport offsets for the camera controller and refits the page
 * to them. The shared hasChanged flag drives it: a frame with the flag clear costs one test, and a
 * fit clears it.
 */
#include "RectToCanvasPosition.hpp"

namespace bg {

BG_REGISTER(RectToCanvasPosition)

void RectToCanvasPosition::awake() {
  _rt = gameObject().getComponent<RectTransform>();
  // Forces a fit on the first update, even if the layout has not moved the rectangle.
  gameObject().hasChanged = true;
  _cs = gameObject().getComponentInParent<CanvasScaler>();
  if (!_rt) logError("RectToCanvasPosition on \"" + gameObject().path() + "\" has no RectTransform");
  if (!ScreenCameraController) logError("RectToCanvasPosition on \"" + gameObject().path() + "\" has no ScreenCameraController set");
}

void RectToCanvasPosition::update() {
  if (!_rt || !ScreenCameraController || !gameObject().hasChanged) return;
  gameObject().hasChanged = false;
  std::array<Vec3, 4> corners = GetScreenRect(*_rt);
  auto& controller = *ScreenCameraController;
  const int screenW = engine().screenWidth(), screenH = engine().screenHeight();
  // Whole pixels, truncated towards zero.
  controller.setViewportOffsets(static_cast<int>(corners[0].x), static_cast<int>(corners[0].y),
                                static_cast<int>(screenW - corners[2].x), static_cast<int>(screenH - corners[2].y));
  // Needs the offsets set above, and must precede ResetCameraSize, which copies fitSize into the
  // size in use.
  if (controller.canvas) initCameraSize(controller.camera, *controller.canvas, screenW, screenH);
  controller.ResetCameraSize();
}

std::array<Vec3, 4> RectToCanvasPosition::GetScreenRect(const RectTransform& rectTransform) const {
  std::array<Vec3, 4> corners;
  rectTransform.worldCorners(corners.data());
  if (_cs) {
    float s = _cs->scaleFactor();
    for (Vec3& c : corners) c = c * s;
  }
  return corners;
}

}  // namespace bg
