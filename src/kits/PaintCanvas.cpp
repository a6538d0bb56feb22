#include "PaintCanvas.hpp"

#include <algorithm>
#include <cstring>

#include "platform/backend.hpp"

namespace bg {

BG_REGISTER(PaintCanvas)

void PaintCanvas::awake() { ensureSurface(); }

void PaintCanvas::ensureSurface() {
  if (texture_) return;
  width = std::clamp(width, 16, 4096);
  height = std::clamp(height, 16, 4096);
  surface_.reset(width, height, toRgba(paperColor));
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

Rect PaintCanvas::screenRect() const {
  auto* rt = gameObject().getComponent<RectTransform>();
  if (!rt) return {};
  Vec3 c[4];
  rt->worldCorners(c);
  return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

void PaintCanvas::placeOnScreen(const Rect& r) {
  auto* rt = gameObject().getComponent<RectTransform>();
  if (!rt) return;
  // UI positions are screen pixels; the size is in the parent's units.
  Vec3 scale = gameObject().lossyScale();
  float sx = scale.x != 0 ? scale.x : 1, sy = scale.y != 0 ? scale.y : 1;
  rt->setSize({r.w / sx, r.h / sy});
  Vec3 p = gameObject().position();
  gameObject().setPosition({r.x + rt->pivot.x * r.w, r.y + rt->pivot.y * r.h, p.z});
}

Vec2 PaintCanvas::toPage(Vec2 s) const {
  Rect r = screenRect();
  if (r.w <= 0 || r.h <= 0) return {-1, -1};
  return {(s.x - r.x) / r.w * width, (r.y + r.h - s.y) / r.h * height};
}

bool PaintCanvas::savePng(const std::filesystem::path& file, std::string& error) {
  refresh();
  auto codec = makeSdlImageCodec();
  return codec->writePng(file, width, height, texture_->rgba, error);
}

std::vector<std::uint8_t> artPixels(Engine& engine, Sprite& sprite, int width, int height) {
  // A page's art is read once, into the page's layers: a picture decoded only for that is not
  // left decoded in the shared cache, or every page a child turns to would stay in memory
  // (megabytes each) until the game ends.
  const bool wasDecoded = sprite.texture && !sprite.texture->rgba.empty();
  if (!engine.assets().ensurePixels(sprite) || !sprite.texture) return {};
  const Texture& t = *sprite.texture;
  int sw = sprite.w > 0 ? sprite.w : t.width, sh = sprite.h > 0 ? sprite.h : t.height;
  std::vector<std::uint8_t> out;
  if (sw > 0 && sh > 0 && sprite.x + sw <= t.width && sprite.y + sh <= t.height) {
    out.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
      int ty = sprite.y + y * sh / height;
      for (int x = 0; x < width; ++x) {
        int tx = sprite.x + x * sw / width;
        std::memcpy(&out[(size_t(y) * width + x) * 4], &t.rgba[(size_t(ty) * t.width + tx) * 4], 4);
      }
    }
  }
  if (!wasDecoded) engine.assets().releasePixels(sprite);
  return out;
}

}  // namespace bg
