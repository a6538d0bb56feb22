/*
 * Keeps the painted surface and the texture that shows it in step. Kits paint on the surface,
 * which records what became dirty; refresh composites that part into the texture and raises its
 * version. A page made elsewhere replaces surface and picture together through showPrepared. The
 * rectangle functions convert between screen pixels and page pixels.
 */
#include "PaintCanvas.hpp"

#include <algorithm>
#include <cstring>

namespace bg {

BG_REGISTER(PaintCanvas)

void PaintCanvas::awake() { ensureSurface(); }

void PaintCanvas::ensureSurface() {
  // The texture doubles as the "already built" mark, so later calls cost nothing and the size is
  // clamped only once.
  if (texture_) return;
  width = std::clamp(width, 16, 4096);
  height = std::clamp(height, 16, 4096);
  // A blank page is plain paper, so its picture is the paint as it is: the frame that builds the
  // scene fills two buffers and composites nothing.
  surface_.reset(width, height, toRgba(paperColor));
  surface_.takeDirty();
  texture_ = std::make_shared<Texture>();
  texture_->id = "paint:" + gameObject().name;
  texture_->width = width;
  texture_->height = height;
  texture_->rgba = surface_.composite();
  sprite_ = std::make_shared<Sprite>();
  sprite_->id = texture_->id;
  sprite_->texture = texture_;
  sprite_->w = width;
  sprite_->h = height;
  if (auto* image = gameObject().getComponent<Image>()) {
    image->sprite = sprite_;
    image->preserveAspect = false;  // the camera controller gives the rectangle the page's shape
  } else {
    logError("PaintCanvas on \"" + gameObject().path() + "\" has no Image to show the page");
  }
}

void PaintCanvas::refresh() {
  ensureSurface();
  PixelRect dirty = surface_.takeDirty();
  if (dirty.empty()) return;
  surface_.composite(dirty, texture_->rgba);
  ++texture_->version;
}

void PaintCanvas::showPrepared(PaintSurface&& surface, std::vector<std::uint8_t>&& picture) {
  ensureSurface();
  // Checked before anything is moved, so a page of the wrong size leaves the current one intact.
  // Four bytes per pixel.
  if (surface.width() != width || surface.height() != height || picture.size() != size_t(width) * height * 4) {
    logError("PaintCanvas on \"" + gameObject().path() + "\": a prepared page of " + std::to_string(surface.width()) + "x" +
             std::to_string(surface.height()) + " does not fit the " + std::to_string(width) + "x" + std::to_string(height) + " page");
    return;
  }
  surface_ = std::move(surface);
  surface_.takeDirty();  // the picture shows all of it already
  texture_->rgba = std::move(picture);
  ++texture_->version;
}

Rect PaintCanvas::screenRect() const {
  auto* rt = gameObject().getComponent<RectTransform>();
  if (!rt) return {};
  Vec3 c[4];
  rt->worldCorners(c);
  // Two opposite corners are enough for the rectangle: corner 0 is its origin, corner 2 the far
  // end.
  return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

void PaintCanvas::placeOnScreen(const Rect& r) {
  auto* rt = gameObject().getComponent<RectTransform>();
  if (!rt) return;
  // UI positions are screen pixels; the size is in the parent's units.
  Vec3 scale = gameObject().lossyScale();
  float sx = scale.x != 0 ? scale.x : 1, sy = scale.y != 0 ? scale.y : 1;
  // Dividing undoes the scale: 600 pixels wide at scale 2 needs a size of 300.
  rt->setSize({r.w / sx, r.h / sy});
  Vec3 p = gameObject().position();
  // The position is where the pivot sits: with pivot 0.5, a 600 wide rectangle starting at 100 is
  // placed at 400.
  gameObject().setPosition({r.x + rt->pivot.x * r.w, r.y + rt->pivot.y * r.h, p.z});
}

Vec2 PaintCanvas::toPage(Vec2 s) const {
  Rect r = screenRect();
  // Avoids dividing by zero; the answer lies outside the page.
  if (r.w <= 0 || r.h <= 0) return {-1, -1};
  // Page rows count down from the top while screen y grows upwards, hence the flip: with r.y 100,
  // r.h 400 and height 800, screen y 400 gives row 200.
  return {(s.x - r.x) / r.w * width, (r.y + r.h - s.y) / r.h * height};
}

std::vector<std::uint8_t> PaintCanvas::picture() {
  // Brings in strokes not yet composited, so the returned copy is current.
  refresh();
  return texture_->rgba;
}

std::vector<std::uint8_t> artAtPageSize(Pixels art, int width, int height) {
  if (art.width <= 0 || art.height <= 0 || art.rgba.size() < size_t(art.width) * art.height * 4) return {};
  if (art.width == width && art.height == height) return std::move(art.rgba);
  std::vector<std::uint8_t> out(size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // Nearest-pixel scaling in whole numbers: for art 500 high on a page of 1000, rows 0 and 1
    // both read art row 0.
    const size_t row = size_t(y * art.height / height) * art.width;
    for (int x = 0; x < width; ++x)
      std::memcpy(&out[(size_t(y) * width + x) * 4], &art.rgba[(row + size_t(x * art.width / width)) * 4], 4);
  }
  return out;
}

}  // namespace bg
