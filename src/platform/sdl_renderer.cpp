#include <algorithm>
#include <cmath>

#include "backend.hpp"
#include "sdl_draw.hpp"
#include "sdl_fill.hpp"
#include "text_layout.hpp"

namespace bg {
namespace {

// A Texture's upload, tied to the drawer that made it: a texture drawn by two renderers (tests
// make several) is re-uploaded for each, and one outliving its renderer never touches SDL.
struct CachedTexture {
  std::weak_ptr<int> owner;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  ~CachedTexture() {
    if (!owner.expired() && texture) SDL_DestroyTexture(texture);
  }
};

Uint8 toByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }
SDL_Color toSdl(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

Vec2 lerp2(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

// The item's corners are bottom-left, top-left, top-right, bottom-right; (s, t) runs from the
// bottom-left corner right and up.
Vec2 cornerPoint(const DrawItem& item, float s, float t) {
  return lerp2(lerp2(item.corners[0], item.corners[3], s), lerp2(item.corners[1], item.corners[2], s), t);
}

struct UvRect {
  float u0, v0, u1, v1;  // v0 the top row
};

std::vector<SDL_Vertex> fillVertices(const DrawItem& item, SDL_Color color, const UvRect& uv) {
  std::vector<SDL_Vertex> out;
  for (const UnitPoint& p : fillTriangles(item.fill)) {
    const Vec2 at = cornerPoint(item, p.s, p.t);
    out.push_back({{at.x, at.y}, color, {uv.u0 + (uv.u1 - uv.u0) * p.s, uv.v1 + (uv.v0 - uv.v1) * p.t}});
  }
  return out;
}

float length(Vec2 v) { return std::hypot(v.x, v.y); }

// The screen rectangle of an item whose corners make an upright, unmirrored box.
bool uprightBox(const DrawItem& item, SDL_FRect& box) {
  const Vec2 *c = item.corners;
  constexpr float e = 1e-3f;
  auto same = [](float a, float b) { return std::abs(a - b) < e; };
  if (!same(c[0].x, c[1].x) || !same(c[2].x, c[3].x) || !same(c[1].y, c[2].y) || !same(c[0].y, c[3].y) ||
      c[3].x - c[0].x < e || c[0].y - c[1].y < e)
    return false;
  box = {c[1].x, c[1].y, c[3].x - c[0].x, c[0].y - c[1].y};
  return true;
}

}  // namespace

SdlDraw::SdlDraw(SDL_Renderer* renderer) : renderer_(renderer), alive_(std::make_shared<int>(0)) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.num_texture_formats > 0)
    textureFormat_ = info.texture_formats[0];
}

SdlDraw::~SdlDraw() {
  for (auto& [key, entry] : text_) SDL_DestroyTexture(entry.texture);
  if (frameTexture_) SDL_DestroyTexture(frameTexture_);
  // Textures still holding uploads see the token gone; SDL frees them with the renderer.
  alive_.reset();
}

bool SdlDraw::supportsPass(const std::string& name) {
  return glitterMaskDownSample(name) >= 0 || name == "glitterMix";
}

SDL_Texture* SdlDraw::upload(const Texture& texture) {
  if (texture.width <= 0 || texture.height <= 0 ||
      texture.rgba.size() < size_t(texture.width) * texture.height * 4)
    return nullptr;
  auto cached = std::static_pointer_cast<CachedTexture>(texture.backendCache);
  const bool ours = cached && cached->owner.lock() == alive_;
  if (ours && texture.backendVersion == texture.version) return cached->texture;
  if (!ours || cached->width != texture.width || cached->height != texture.height) {
    cached = std::make_shared<CachedTexture>();
    cached->owner = alive_;
    cached->width = texture.width;
    cached->height = texture.height;
    cached->texture = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC,
                                        texture.width, texture.height);
    if (!cached->texture) return nullptr;
    SDL_SetTextureBlendMode(cached->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(cached->texture, SDL_ScaleModeLinear);
    texture.backendCache = cached;
  }
  std::vector<unsigned char> converted(size_t(texture.width) * texture.height * 4);
  SDL_ConvertPixels(texture.width, texture.height, SDL_PIXELFORMAT_RGBA32, texture.rgba.data(),
                    texture.width * 4, textureFormat_, converted.data(), texture.width * 4);
  SDL_UpdateTexture(cached->texture, nullptr, converted.data(), texture.width * 4);
  texture.backendVersion = texture.version;
  return cached->texture;
}

