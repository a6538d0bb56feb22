#include "ColoringBook.hpp"

#include <cmath>
#include <utility>

namespace bg {

BG_REGISTER(ColoringBook)

void ColoringBook::preparePage(PaintSurface& surface, Sprite& art) {
  auto lines = artPixels(engine(), art, surface.width(), surface.height());
  if (lines.empty()) {
    logError("coloring page \"" + art.id + "\" has no pixels");
    return;
  }
  surface.setOverlay(std::move(lines));
}

void ColoringBook::pointerDown() {
  if (!paper() || dialogOpen()) return;
  Vec2 p = paper()->pointerOnPage();
  int filled = paper()->surface().fill(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), toRgba(color));
  if (filled == 0) return;
  changed();
  playSound(fillClip);
  logLine("coloring: fill " + std::to_string(filled));
}

}  // namespace bg
