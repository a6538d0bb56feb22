#pragma once
// Fits the painting kit's camera to a UI rectangle, so the page shows exactly inside it and
// follows it whenever the layout moves or resizes it. Nothing is done in frames in which the
// rectangle stayed where it was.
#include <array>

#include "kits/ScreenCameraController.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/ui.hpp"

namespace bg {

class RectToCanvasPosition : public Component {
  BG_COMPONENT(RectToCanvasPosition)
  Ref<bg::ScreenCameraController> ScreenCameraController;
  // Taken when the object is created, not set in the scene.
  RectTransform* _rt = nullptr;
  CanvasScaler* _cs = nullptr;

  void awake() override;
  void update() override;
  // The rectangle's corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> GetScreenRect(const RectTransform& rectTransform) const;

  static void reflect(Reflect<RectToCanvasPosition>& r) {
    r.field("ScreenCameraController", &RectToCanvasPosition::ScreenCameraController);
  }
};

}  // namespace bg