void SdlDraw::submit(SDL_Texture* texture, const Texture* source, std::vector<SDL_Vertex>& vertices) {
  if (vertices.empty()) return;
  // Vertex colours tint the triangles; a tint left on the texture by a copy must not add to it.
  if (texture) {
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
  SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
  if (recording) recording->push_back({source, vertices});
}

void SdlDraw::copy(SDL_Texture* texture, const Texture* source, const SDL_Rect& from, const SDL_FRect& to,
                   SDL_Color color, SDL_RendererFlip flip) {
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  SDL_RenderCopyExF(renderer_, texture, &from, &to, 0, nullptr, flip);
  if (recording) recording->push_back({source, {}, from, to, color, flip});
}

void SdlDraw::drawImage(const DrawItem& item) {
  if (!item.sprite || !item.sprite->texture) return;
  const Sprite& sprite = *item.sprite;
  const Texture& texture = *sprite.texture;
  SDL_Texture* uploaded = upload(texture);
  if (!uploaded) return;
  // A sprite without a region shows its whole texture.
  const bool whole = sprite.w <= 0 || sprite.h <= 0;
  const float tw = float(texture.width), th = float(texture.height);
  UvRect uv{whole ? 0 : sprite.x / tw, whole ? 0 : sprite.y / th,
            whole ? 1 : (sprite.x + sprite.w) / tw, whole ? 1 : (sprite.y + sprite.h) / th};
  // SDL's software renderer copies an upright rectangle several times faster than it fills
  // the same two triangles, and most sprites and UI images are upright and whole.
  SDL_FRect box;
  const bool wholeFill = item.fill.method == FillMethod::Simple || item.fill.amount >= 1;
  if (wholeFill && uprightBox(item, box)) {
    const SDL_Rect from = whole ? SDL_Rect{0, 0, texture.width, texture.height}
                                : SDL_Rect{sprite.x, sprite.y, sprite.w, sprite.h};
    const int flip = (item.flipX ? SDL_FLIP_HORIZONTAL : 0) | (item.flipY ? SDL_FLIP_VERTICAL : 0);
    copy(uploaded, &texture, from, box, toSdl(item.color), static_cast<SDL_RendererFlip>(flip));
    return;
  }
  if (item.flipX) std::swap(uv.u0, uv.u1);
  if (item.flipY) std::swap(uv.v0, uv.v1);
  std::vector<SDL_Vertex> vertices = fillVertices(item, toSdl(item.color), uv);
  // SDL 2.26's software renderer draws two triangles that form an upright rectangle as a plain
  // copy, and loses a quarter turn of the picture doing so. One call per triangle keeps it
  // from pairing them.
  const Vec2 along = item.corners[3] - item.corners[0];
  if (std::abs(along.x) < 1e-3f * std::abs(along.y)) {
    for (size_t i = 0; i + 3 <= vertices.size(); i += 3) {
      std::vector<SDL_Vertex> one(vertices.begin() + i, vertices.begin() + i + 3);
      submit(uploaded, &texture, one);
    }
    return;
  }
  submit(uploaded, &texture, vertices);
}

void SdlDraw::drawSolid(const DrawItem& item) {
  std::vector<SDL_Vertex> vertices = fillVertices(item, toSdl(item.color), {0, 0, 0, 0});
  submit(nullptr, nullptr, vertices);
}

const SdlDraw::TextEntry* SdlDraw::textEntry(const DrawItem& item, float boxWidth) {
  TextKey key{item.text, std::lround(item.fontSize * 64), int(item.align), std::lround(boxWidth)};
  if (auto it = text_.find(key); it != text_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
  }
  TextEntry entry;
  entry.lastUsed = frame_;
  const TextLayout layout = layoutText(item.text, item.fontSize, boxWidth, item.align);
  if (!layout.error.empty() && !warnedFont_) {
    SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "text not drawn: %s", layout.error.c_str());
    warnedFont_ = true;
  }
  const TextBitmap bitmap = rasterizeText(layout);
  if (bitmap.width > 0 && bitmap.height > 0) {
    // White ink with the coverage as alpha; the item's colour tints it when drawn, so one
    // texture serves every colour and fade of the same text.
    std::vector<Uint32> pixels(bitmap.alpha.size());
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (Uint32(bitmap.alpha[i]) << 24) | 0xFFFFFFu;
    entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      bitmap.width, bitmap.height);
    if (entry.texture) {
      SDL_UpdateTexture(entry.texture, nullptr, pixels.data(), bitmap.width * 4);
      SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    }
    entry.width = bitmap.width;
    entry.height = bitmap.height;
    entry.originX = bitmap.originX;
    entry.originY = bitmap.originY;
    entry.blockWidth = layout.width;
    entry.blockHeight = layout.height;
  }
  auto& stored = text_.emplace(std::move(key), entry).first->second;
  return stored.texture ? &stored : nullptr;
}

