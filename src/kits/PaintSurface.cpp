/*
 * Paints strokes and fills into one opaque pixel layer and keeps enough old pixels to take them
 * back. A stroke runs beginStroke, strokeTo, endStroke: stamp blends each segment against a
 * snapshot of the paint, and endStroke turns the touched rectangle into one undo step. fill works
 * in one call, bounded by the barrier that setOverlay derives from the line art. Both save their
 * old pixels through pushUndo, which also limits the history's size. The layer setters ignore data
 * of the wrong size, so reset has to set the page size first.
 */
#include "PaintSurface.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace bg {

namespace {
// An overlay pixel at least this opaque is part of a line (softer ones are its smoothed edge).
constexpr std::uint8_t lineAlpha = 96;
// A fill also colours this many pixels into the lines around it, so no pale seam shows between
// the colour and a line's smoothed edge.
constexpr int fillUnderLines = 2;
// How far around a tap on a line the fill looks for an open pixel.
constexpr int tapSearch = 6;

// Adding 127 before the division rounds to the nearest value, so weight 0 returns `from` exactly
// and 255 returns `to`. Going from 255 to 0 at weight 128 gives (255 * 127 + 127) / 255 = 127. The
// weight must not exceed 255, or the unsigned subtraction wraps.
std::uint8_t mix(std::uint8_t from, std::uint8_t to, unsigned weight) {
  return static_cast<std::uint8_t>((from * (255 - weight) + to * weight + 127) / 255);
}

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a, ap = p - a;
  float len2 = ab.x * ab.x + ab.y * ab.y;
  // Clamping t to the segment is what gives strokes their round ends. When a and b coincide, t is
  // 0 and the distance is to that one point, so a tap draws a disc without dividing by zero.
  float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.f, 1.f) : 0.f;
  Vec2 q = a + ab * t;
  return std::hypot(p.x - q.x, p.y - q.y);
}
}  // namespace

void PixelRect::add(int x, int y) {
  // An empty rectangle is replaced, not widened, or its zero corner would pull the result to the
  // page origin. Adding (5, 7) to an empty one gives [5, 6) x [7, 8).
  if (empty()) {
    *this = {x, y, x + 1, y + 1};
    return;
  }
  x0 = std::min(x0, x);
  y0 = std::min(y0, y);
  x1 = std::max(x1, x + 1);
  y1 = std::max(y1, y + 1);
}

void PixelRect::unite(const PixelRect& o) {
  if (o.empty()) return;
  if (empty()) {
    *this = o;
    return;
  }
  x0 = std::min(x0, o.x0);
  y0 = std::min(y0, o.y0);
  x1 = std::max(x1, o.x1);
  y1 = std::max(y1, o.y1);
}

// The colour's own alpha is dropped, since paint has to stay opaque.
Rgba toRgba(Color c) {
  auto ch = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255)); };
  return {ch(c.r), ch(c.g), ch(c.b), 255};
}

void PaintSurface::reset(int width, int height, Rgba paper) {
  const size_t oldPixels = size_t(w_) * h_;
  w_ = std::max(1, width);
  h_ = std::max(1, height);
  std::memcpy(paper_, &paper, 4);
  // The base has to go before paintBase runs, which would otherwise copy the old page's base
  // instead of laying plain paper. Swapping with an empty vector also releases the memory, which
  // clear() would keep.
  std::vector<std::uint8_t>().swap(base_);
  paintBase();
  std::vector<std::uint8_t>().swap(overlay_);
  barrier_.clear();
  allowed_.clear();
  // Coverage is all zero between strokes, so a page of the same size keeps it as it is.
  if (oldPixels != size_t(w_) * h_) std::vector<std::uint8_t>().swap(coverage_);
  before_.clear();
  stroking_ = false;
  edited_ = false;
  forgetHistory();
  dirty_ = {0, 0, w_, h_};
}

std::vector<std::uint8_t> PaintSurface::takePaint() {
  std::vector<std::uint8_t> paint = std::move(paint_);
  *this = PaintSurface();
  return paint;
}

void PaintSurface::paintBase() {
  if (!base_.empty()) {
    paint_ = base_;
  } else if (paper_[0] == paper_[1] && paper_[1] == paper_[2] && paper_[2] == paper_[3]) {
    paint_.assign(bytes(), paper_[0]);  // white paper: one pass over fresh memory
  } else {
    paint_.resize(bytes());
    for (size_t i = 0; i < paint_.size(); i += 4) std::memcpy(&paint_[i], paper_, 4);
  }
}

