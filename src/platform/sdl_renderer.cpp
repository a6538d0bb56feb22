#include <algorithm>
#include <cmath>
#include <numbers>

#include "backend.hpp"
#include "sdl_draw.hpp"
#include "sdl_fill.hpp"
#include "text_layout.hpp"

namespace bg {
namespace {

Uint8 toByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }
SDL_Color toSdl(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

Vec2 lerp2(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
float length(Vec2 v) { return std::hypot(v.x, v.y); }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Corners are bottom-left, top-left, top-right, bottom-right; (s, t) runs from the bottom-left
// corner right and up.
Vec2 cornerPoint(const Vec2 corners[4], float s, float t) {
  return lerp2(lerp2(corners[0], corners[3], s), lerp2(corners[1], corners[2], s), t);
}

struct UvRect {
  float u0, v0, u1, v1;  // v0 the top row
};

std::vector<SDL_Vertex> fillVertices(const Vec2 corners[4], const Fill& fill, SDL_Color color, const UvRect& uv) {
  std::vector<SDL_Vertex> out;
  for (const UnitPoint& p : fillTriangles(fill)) {
    const Vec2 at = cornerPoint(corners, p.s, p.t);
    out.push_back({{at.x, at.y}, color, {uv.u0 + (uv.u1 - uv.u0) * p.s, uv.v1 + (uv.v0 - uv.v1) * p.t}});
  }
  return out;
}

UvRect uvOf(const SDL_Rect& from, const Texture& texture, bool flipX, bool flipY) {
  const float tw = float(texture.width), th = float(texture.height);
  UvRect uv{from.x / tw, from.y / th, (from.x + from.w) / tw, (from.y + from.h) / th};
  if (flipX) std::swap(uv.u0, uv.u1);
  if (flipY) std::swap(uv.v0, uv.v1);
  return uv;
}

// The output pixels of a box, widened by `margin` for filtering and rounding. Far-off boxes are
// held where whole numbers still hold them.
PixelRect boundsOf(float x0, float y0, float x1, float y1, int margin) {
  auto whole = [](float v) { return std::clamp(v, -1e6f, 1e6f); };
  const int l = int(std::floor(whole(x0))) - margin, t = int(std::floor(whole(y0))) - margin;
  const int r = int(std::ceil(whole(x1))) + margin, b = int(std::ceil(whole(y1))) + margin;
  return {l, t, r - l, b - t};
}

PixelRect boundsOf(const Vec2* points, size_t count, int margin) {
  if (count == 0) return {};
  float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (size_t i = 1; i < count; ++i) {
    x0 = std::min(x0, points[i].x), x1 = std::max(x1, points[i].x);
    y0 = std::min(y0, points[i].y), y1 = std::max(y1, points[i].y);
  }
  return boundsOf(x0, y0, x1, y1, margin);
}

// SDL's software renderer places copies on whole pixels: it truncates the position and the
// size of the target box. Doing it here first lets a slowly drifting cloud count as unmoved
// until it really moves a pixel. Sizes a rounding error short of a whole number are that number.
SDL_FRect wholePixels(const SDL_FRect& r) {
  auto whole = [](float v) { return std::clamp(v, -1e6f, 1e6f); };
  return {float(int(whole(r.x))), float(int(whole(r.y))), float(std::max(int(whole(r.w) + 1e-3f), 1)),
          float(std::max(int(whole(r.h) + 1e-3f), 1))};
}

bool same(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool same(const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool same(const SDL_Vertex& a, const SDL_Vertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && same(a.color, b.color) &&
         a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

Uint32 textureFormatOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0 && info.num_texture_formats > 0) return info.texture_formats[0];
  return SDL_PIXELFORMAT_ARGB8888;
}

bool isSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

SdlDraw::SdlDraw(SDL_Renderer* renderer)
    : renderer_(renderer),
      textureFormat_(textureFormatOf(renderer)),
      software_(isSoftware(renderer)),
      textures_(renderer, textureFormat_) {}

SdlDraw::~SdlDraw() {
  for (auto& [key, entry] : text_) SDL_DestroyTexture(entry.texture);
  if (frameTexture_) SDL_DestroyTexture(frameTexture_);
}

bool SdlDraw::supportsPass(const std::string& name) {
  return glitterMaskDownSample(name) >= 0 || name == "glitterMix";
}

bool SdlDraw::Op::sameAs(const Op& o) const {
  if (kind != o.kind || texture != o.texture || version != o.version || text != o.text || flip != o.flip ||
      !same(color, o.color))
    return false;
  if (kind == Kind::Triangles)
    return std::equal(vertices.begin(), vertices.end(), o.vertices.begin(), o.vertices.end(),
                      [](const SDL_Vertex& a, const SDL_Vertex& b) { return same(a, b); });
  return same(from, o.from) && same(to, o.to) && angle == o.angle;
}

// ---------------------------------------------------------------- planning: items become ops

void SdlDraw::plan(const DrawList& list) {
  ops_.clear();
  for (const DrawItem& item : list.items) {
    switch (item.kind) {
      case DrawItem::Kind::Image: planImage(item); break;
      case DrawItem::Kind::Solid: planSolid(item); break;
      case DrawItem::Kind::Text: planText(item); break;
    }
  }
}

void SdlDraw::planImage(const DrawItem& item) {
  if (!item.sprite || !item.sprite->texture) return;
  const Sprite& sprite = *item.sprite;
  const Texture& texture = *sprite.texture;
  if (!textures_.canDraw(texture)) return;
  Op op;
  op.texture = sprite.texture;
  op.version = texture.version;
  op.color = toSdl(item.color);
  // A sprite without a region shows its whole texture.
  const bool whole = sprite.w <= 0 || sprite.h <= 0;
  op.from = whole ? SDL_Rect{0, 0, texture.width, texture.height} : SDL_Rect{sprite.x, sprite.y, sprite.w, sprite.h};
  if (item.fill.method == FillMethod::Simple || item.fill.amount >= 1) {
    planPicture(std::move(op), item.corners, item.flipX, item.flipY);
    return;
  }
  std::vector<SDL_Vertex> vertices =
      fillVertices(item.corners, item.fill, op.color, uvOf(op.from, texture, item.flipX, item.flipY));
  addTriangles(std::move(op), std::move(vertices));
}

void SdlDraw::planSolid(const DrawItem& item) {
  Op op;
  op.color = toSdl(item.color);
  std::vector<SDL_Vertex> vertices = fillVertices(item.corners, item.fill, op.color, {0, 0, 0, 0});
  addTriangles(std::move(op), std::move(vertices));
}

// A whole picture on its four corners: a copy when upright, a copy turned about its centre when
// the corners make a turned rectangle (SDL's software renderer turns a picture faster than it
// fills the same two triangles, and can filter it), else triangles.
void SdlDraw::planPicture(Op op, const Vec2 c[4], bool flipX, bool flipY) {
  const Vec2 across = c[3] - c[0], up = c[1] - c[0];
  const float w = length(across), h = length(up);
  if (!(w >= 1e-3f) || !(h >= 1e-3f)) return;  // nothing to see (or not a number)
  constexpr float e = 1e-3f;
  const Vec2 farCorner = c[1] + across;
  const bool parallelogram = std::abs(farCorner.x - c[2].x) < 0.01f && std::abs(farCorner.y - c[2].y) < 0.01f;
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  if (parallelogram && std::abs(across.y) < e && std::abs(up.x) < e) {
    // Upright; a negative scale mirrors it.
    if (across.x < 0) flip ^= SDL_FLIP_HORIZONTAL;
    if (up.y > 0) flip ^= SDL_FLIP_VERTICAL;
    const float x0 = std::min(c[0].x, c[3].x), x1 = std::max(c[0].x, c[3].x);
    const float y0 = std::min(c[0].y, c[1].y), y1 = std::max(c[0].y, c[1].y);
    op.kind = Op::Kind::Copy;
    op.to = {x0, y0, x1 - x0, y1 - y0};
    if (exact_) {
      op.to = wholePixels(op.to);
      op.bounds = {int(op.to.x), int(op.to.y), int(op.to.w), int(op.to.h)};
    } else {
      op.bounds = boundsOf(x0, y0, x1, y1, 2);
    }
  } else if (parallelogram && std::abs(dot(across, up)) <= 1e-3f * w * h) {
    // A turned rectangle; mirrored when its sides come in the other order.
    Vec2 along = across;
    if (cross(across, up) > 0) {
      flip ^= SDL_FLIP_HORIZONTAL;
      along = along * -1;
    }
    double angle = std::atan2(along.y, along.x) * 180 / std::numbers::pi;
    const double quarter = std::round(angle / 90) * 90;
    if (std::abs(angle - quarter) < 1e-3) angle = quarter;  // SDL turns whole quarters exactly
    const Vec2 centre = (c[0] + c[2]) * 0.5f;
    op.kind = Op::Kind::Turned;
    op.angle = angle;
    op.to = {centre.x - w / 2, centre.y - h / 2, w, h};
    if (exact_) op.to = wholePixels(op.to);
    // The turned picture lands within a pixel or two of the corners (whole-pixel placement).
    op.bounds = boundsOf(c, 4, 3);
  } else {
    std::vector<SDL_Vertex> vertices;
    const UvRect uv = op.texture ? uvOf(op.from, *op.texture, flip & SDL_FLIP_HORIZONTAL, flip & SDL_FLIP_VERTICAL)
                                 : UvRect{0, 0, 1, 1};
    vertices = fillVertices(c, Fill{}, op.color, uv);
    addTriangles(std::move(op), std::move(vertices));
    return;
  }
  op.flip = flip;
  if (recording)
    recording->push_back({op.texture.get(), {}, op.from, op.to, op.kind == Op::Kind::Turned ? op.angle : 0, op.color,
                          static_cast<SDL_RendererFlip>(op.flip)});
  ops_.push_back(std::move(op));
}

void SdlDraw::addTriangles(Op op, std::vector<SDL_Vertex> vertices) {
  if (vertices.empty()) return;
  std::vector<Vec2> points;
  for (const SDL_Vertex& v : vertices) points.push_back({v.position.x, v.position.y});
  op.kind = Op::Kind::Triangles;
  op.bounds = boundsOf(points.data(), points.size(), 2);
  op.vertices = std::move(vertices);
  if (recording) recording->push_back({op.texture.get(), op.vertices});
  ops_.push_back(std::move(op));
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

void SdlDraw::planText(const DrawItem& item) {
  if (item.text.empty() || !(item.fontSize > 0)) return;
  // The box's own axes: x along its bottom edge, y up its left edge (turned boxes turn the text).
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
  const Vec2 topLeft = origin + ex * left + ey * top;
  Op op;
  op.text = entry;
  op.color = toSdl(item.color);
  op.from = {0, 0, entry->width, entry->height};
  if (std::abs(ex.y) < 1e-4f && std::abs(ey.x) < 1e-4f && ex.x > 0 && ey.y < 0) {
    // Upright text lands on whole pixels so it stays sharp, and is a plain copy.
    op.kind = Op::Kind::Copy;
    op.to = {std::round(topLeft.x), std::round(topLeft.y), float(entry->width), float(entry->height)};
    op.bounds = exact_ ? PixelRect{int(op.to.x), int(op.to.y), entry->width, entry->height}
                       : boundsOf(op.to.x, op.to.y, op.to.x + op.to.w, op.to.y + op.to.h, 2);
    if (recording) recording->push_back({nullptr, {}, op.from, op.to, 0, op.color, SDL_FLIP_NONE});
    ops_.push_back(std::move(op));
    return;
  }
  const Vec2 right = ex * float(entry->width), down = ey * -float(entry->height);
  const Vec2 corners[4] = {topLeft + down, topLeft, topLeft + right, topLeft + right + down};
  planPicture(std::move(op), corners, false, false);
}

// ---------------------------------------------------------------- what changed since the last frame

void SdlDraw::findDamage(const DrawList& list, Redraw redraw, int outWidth, int outHeight) {
  damage_.reset({0, 0, outWidth, outHeight});
  const SDL_Color clear = toSdl(list.clear);
  const bool sameOutput = outputKnown_ && outWidth == lastWidth_ && outHeight == lastHeight_ &&
                          same(clear, lastClear_) && list.postPasses.empty();
  lastClear_ = clear;
  lastWidth_ = outWidth;
  lastHeight_ = outHeight;
  if (redraw == Redraw::All || !sameOutput) {
    damage_.addAll();
    return;
  }
  // A turned op that just stopped is painted again, smooth.
  auto unmoved = [&](const Op& was, const Op& is) {
    if (is.kind == Op::Kind::Turned && !was.smooth) damage_.add(is.bounds);
  };
  auto moved = [&](Op& is) {
    is.smooth = turnFilter == TurnFilter::Smooth;
    damage_.add(is.bounds);
  };
  // A pixel outside every changed op's bounds is painted by the same ops in the same order
  // as before, so it keeps its colour. Ops are paired in order; an op shown or hidden shifts
  // the rest, so a few ahead are looked at before a pair counts as changed.
  constexpr size_t kLookAhead = 4;
  const std::vector<Op>& was = lastOps_;
  std::vector<Op>& is = ops_;
  size_t i = 0, j = 0;
  while (i < was.size() && j < is.size()) {
    if (was[i].sameAs(is[j])) {
      unmoved(was[i++], is[j++]);
      continue;
    }
    size_t skipWas = 0, skipIs = 0;
    for (size_t k = 1; k <= kLookAhead && !skipWas && !skipIs; ++k) {
      if (j + k < is.size() && was[i].sameAs(is[j + k])) skipIs = k;
      else if (i + k < was.size() && was[i + k].sameAs(is[j])) skipWas = k;
    }
    if (!skipWas && !skipIs) skipWas = skipIs = 1;
    for (size_t k = 0; k < skipWas; ++k) damage_.add(was[i++].bounds);
    for (size_t k = 0; k < skipIs; ++k) moved(is[j++]);
  }
  for (; i < was.size(); ++i) damage_.add(was[i].bounds);
  for (; j < is.size(); ++j) moved(is[j]);
}

// ---------------------------------------------------------------- painting

void SdlDraw::paint(const Op& op) {
  if (op.kind == Op::Kind::Triangles) {
    SDL_Texture* texture = op.texture ? textures_.upload(*op.texture) : op.text ? op.text->texture : nullptr;
    if ((op.texture || op.text) && !texture) return;
    // Vertex colours tint the triangles; a tint left on the texture by a copy must not add to it.
    if (texture) {
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
    }
    const int count = static_cast<int>(op.vertices.size());
    if (!software_ || !texture) {
      SDL_RenderGeometry(renderer_, texture, op.vertices.data(), count, nullptr, 0);
      return;
    }
    // SDL's software renderer turns two triangles that make an upright rectangle into a
    // scaled copy, which loses a quarter turn of the picture and filters differently under a
    // clip rectangle. One call per triangle keeps it from pairing them.
    for (int i = 0; i + 3 <= count; i += 3) SDL_RenderGeometry(renderer_, texture, &op.vertices[i], 3, nullptr, 0);
    return;
  }
  SDL_Texture* texture = nullptr;
  SDL_Rect from = op.from;
  int flip = op.flip;
  if (op.text) {
    texture = op.text->texture;
  } else if (exact_ && (op.kind == Op::Kind::Turned || flip != SDL_FLIP_NONE || int(op.to.w) != from.w ||
                        int(op.to.h) != from.h)) {
    texture = textures_.stretched(*op.texture, op.from, int(op.to.w), int(op.to.h), op.flip,
                                  op.kind == Op::Kind::Turned && op.smooth, frame_);
    if (texture) {
      from = {0, 0, int(op.to.w), int(op.to.h)};
      flip = SDL_FLIP_NONE;
    }
  }
  if (!texture && op.texture) texture = textures_.upload(*op.texture);  // SDL scales it as it copies
  if (!texture) return;
  SDL_SetTextureColorMod(texture, op.color.r, op.color.g, op.color.b);
  SDL_SetTextureAlphaMod(texture, op.color.a);
  if (op.kind == Op::Kind::Copy && flip == SDL_FLIP_NONE) {
    SDL_RenderCopyF(renderer_, texture, &from, &op.to);
    return;
  }
  SDL_RenderCopyExF(renderer_, texture, &from, &op.to, op.kind == Op::Kind::Turned ? op.angle : 0, nullptr,
                    static_cast<SDL_RendererFlip>(flip));
}

const std::vector<PixelRect>& SdlDraw::draw(const DrawList& list, Redraw redraw) {
  ++frame_;
  int outWidth = 0, outHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
  SDL_RenderSetScale(renderer_, 1, 1);
  const bool stretch = list.width > 0 && list.height > 0 && (list.width != outWidth || list.height != outHeight);
  if (stretch) redraw = Redraw::All;
  exact_ = software_ && !stretch;
  plan(list);
  findDamage(list, redraw, outWidth, outHeight);
  painted_.clear();
  if (!damage_.empty()) {
    const SDL_Color clear = toSdl(list.clear);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    if (redraw != Redraw::Changes || damage_.whole()) {
      SDL_RenderClear(renderer_);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      if (stretch) SDL_RenderSetScale(renderer_, float(outWidth) / list.width, float(outHeight) / list.height);
      for (const Op& op : ops_) paint(op);
      SDL_RenderSetScale(renderer_, 1, 1);
      painted_.push_back({0, 0, outWidth, outHeight});
    } else {
      // Each rectangle is painted whole: the clear colour, then every op that reaches into it.
      for (const PixelRect& r : damage_.rects()) {
        const SDL_Rect clip{r.x, r.y, r.w, r.h};
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &clip);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        for (const Op& op : ops_)
          if (op.bounds.intersects(r)) paint(op);
      }
      SDL_RenderSetClipRect(renderer_, nullptr);
      painted_ = damage_.rects();
    }
    runPostPasses(list);
  }
  // A picture changed by a post pass is not what the ops alone would paint.
  outputKnown_ = list.postPasses.empty();
  std::swap(lastOps_, ops_);
  dropUnusedText();
  return painted_;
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

void SdlDraw::dropUnusedText() {
  // Texts not shown for two seconds go; a changing score would otherwise pile up textures.
  constexpr long kKeepFrames = 120;
  if (frame_ % kKeepFrames == 0) textures_.dropUnused(frame_);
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