void SdlDraw::drawText(const DrawItem& item) {
  if (item.text.empty() || !(item.fontSize > 0)) return;
  // The box's own axes: x along its bottom edge, y up its left edge (rotated boxes turn the text).
  const Vec2 origin = item.corners[0];
  const Vec2 across = item.corners[3] - item.corners[0], up = item.corners[1] - item.corners[0];
  const float boxWidth = length(across), boxHeight = length(up);
  const Vec2 ex = boxWidth > 0 ? across * (1 / boxWidth) : Vec2{1, 0};
  const Vec2 ey = boxHeight > 0 ? up * (1 / boxHeight) : Vec2{0, -1};
  const TextEntry* entry = textEntry(item, boxWidth);
  if (!entry) return;

  const float spare = boxWidth - entry->blockWidth;
  const float blockLeft = item.align == TextAlign::Left ? 0 : item.align == TextAlign::Right ? spare : spare / 2;
  const float blockTop = (boxHeight + entry->blockHeight) / 2;  // vertically centred
  const float left = blockLeft - entry->originX, top = blockTop + entry->originY;
  Vec2 topLeft = origin + ex * left + ey * top;
  const SDL_Color color = toSdl(item.color);
  if (std::abs(ex.y) < 1e-4f && std::abs(ey.x) < 1e-4f && ex.x > 0 && ey.y < 0) {
    // Upright text lands on whole pixels so it stays sharp, and is a plain copy.
    const SDL_FRect to{std::round(topLeft.x), std::round(topLeft.y), float(entry->width), float(entry->height)};
    copy(entry->texture, nullptr, {0, 0, entry->width, entry->height}, to, color, SDL_FLIP_NONE);
    return;
  }
  const Vec2 right = ex * float(entry->width), down = ey * -float(entry->height);
  const Vec2 bl = topLeft + down, tl = topLeft, tr = topLeft + right, br = topLeft + right + down;
  std::vector<SDL_Vertex> vertices{
      {{bl.x, bl.y}, color, {0, 1}}, {{tl.x, tl.y}, color, {0, 0}}, {{tr.x, tr.y}, color, {1, 0}},
      {{bl.x, bl.y}, color, {0, 1}}, {{tr.x, tr.y}, color, {1, 0}}, {{br.x, br.y}, color, {1, 1}}};
  submit(entry->texture, nullptr, vertices);
}

