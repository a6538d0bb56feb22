#pragma once
// The drawing kit: painting with the finger on a blank page. Each new pointer sample is joined
// to the last, so a fast stroke stays one unbroken line.
#include "kits/PaintKit.hpp"

namespace bg {

class CanvasPainter : public PaintKit {
  BG_COMPONENT(CanvasPainter)
  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  static void reflect(Reflect<CanvasPainter>& r) { reflectKit(r); }

 protected:
  const char* kitName() const override { return "drawing"; }
};

}  // namespace bg