bool PaintSurface::paintIsBase() const {
  if (!base_.empty()) return paint_ == base_;
  for (size_t i = 0; i < paint_.size(); i += 4)
    if (std::memcmp(&paint_[i], paper_, 4) != 0) return false;
  return true;
}

void PaintSurface::setBase(std::vector<std::uint8_t> rgba) {
  // Data that does not match the page is ignored and the page stays as it was. Otherwise the paint
  // is replaced along with the base.
  if (rgba.size() != bytes()) return;
  base_ = std::move(rgba);
  for (size_t i = 3; i < base_.size(); i += 4) base_[i] = 255;
  paint_ = base_;
  edited_ = false;
  dirty_ = {0, 0, w_, h_};
}

void PaintSurface::setOverlay(std::vector<std::uint8_t> rgba) {
  if (rgba.size() != bytes()) return;
  overlay_ = std::move(rgba);
  // The barrier is recomputed with the overlay, so the lines that stop a fill match the lines
  // shown. The size check above matters here too, because lineBarrier reads width x height x 4
  // bytes unchecked.
  barrier_ = lineBarrier(overlay_, w_, h_);
  dirty_ = {0, 0, w_, h_};
}

// The base stays as it is, so the eraser and changedPixels still compare with the page's starting
// point and not with this paint.
void PaintSurface::setPaint(const std::vector<std::uint8_t>& rgba) {
  if (rgba.size() != paint_.size()) return;
  paint_ = rgba;
  edited_ = false;
  dirty_ = {0, 0, w_, h_};
}

Rgba PaintSurface::paintAt(int x, int y) const {
  Rgba c;
  std::memcpy(&c, &paint_[index(x, y) * 4], 4);
  return c;
}

Rgba PaintSurface::baseAt(int x, int y) const {
  Rgba c;
  std::memcpy(&c, baseRgba(index(x, y)), 4);
  return c;
}

// ---------------------------------------------------------------- strokes

void PaintSurface::beginStroke(const Brush& brush, Vec2 p) {
  // A stroke still open is finished first, so it keeps its own undo step and leaves the coverage
  // zeroed for the new one.
  if (stroking_) endStroke();
  stroking_ = true;
  brush_ = brush;
  if (coverage_.size() != size_t(w_) * h_) coverage_.assign(size_t(w_) * h_, 0);
  before_ = paint_;
  strokeRect_ = {};
  last_ = p;
  stamp(p, p);
}

void PaintSurface::strokeTo(Vec2 p) {
  if (!stroking_) return;
  stamp(last_, p);
  last_ = p;
}

void PaintSurface::stamp(Vec2 a, Vec2 b) {
  const float r = std::max(0.5f, brush_.radius);
  const std::uint8_t colour[3] = {brush_.colour.r, brush_.colour.g, brush_.colour.b};
  // The box reaches one pixel past the radius because the soft edge ends at r + 0.5. It is clipped
  // to the page, so a segment wholly outside leaves the loops nothing to do.
  int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - r - 1)));
  int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - r - 1)));
  int x1 = std::min(w_, static_cast<int>(std::ceil(std::max(a.x, b.x) + r + 1)));
  int y1 = std::min(h_, static_cast<int>(std::ceil(std::max(a.y, b.y) + r + 1)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // One pixel of soft edge, so the crayon's rim is smooth.
      float cover = clamp01(r + 0.5f - distanceToSegment({x + 0.5f, y + 0.5f}, a, b));
      // Distance is measured from the pixel's centre. With radius 8, a centre up to 7.5 away gets
      // 255, one at 8 gets 128 and one at 8.5 gets 0. An allowed strength of 100 then lowers the
      // 128 to 50.
      unsigned weight = static_cast<unsigned>(std::lround(cover * 255));
      size_t i = index(x, y);
      if (!allowed_.empty()) weight = weight * allowed_[i] / 255;
      // Only a stronger coverage repaints a pixel, and the blend starts from before_, not from the
      // current paint. A pixel covered at 128 by one segment and at 200 by the next ends as a
      // single blend at 200. Weight 0 is skipped here as well, so strokeRect_ takes in just the
      // pixels with coverage.
      if (weight <= coverage_[i]) continue;
      coverage_[i] = static_cast<std::uint8_t>(weight);
      const std::uint8_t* from = &before_[i * 4];
      std::uint8_t* to = &paint_[i * 4];
      const std::uint8_t* target = brush_.eraser ? baseRgba(i) : colour;
      for (int k = 0; k < 3; ++k) to[k] = mix(from[k], target[k], weight);
      to[3] = 255;
      strokeRect_.add(x, y);
    }
}

