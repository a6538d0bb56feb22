/*
 * Turns pointer events into strokes on the page: down begins one, drag extends it, up finishes it
 * and reports the change.
 */
#include "CanvasPainter.hpp"

namespace bg {

BG_REGISTER(CanvasPainter)

void CanvasPainter::pointerDown() {
  if (!paper() || dialogOpen()) return;
  paper()->surface().beginStroke(currentBrush(), paper()->pointerOnPage());
}

void CanvasPainter::pointerDrag() {
  if (!paper()) return;
  paper()->surface().strokeTo(paper()->pointerOnPage());
}

void CanvasPainter::pointerUp() {
  if (!paper() || !paper()->surface().stroking()) return;
  paper()->surface().strokeTo(paper()->pointerOnPage());
  // The release point is joined before this ends the stroke; an empty rectangle leaves the picture
  // unmarked.
  PixelRect r = paper()->surface().endStroke();
  if (r.empty()) return;
  changed();
  logLine("drawing: stroke " + std::to_string(r.width()) + "x" + std::to_string(r.height()));
}

}  // namespace bg
