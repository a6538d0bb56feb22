/*
 * Fills the tapped area of a line drawing, the lines lying as an overlay above the paint.
 */
#include "ColoringBook.hpp"

#include <cmath>
#include <utility>

namespace bg {

BG_REGISTER(ColoringBook)

PaintBook::PageMaker ColoringBook::pageMaker() const {
  return [](std::vector<std::uint8_t> lines, PreparedPage& page) { page.surface.setOverlay(std::move(lines)); };
}

void ColoringBook::pointerDown() {
  if (!paper() || dialogOpen() || !pageReady()) return;
  Vec2 p = paper()->pointerOnPage();
  // Floor, not a plain cast: -0.5 would truncate to 0 and hit the page's edge column.
  int filled = paper()->surface().fill(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), toRgba(color));
  if (filled == 0) return;
  changed();
  playSound(fillClip);
  logLine("coloring: fill " + std::to_string(filled));
}

}  // namespace bg
