#pragma once
// The pixels of one painting: what the child paints, the page's line art drawn over it, and the
// undo history. Pure pixel work, no engine: the paint canvas component shows the result.
//
// Layers, all width x height, rows top to bottom, 8-bit RGBA:
//   base     what the eraser brings back (white paper, or paper with a letter's guide)
//   paint    the child's colours, always opaque
//   overlay  line art kept on top of the paint (colouring outlines, a letter's dashed edge)
// The shown picture is paint with the overlay composited over it. A blank page keeps no base and
// no overlay (plain paper, nothing on top), so making one touches only the paint: a page is
// megabytes a layer, and a scene builds its blank page inside one frame.
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/math.hpp"

namespace bg {

// Half-open pixel rectangle [x0, x1) x [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  void add(int x, int y);
  void unite(const PixelRect& o);
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct Rgba {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(Rgba, Rgba) = default;
};
Rgba toRgba(Color c);

struct Brush {
  Rgba colour;
  float radius = 10;
  bool eraser = false;  // brings the base back instead of laying colour
};

class PaintSurface {
 public:
  // A blank page of one colour; no overlay, no barrier, the pen allowed everywhere.
  void reset(int width, int height, Rgba paper);
  // Makes the current paint the page's starting point for the eraser too (a letter's guide).
  void setBase(std::vector<std::uint8_t> rgba);
  // Line art drawn over the paint; its strong pixels also become the flood fill's barrier.
  void setOverlay(std::vector<std::uint8_t> rgba);
  // Per-pixel strength (0..255) with which strokes may colour a pixel; empty: everywhere.
  void setAllowed(std::vector<std::uint8_t> allowed) {
    if (allowed.empty() || allowed.size() == size_t(w_) * h_) allowed_ = std::move(allowed);
  }

  int width() const { return w_; }
  int height() const { return h_; }
  Rgba paintAt(int x, int y) const;
  Rgba baseAt(int x, int y) const;
  bool isBarrier(int x, int y) const { return !barrier_.empty() && barrier_[index(x, y)] != 0; }
  const std::vector<std::uint8_t>& paint() const { return paint_; }
  // The other layers as they are kept: empty when the page has none (plain paper for the base,
  // no line art, no barrier, the pen allowed everywhere).
  const std::vector<std::uint8_t>& base() const { return base_; }
  const std::vector<std::uint8_t>& overlay() const { return overlay_; }
  const std::vector<std::uint8_t>& barrier() const { return barrier_; }
  const std::vector<std::uint8_t>& allowed() const { return allowed_; }
  void setPaint(const std::vector<std::uint8_t>& rgba);
  // Whether a stroke, fill, clear or undo changed the paint since the page was set up (reset,
  // setBase, setPaint): a page only looked at needs no counting or keeping when it is left.
  bool edited() const { return edited_; }
  // Gives the paint away (a page being left, whose picture is already on screen); the surface is
  // empty, 0 x 0, afterwards.
  std::vector<std::uint8_t> takePaint();

  // Strokes: points in page pixels (x right, y down). Each new point is joined to the last by a
  // round-ended segment, so a fast finger leaves no gaps. endStroke keeps one undo step when the
  // stroke changed anything and returns the changed rectangle.
  void beginStroke(const Brush& brush, Vec2 p);
  void strokeTo(Vec2 p);
  PixelRect endStroke();
  bool stroking() const { return stroking_; }

  // Fills the area around (x, y) bounded by the lines with `colour`. A tap on a line itself
  // fills the nearest open pixel within a few pixels. Returns the pixels that changed colour
  // (0: nothing to do, no undo step).
  int fill(int x, int y, Rgba colour);

  // Paints the whole page with the base again (one undo step when anything changes).
  bool clear();

  bool canUndo() const { return !undo_.empty(); }
  size_t undoSteps() const { return undo_.size(); }
  // Puts back the pixels of the last stroke, fill or clear. Returns the rectangle restored.
  PixelRect undo();
  void forgetHistory() { undo_.clear(); undoBytes_ = 0; }

  // Pixels changed since the last call (strokes, fills, undo, new layers), to re-show.
  PixelRect takeDirty();
  // Writes the shown picture (paint with the overlay over it) of `rect` into `out` (w*h*4).
  void composite(const PixelRect& rect, std::vector<std::uint8_t>& out) const;
  std::vector<std::uint8_t> composite() const;

  // How many pixels differ from the base, over all or only where `mask` is set.
  int changedPixels(const std::vector<std::uint8_t>* mask = nullptr) const;

  // The undo history keeps at most this many bytes of old pixels; the oldest steps go first.
  // Enough for several whole-page fills, and small enough that an open painting stays well
  // inside a phone's share of memory.
  static constexpr size_t undoByteBudget = 24u << 20;

 private:
  struct UndoStep {
    PixelRect rect;
    std::vector<std::uint8_t> pixels;  // the paint of `rect` before the change
  };
  size_t index(int x, int y) const { return size_t(y) * w_ + x; }
  size_t bytes() const { return size_t(w_) * h_ * 4; }
  const std::uint8_t* baseRgba(size_t i) const { return base_.empty() ? paper_ : &base_[i * 4]; }
  // The paint made the base again (the page as it starts).
  void paintBase();
  bool paintIsBase() const;
  void stamp(Vec2 a, Vec2 b);
  void pushUndo(const PixelRect& rect, const std::vector<std::uint8_t>& before);
  bool nearestOpen(int& x, int& y) const;

  int w_ = 0, h_ = 0;
  std::uint8_t paper_[4] = {255, 255, 255, 255};
  // base_ empty: the paper colour everywhere; overlay_ empty: no line art.
  std::vector<std::uint8_t> base_, paint_, overlay_, barrier_, allowed_;
  bool edited_ = false;
  // Stroke state: the paint before the stroke and the strongest coverage each pixel got, so
  // overlapping segments of one stroke do not darken their soft edges twice (all zero between
  // strokes; made at the first stroke).
  bool stroking_ = false;
  Brush brush_;
  Vec2 last_;
  std::vector<std::uint8_t> before_, coverage_;
  PixelRect strokeRect_;
  std::deque<UndoStep> undo_;
  size_t undoBytes_ = 0;
  PixelRect dirty_;
};

// The flood fill's barrier for line art: every pixel within one pixel (the 3x3 block) of a
// strong line pixel, so a one-pixel gap in a line still holds the colour in.
std::vector<std::uint8_t> lineBarrier(const std::vector<std::uint8_t>& overlayRgba, int width, int height);

// Strength (0..255) the tracing pen has at each pixel: full within `reach` pixels of a pixel set
// in `shape`, fading to nothing over `fade` more.
std::vector<std::uint8_t> nearShape(const std::vector<std::uint8_t>& shape, int width, int height, float reach, float fade);

}  // namespace bg