PixelRect PaintSurface::endStroke() {
  if (!stroking_) return {};
  stroking_ = false;
  PixelRect rect = strokeRect_;
  bool changed = false;
  for (int y = rect.y0; y < rect.y1; ++y) {
    size_t row = index(rect.x0, y);
    // The coverage is zeroed in every row of the rectangle, even when no colour changed, because
    // the next stroke expects it all zero. The comparison below may stop early; this must not.
    std::memset(&coverage_[row], 0, rect.width());
    changed = changed || std::memcmp(&paint_[row * 4], &before_[row * 4], size_t(rect.width()) * 4) != 0;
  }
  // Erasing bare paper or painting over the same colour changes nothing, so it leaves no undo step
  // and returns an empty rectangle.
  if (!changed) rect = {};
  if (!rect.empty()) {
    pushUndo(rect, before_);
    edited_ = true;
    dirty_.unite(rect);
  }
  before_.clear();
  return rect;
}

// ---------------------------------------------------------------- fill

bool PaintSurface::nearestOpen(int& x, int& y) const {
  int best = std::numeric_limits<int>::max(), bx = 0, by = 0;
  for (int dy = -tapSearch; dy <= tapSearch; ++dy)
    for (int dx = -tapSearch; dx <= tapSearch; ++dx) {
      int px = x + dx, py = y + dy, d = dx * dx + dy * dy;
      // The search is a disc, not a square: an offset of (3, 4) has d = 25 and counts, while (5,
      // 4) has 41 and exceeds 36. Among equally near pixels the first in row order wins.
      if (px < 0 || py < 0 || px >= w_ || py >= h_ || d >= best || d > tapSearch * tapSearch) continue;
      if (isBarrier(px, py)) continue;
      best = d;
      bx = px;
      by = py;
    }
  if (best == std::numeric_limits<int>::max()) return false;
  x = bx;
  y = by;
  return true;
}

int PaintSurface::fill(int x, int y, Rgba colour) {
  // The bounds are checked before isBarrier indexes with them. A fill during a stroke is refused,
  // because before_ was copied earlier and does not contain it.
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || stroking_) return 0;
  if (isBarrier(x, y) && !nearestOpen(x, y)) return 0;
  colour.a = 255;

  // Scanline fill of the open pixels connected (4-way) to the seed.
  std::vector<std::uint8_t> region(size_t(w_) * h_, 0);
  // Only lines and pixels already taken stop the fill; the colours on the page do not. An area
  // with scribbles in it is filled whole, and a page without line art is filled from edge to edge.
  auto open = [&](int px, int py) { return !isBarrier(px, py) && !region[index(px, py)]; };
  PixelRect rect;
  std::vector<std::pair<int, int>> todo{{x, y}};
  while (!todo.empty()) {
    auto [sx, sy] = todo.back();
    todo.pop_back();
    // The same run can be queued from several neighbouring rows, so a seed may already be filled
    // when its turn comes.
    if (!open(sx, sy)) continue;
    int l = sx, r = sx;
    while (l > 0 && open(l - 1, sy)) --l;
    while (r < w_ - 1 && open(r + 1, sy)) ++r;
    std::memset(&region[index(l, sy)], 1, size_t(r - l + 1));
    rect.add(l, sy);
    rect.add(r, sy);
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= h_) continue;
      for (int px = l; px <= r; ++px)
        if (open(px, ny) && (px == l || !open(px - 1, ny))) todo.push_back({px, ny});
    }
  }

  // Reach a little way under the surrounding lines (barrier pixels only, never open ones).
  for (int step = 0; step < fillUnderLines; ++step) {
    PixelRect grown{std::max(0, rect.x0 - 1), std::max(0, rect.y0 - 1), std::min(w_, rect.x1 + 1), std::min(h_, rect.y1 + 1)};
    // New pixels are collected first and marked after the scan. Marking them at once would let the
    // fill creep along a line within one step. Since the barrier is one pixel wider than the
    // strong line, the first step colours that margin and the second reaches the line itself.
    std::vector<std::pair<int, int>> add;
    for (int py = grown.y0; py < grown.y1; ++py)
      for (int px = grown.x0; px < grown.x1; ++px) {
        if (region[index(px, py)] || !isBarrier(px, py)) continue;
        bool touches = (px > 0 && region[index(px - 1, py)]) || (px < w_ - 1 && region[index(px + 1, py)]) ||
                       (py > 0 && region[index(px, py - 1)]) || (py < h_ - 1 && region[index(px, py + 1)]);
        if (touches) add.push_back({px, py});
      }
    for (auto [px, py] : add) {
      region[index(px, py)] = 2;
      rect.add(px, py);
    }
  }

  // Counting comes before any write, so filling an area with the colour it already has returns 0
  // and adds no undo step.
  int changed = 0;
  for (int py = rect.y0; py < rect.y1; ++py)
    for (int px = rect.x0; px < rect.x1; ++px)
      if (region[index(px, py)] && paintAt(px, py) != colour) ++changed;
  if (changed == 0) return 0;
  pushUndo(rect, paint_);
  for (int py = rect.y0; py < rect.y1; ++py)
    for (int px = rect.x0; px < rect.x1; ++px)
      if (region[index(px, py)]) std::memcpy(&paint_[index(px, py) * 4], &colour, 4);
  edited_ = true;
  dirty_.unite(rect);
  return changed;
}