void SdlDraw::dropUnusedText() {
  // Texts not shown for two seconds go; a changing score would otherwise pile up textures.
  constexpr long kKeepFrames = 120;
  if (frame_ % kKeepFrames != 0 && text_.size() < 512) return;
  for (auto it = text_.begin(); it != text_.end();) {
    if (frame_ - it->second.lastUsed >= (text_.size() < 512 ? kKeepFrames : 1)) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = text_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlDraw::draw(const DrawList& list) {
  ++frame_;
  int outWidth = 0, outHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
  SDL_RenderSetScale(renderer_, 1, 1);
  const SDL_Color clear = toSdl(list.clear);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (list.width > 0 && list.height > 0)
    SDL_RenderSetScale(renderer_, float(outWidth) / list.width, float(outHeight) / list.height);
  for (const DrawItem& item : list.items) {
    switch (item.kind) {
      case DrawItem::Kind::Image: drawImage(item); break;
      case DrawItem::Kind::Solid: drawSolid(item); break;
      case DrawItem::Kind::Text: drawText(item); break;
    }
  }
  SDL_RenderSetScale(renderer_, 1, 1);
  runPostPasses(list);
  dropUnusedText();
}

void SdlDraw::runPostPasses(const DrawList& list) {
  if (list.postPasses.empty()) return;
  if (!readPixels(frameWidth_, frameHeight_, framePixels_)) return;
  // The mask is this frame's temporary target: made by its pass, gone with the frame.
  GlitterMask mask;
  bool changed = false;
  for (const std::string& pass : list.postPasses) {
    if (const int downSample = glitterMaskDownSample(pass); downSample >= 0) {
      mask = makeGlitterMask(framePixels_.data(), frameWidth_, frameHeight_, downSample);
    } else if (pass == "glitterMix" && !mask.value.empty()) {
      mixGlitter(framePixels_.data(), frameWidth_, frameHeight_, mask, frame_);
      changed = true;
    }
  }
  if (!changed) return;
  int w = 0, h = 0;
  if (frameTexture_) SDL_QueryTexture(frameTexture_, nullptr, nullptr, &w, &h);
  if (!frameTexture_ || w != frameWidth_ || h != frameHeight_) {
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    frameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                      frameWidth_, frameHeight_);
    if (!frameTexture_) return;
    SDL_SetTextureBlendMode(frameTexture_, SDL_BLENDMODE_NONE);
  }
  SDL_UpdateTexture(frameTexture_, nullptr, framePixels_.data(), frameWidth_ * 4);
  SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
}

bool SdlDraw::readPixels(int& width, int& height, std::vector<unsigned char>& rgba) {
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0)
    return false;
  rgba.resize(size_t(width) * height * 4);
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

namespace {

// Headless: the same drawer on an SDL software renderer over a plain surface.
class SoftwareRenderer final : public Renderer {
 public:
  SoftwareRenderer(SDL_Surface* surface, SDL_Renderer* renderer)
      : surface_(surface), renderer_(renderer), draw_(std::make_unique<SdlDraw>(renderer)) {}
  ~SoftwareRenderer() override {
    draw_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  void draw(const DrawList& list) override { draw_->draw(list); }
  void present() override { SDL_RenderPresent(renderer_); }
  bool readPixels(int& width, int& height, std::vector<unsigned char>& rgba) override {
    return draw_->readPixels(width, height, rgba);
  }
  bool supportsPass(const std::string& name) const override { return SdlDraw::supportsPass(name); }
  // The glitter mask is an 8-bit buffer of its own, whatever the surface.
  bool supportsSingleChannelTargets() const override { return true; }

  SdlDraw& drawer() { return *draw_; }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  std::unique_ptr<SdlDraw> draw_;
};

}  // namespace

std::unique_ptr<Renderer> makeSoftwareRenderer(int width, int height) {
  // No alpha in the target: shots come out opaque whatever the items' alpha did to it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                        SDL_PIXELFORMAT_RGB888);
  if (!surface) return nullptr;
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::make_unique<SoftwareRenderer>(surface, renderer);
}

bool drawingSupportsPass(const std::string& name) { return SdlDraw::supportsPass(name); }

}  // namespace bg
