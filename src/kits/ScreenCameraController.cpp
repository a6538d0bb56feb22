#include "ScreenCameraController.hpp"

#include <algorithm>

namespace bg {

BG_REGISTER(ScreenCameraController)

Rect PaintCamera::viewport(int screenWidth, int screenHeight) const {
  float w = static_cast<float>(screenWidth - left - right), h = static_cast<float>(screenHeight - bottom - top);
  return {static_cast<float>(left), static_cast<float>(bottom), std::max(0.f, w), std::max(0.f, h)};
}

void initCameraSize(PaintCamera& camera, const PaintCanvas& canvas, int screenWidth, int screenHeight) {
  Rect v = camera.viewport(screenWidth, screenHeight);
  float pageW = static_cast<float>(canvas.width), pageH = static_cast<float>(canvas.height);
  if (v.w <= 0 || v.h <= 0) {
    camera.fitSize = pageH / 2;
    return;
  }
  // Half the page's height, or more when the viewport is narrower than the page.
  float viewAspect = v.w / v.h;
  camera.fitSize = std::max(pageH / 2, pageW / 2 / viewAspect);
}

void ScreenCameraController::awake() {
  if (!canvas) canvas = gameObject().getComponent<PaintCanvas>();
  if (!canvas) {
    logError("ScreenCameraController on \"" + gameObject().path() + "\" has no page to show");
    return;
  }
  // Until a rectangle says otherwise the page fills the screen.
  initCameraSize(camera, *canvas, engine().screenWidth(), engine().screenHeight());
  ResetCameraSize();
}

void ScreenCameraController::setViewportOffsets(int left, int bottom, int right, int top) {
  camera.left = left;
  camera.bottom = bottom;
  camera.right = right;
  camera.top = top;
}

void ScreenCameraController::ResetCameraSize() {
  if (!canvas) return;
  camera.orthographicSize = camera.fitSize;
  camera.center = {canvas->width / 2.f, canvas->height / 2.f};
  ++fits_;
  canvas->placeOnScreen(pageOnScreen());
}

Rect ScreenCameraController::pageOnScreen() const {
  if (!canvas || camera.orthographicSize <= 0) return {};
  Rect v = camera.viewport(engine().screenWidth(), engine().screenHeight());
  float scale = v.h / (2 * camera.orthographicSize);  // screen pixels per page pixel
  float w = canvas->width * scale, h = canvas->height * scale;
  // The page's centre (y down) relative to the camera's centre, on screen (y up).
  float cx = v.x + v.w / 2 + (canvas->width / 2.f - camera.center.x) * scale;
  float cy = v.y + v.h / 2 - (canvas->height / 2.f - camera.center.y) * scale;
  return {cx - w / 2, cy - h / 2, w, h};
}

}  // namespace bg
