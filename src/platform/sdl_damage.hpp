#pragma once
// The parts of the screen to draw again: a few rectangles, merged where drawing them as one
// costs about the same as drawing them apart. Each rectangle is later painted whole (clear,
// then every item touching it), so overlapping rectangles are only extra work, never wrong.
#include <vector>

namespace bg {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  long area() const { return empty() ? 0 : long(w) * h; }
  bool intersects(const PixelRect& o) const {
    return !empty() && !o.empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
  bool operator==(const PixelRect&) const = default;
};

PixelRect unite(const PixelRect& a, const PixelRect& b);
PixelRect intersect(const PixelRect& a, const PixelRect& b);

class Damage {
 public:
  explicit Damage(PixelRect bounds = {}) : bounds_(bounds) {}
  // Adds a rectangle, cut to the bounds.
  void add(PixelRect r);
  void addAll() { add(bounds_); }
  const std::vector<PixelRect>& rects() const { return rects_; }
  bool empty() const { return rects_.empty(); }
  bool whole() const;  // one rectangle covering the bounds
  void clear() { rects_.clear(); }
  void reset(PixelRect bounds) {
    bounds_ = bounds;
    rects_.clear();
  }

 private:
  PixelRect bounds_;
  std::vector<PixelRect> rects_;
};

}  // namespace bg
