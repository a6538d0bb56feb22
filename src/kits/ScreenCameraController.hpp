#pragma once
// The painting kit's screen camera: it looks at the page and shows it inside a viewport, a part
// of the screen given by offsets from the screen's edges. Its size is, like an orthographic
// camera's, half the visible height, here in page pixels; the kit fits it so the whole page
// shows, centred, as large as the viewport allows.
#include "kits/PaintCanvas.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

struct PaintCamera {
  // Viewport offsets in whole pixels from the screen's left, bottom, right and top edges.
  int left = 0, bottom = 0, right = 0, top = 0;
  // The size at which the whole page fits the viewport, and the size in use.
  float fitSize = 0;
  float orthographicSize = 0;
  // The page pixel at the viewport's centre.
  Vec2 center;
  // The viewport in screen pixels (origin bottom-left).
  Rect viewport(int screenWidth, int screenHeight) const;
};

// Re-initialises the camera's size for a canvas: the size at which the whole page fits.
void initCameraSize(PaintCamera& camera, const PaintCanvas& canvas, int screenWidth, int screenHeight);

class ScreenCameraController : public Component {
  BG_COMPONENT(ScreenCameraController)
  // The page this camera shows; empty: the PaintCanvas on the same object.
  Ref<PaintCanvas> canvas;
  PaintCamera camera;

  void setViewportOffsets(int left, int bottom, int right, int top);
  // Back to the fitted size, centred on the page, and shows the page there.
  void ResetCameraSize();
  // Where the page shows on screen with the camera as it is.
  Rect pageOnScreen() const;
  // How often the page was fitted (each ResetCameraSize), for tests and the trace.
  int fits() const { return fits_; }

  void awake() override;
  static void reflect(Reflect<ScreenCameraController>& r) {
    r.field("canvas", &ScreenCameraController::canvas).op("ResetCameraSize", &ScreenCameraController::ResetCameraSize);
  }

 private:
  int fits_ = 0;
};

}  // namespace bg
