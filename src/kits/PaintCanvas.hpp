#pragma once
// The painting kit's page on screen: a paint surface shown through the UI image on the same
// object. The kit's screen camera controller places the image; the kit components (drawing,
// colouring, tracing) on the same object take the pointer and change the surface.
#include <filesystem>
#include <memory>
#include <string>

#include "kits/PaintSurface.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/ui.hpp"

namespace bg {

class PaintCanvas : public Component {
  BG_COMPONENT(PaintCanvas)
  // Page size in pixels; colouring and tracing art is drawn at this size.
  int width = 1400;
  int height = 930;
  Color paperColor{1, 1, 1, 1};

  PaintSurface& surface() { ensureSurface(); return surface_; }
  const PaintSurface& surface() const { return surface_; }
  const std::shared_ptr<Texture>& texture() { ensureSurface(); return texture_; }

  // The page's place on screen in pixels (origin bottom-left), and putting it there.
  Rect screenRect() const;
  void placeOnScreen(const Rect& r);
  // Screen pixel to page pixel (x right, y down); points off the page map off it.
  Vec2 toPage(Vec2 screen) const;
  Vec2 pointerOnPage() const { return toPage(engine().pointer()); }

  // Shows the surface's changes now (otherwise done once a frame, after the updates).
  void refresh();
  // Puts a page made ready on a worker in place of the current one: its surface and the picture
  // already composited from it, both moved in.
  void showPrepared(PaintSurface&& surface, std::vector<std::uint8_t>&& picture);
  // The shown picture, its latest changes included (a copy, for writing on a worker).
  std::vector<std::uint8_t> picture();

  void awake() override;
  void lateUpdate() override { refresh(); }
  bool handlesPointer() const override { return true; }
  static void reflect(Reflect<PaintCanvas>& r) {
    r.field("width", &PaintCanvas::width).field("height", &PaintCanvas::height).field("paperColor", &PaintCanvas::paperColor);
  }

 private:
  void ensureSurface();
  PaintSurface surface_;
  std::shared_ptr<Texture> texture_;
  std::shared_ptr<Sprite> sprite_;
};

// A page's art at exactly width x height (nearest pixel when its size differs). Pure pixel work,
// for the worker that prepares a page.
std::vector<std::uint8_t> artAtPageSize(Pixels art, int width, int height);

}  // namespace bg
