#include "sdl_damage.hpp"

#include <algorithm>

namespace bg {
namespace {

// Past this many rectangles the per-rectangle work (a clip, a fill, a pass over the items)
// outweighs what separate rectangles save; the list collapses into its bounding box.
constexpr size_t kMaxRects = 16;

// Two rectangles become one when their union wastes little: painting the union costs at most
// this much more than painting both.
bool worthMerging(const PixelRect& a, const PixelRect& b) {
  return a.intersects(b) || unite(a, b).area() * 4 <= (a.area() + b.area()) * 5;
}

}  // namespace

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

void Damage::add(PixelRect r) {
  r = intersect(r, bounds_);
  if (r.empty()) return;
  // A merged rectangle may now be worth merging with one passed over before: start again.
  for (size_t i = 0; i < rects_.size();) {
    if (worthMerging(rects_[i], r)) {
      r = unite(rects_[i], r);
      rects_.erase(rects_.begin() + i);
      i = 0;
    } else {
      ++i;
    }
  }
  rects_.push_back(r);
  if (rects_.size() > kMaxRects) {
    PixelRect all;
    for (const PixelRect& each : rects_) all = unite(all, each);
    rects_ = {all};
  }
}

bool Damage::whole() const { return rects_.size() == 1 && rects_[0] == bounds_; }

}  // namespace bg
