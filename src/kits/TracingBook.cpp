/*
 * Prepares tracing pages and measures how much of each letter is coloured. The page maker splits
 * the art into layers and a 0/1 shape mask; pageLanded takes over the mask and its counts, and
 * pageShown derives the done state from them. Pointer events then feed one stroke to the surface,
 * and its end leads to checkDone, which undo also calls.
 */
#include "TracingBook.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace bg {

BG_REGISTER(TracingBook)

namespace {
// Art this opaque belongs to the letter.
constexpr std::uint8_t shapeAlpha = 100;
// Art pixels darker than `edgeLight` are the letter's edge, lighter than `fillLight` its pale
// body; in between they blend.
constexpr float edgeLight = 0.45f, fillLight = 0.8f;
}  // namespace

void splitTracingArt(const std::vector<std::uint8_t>& art, Rgba paper, std::vector<std::uint8_t>& base,
                     std::vector<std::uint8_t>& overlay, std::vector<std::uint8_t>& shape) {
  size_t n = art.size() / 4;
  base.resize(art.size());
  overlay.assign(art.size(), 0);
  shape.assign(n, 0);
  const std::uint8_t paperRgb[3] = {paper.r, paper.g, paper.b};
  for (size_t i = 0; i < n; ++i) {
    const std::uint8_t* a = &art[i * 4];
    unsigned alpha = a[3];
    // Blends the art over the paper; adding 127 rounds to nearest. Paper 255 under black at alpha
    // 128 gives 127.
    for (int k = 0; k < 3; ++k) base[i * 4 + k] = static_cast<std::uint8_t>((paperRgb[k] * (255 - alpha) + a[k] * alpha + 127) / 255);
    base[i * 4 + 3] = 255;
    shape[i] = alpha >= shapeAlpha;
    float light = (0.299f * a[0] + 0.587f * a[1] + 0.114f * a[2]) / 255;
    // 1 at the dark edge, 0 in the pale body. Lightness 0.625 gives about 0.5, so alpha 200
    // becomes about 100 in the overlay.
    float edge = clamp01((fillLight - light) / (fillLight - edgeLight));
    std::memcpy(&overlay[i * 4], a, 3);
    overlay[i * 4 + 3] = static_cast<std::uint8_t>(alpha * edge);
  }
}

PaintBook::PageMaker TracingBook::pageMaker() const {
  // Captures copies of reach and fade, so running the maker does not read the component.
  return [reach = reach, fade = fade](std::vector<std::uint8_t> pixels, PreparedPage& page) {
    // The layers are moved in, and the art let go of before the pen's reach is worked out: a
    // page is several megabytes a layer.
    PaintSurface& surface = page.surface;
    std::vector<std::uint8_t> base, overlay;
    // The paper colour is read from the surface here, before setBase replaces that layer.
    splitTracingArt(pixels, surface.baseAt(0, 0), base, overlay, page.figure);
    std::vector<std::uint8_t>().swap(pixels);
    surface.setBase(std::move(base));
    surface.setOverlay(std::move(overlay));
    surface.setAllowed(nearShape(page.figure, surface.width(), surface.height(), reach, fade));
    // Counting ones works because the mask holds just 0 and 1.
    page.figurePixels = static_cast<int>(std::count(page.figure.begin(), page.figure.end(), 1));
  };
}

void TracingBook::pageLanded(PreparedPage& page) {
  shape_ = std::move(page.figure);
  shapePixels_ = page.figurePixels;
  coloredOnLanding_ = page.figureColored;
}

// Relies on the counts from pageLanded, so it must run after it. With 1000 shape pixels and
// doneShare 0.6, 700 already coloured start the page as done.
void TracingBook::pageShown() {
  // A page coloured earlier in this visit does not cheer again.
  done_ = shapePixels_ > 0 && static_cast<float>(coloredOnLanding_) / shapePixels_ >= doneShare;
}

void TracingBook::pointerDown() {
  if (!paper() || dialogOpen() || !pageReady()) return;
  paper()->surface().beginStroke(currentBrush(), paper()->pointerOnPage());
}

void TracingBook::pointerDrag() {
  if (paper()) paper()->surface().strokeTo(paper()->pointerOnPage());
}

void TracingBook::pointerUp() {
  // A press that was refused started no stroke, so its release ends here.
  if (!paper() || !paper()->surface().stroking()) return;
  paper()->surface().strokeTo(paper()->pointerOnPage());
  if (paper()->surface().endStroke().empty()) return;
  changed();
  logLine("tracing: stroke, " + std::to_string(static_cast<int>(coloredShare() * 100)) + "% coloured");
  checkDone();
}

float TracingBook::coloredShare() const {
  // Without shape pixels the share is 0, which also avoids a division by zero.
  if (shapePixels_ == 0 || !canvas) return 0;
  return static_cast<float>(canvas->surface().changedPixels(&shape_)) / shapePixels_;
}

void TracingBook::checkDone() {
  if (done_ || shapePixels_ == 0 || coloredShare() < doneShare) return;
  // Set before the cheering and kept through undo, so colouring the same share again does not
  // repeat it.
  done_ = true;
  logLine("tracing: page " + std::to_string(page + 1) + " done");
  if (cheer) cheer->crossFade("pop", 0);
  playSound(doneClip);
  if (sfx && !praiseClips.empty()) {
    auto& clip = praiseClips[engine().random().range(0, static_cast<int>(praiseClips.size()))];
    if (clip) sfx->playOneShot(clip);
  }
  savePicture();
}

}  // namespace bg