bool PaintSurface::clear() {
  // A page already equal to its base is left alone, so repeated clears do not fill the history
  // with identical steps.
  if (stroking_ || paintIsBase()) return false;
  pushUndo({0, 0, w_, h_}, paint_);
  paintBase();
  edited_ = true;
  dirty_ = {0, 0, w_, h_};
  return true;
}

// ---------------------------------------------------------------- undo

void PaintSurface::pushUndo(const PixelRect& rect, const std::vector<std::uint8_t>& before) {
  UndoStep step;
  step.rect = rect;
  step.pixels.resize(size_t(rect.width()) * rect.height() * 4);
  for (int y = rect.y0; y < rect.y1; ++y)
    std::memcpy(&step.pixels[size_t(y - rect.y0) * rect.width() * 4], &before[index(rect.x0, y) * 4], size_t(rect.width()) * 4);
  undoBytes_ += step.pixels.size();
  undo_.push_back(std::move(step));
  // A full step on a 1400 x 930 page takes 5,208,000 bytes, so four fit in the budget and a fifth
  // pushes out the oldest. The newest step stays even if it alone exceeds the budget.
  while (undoBytes_ > undoByteBudget && undo_.size() > 1) {
    undoBytes_ -= undo_.front().pixels.size();
    undo_.pop_front();
  }
}

// Steps must go back newest first, because each holds only its own rectangle as it was just before
// that change. The step is discarded afterwards, so there is no redo.
PixelRect PaintSurface::undo() {
  if (stroking_ || undo_.empty()) return {};
  UndoStep step = std::move(undo_.back());
  undo_.pop_back();
  undoBytes_ -= step.pixels.size();
  const PixelRect& r = step.rect;
  for (int y = r.y0; y < r.y1; ++y)
    std::memcpy(&paint_[index(r.x0, y) * 4], &step.pixels[size_t(y - r.y0) * r.width() * 4], size_t(r.width()) * 4);
  edited_ = true;
  dirty_.unite(r);
  return r;
}

// ---------------------------------------------------------------- showing

PixelRect PaintSurface::takeDirty() {
  PixelRect d = dirty_;
  // Reading resets the rectangle, so a caller that drops the result loses track of those pixels.
  dirty_ = {};
  return d;
}

void PaintSurface::composite(const PixelRect& rect, std::vector<std::uint8_t>& out) const {
  // Only `rect` is written, so `out` should already hold the picture from earlier calls. `rect`
  // must lie within the page, as it is not clipped here.
  out.resize(paint_.size());
  if (overlay_.empty()) {
    // Nothing drawn over the paint (paint is always opaque): the picture is the paint itself.
    for (int y = rect.y0; y < rect.y1; ++y)
      std::memcpy(&out[index(rect.x0, y) * 4], &paint_[index(rect.x0, y) * 4], size_t(rect.width()) * 4);
    return;
  }
  for (int y = rect.y0; y < rect.y1; ++y)
    for (int x = rect.x0; x < rect.x1; ++x) {
      size_t i = index(x, y) * 4;
      unsigned a = overlay_[i + 3];
      for (int k = 0; k < 3; ++k) out[i + k] = mix(paint_[i + k], overlay_[i + k], a);
      out[i + 3] = 255;
    }
}

std::vector<std::uint8_t> PaintSurface::composite() const {
  if (overlay_.empty()) return paint_;
  std::vector<std::uint8_t> out;
  composite({0, 0, w_, h_}, out);
  return out;
}

int PaintSurface::changedPixels(const std::vector<std::uint8_t>* mask) const {
  // A mask of the wrong size is ignored, and the whole page is counted.
  if (mask && mask->size() != paint_.size() / 4) mask = nullptr;
  int n = 0;
  for (size_t i = 0, p = 0; p < paint_.size(); ++i, p += 4) {
    if (mask && !(*mask)[i]) continue;
    const std::uint8_t* base = baseRgba(i);
    int diff = std::abs(paint_[p] - base[0]) + std::abs(paint_[p + 1] - base[1]) + std::abs(paint_[p + 2] - base[2]);
    // Small differences do not count: 8 in each channel sums to 24 and is ignored, while 9, 8 and
    // 8 make 25 and count.
    if (diff > 24) ++n;
  }
  return n;
}

// ---------------------------------------------------------------- masks

std::vector<std::uint8_t> lineBarrier(const std::vector<std::uint8_t>& rgba, int w, int h) {
  std::vector<std::uint8_t> core(size_t(w) * h), across(core.size()), out(core.size());
  for (size_t i = 0; i < core.size(); ++i) core[i] = rgba[i * 4 + 3] >= lineAlpha;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t i = size_t(y) * w + x;
      // Widening sideways here and then up and down below gives the full 3x3 block. A strong pixel
      // at (5, 5) marks columns 4 to 6 of row 5, and the second pass copies them to rows 4 and 6.
      across[i] = core[i] || (x > 0 && core[i - 1]) || (x < w - 1 && core[i + 1]);
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t i = size_t(y) * w + x;
      out[i] = across[i] || (y > 0 && across[i - w]) || (y < h - 1 && across[i + w]);
    }
  return out;
}

std::vector<std::uint8_t> nearShape(const std::vector<std::uint8_t>& shape, int w, int h, float reach, float fade) {
  // Two-pass chamfer distance: near enough to Euclidean for a pen's reach.
  constexpr float inf = 1e9f, diag = 1.41421356f;
  std::vector<float> d(size_t(w) * h);
  for (size_t i = 0; i < d.size(); ++i) d[i] = shape[i] ? 0 : inf;
  auto at = [&](int x, int y) -> float& { return d[size_t(y) * w + x]; };
  // This pass carries distances from the left and above, and the next one from the right and
  // below; both are needed to reach pixels on every side of the shape. An offset of (3, 4) comes
  // out as three diagonals and one straight step, about 5.24 instead of 5.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float& v = at(x, y);
      if (x > 0) v = std::min(v, at(x - 1, y) + 1);
      if (y > 0) {
        v = std::min(v, at(x, y - 1) + 1);
        if (x > 0) v = std::min(v, at(x - 1, y - 1) + diag);
        if (x < w - 1) v = std::min(v, at(x + 1, y - 1) + diag);
      }
    }
  for (int y = h - 1; y >= 0; --y)
    for (int x = w - 1; x >= 0; --x) {
      float& v = at(x, y);
      if (x < w - 1) v = std::min(v, at(x + 1, y) + 1);
      if (y < h - 1) {
        v = std::min(v, at(x, y + 1) + 1);
        if (x < w - 1) v = std::min(v, at(x + 1, y + 1) + diag);
        if (x > 0) v = std::min(v, at(x - 1, y + 1) + diag);
      }
    }
  std::vector<std::uint8_t> out(d.size());
  for (size_t i = 0; i < d.size(); ++i) {
    // With reach 10 and fade 4, distance 10 gives 255, 12 gives 128 and 14 gives 0. A fade of 0
    // makes a hard edge and avoids the division.
    float t = fade > 0 ? (d[i] - reach) / fade : (d[i] <= reach ? 0.f : 1.f);
    out[i] = static_cast<std::uint8_t>(std::lround((1 - clamp01(t)) * 255));
  }
  return out;
}

}  // namespace bg
