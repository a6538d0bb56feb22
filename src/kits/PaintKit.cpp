#include "PaintKit.hpp"

#include <algorithm>
#include <system_error>

#include "core/buttonHome.hpp"
#include "kits/pictureFiles.hpp"
#include "platform/backend.hpp"

namespace bg {

BG_REGISTER(PaletteSwatch)
BG_REGISTER(BrushButton)

void PaintKit::awake() {
  if (!canvas) canvas = gameObject().getComponent<PaintCanvas>();
  if (!canvas) logError(std::string(kitName()) + " on \"" + gameObject().path() + "\" has no PaintCanvas");
  brush = std::clamp(brush, 0, std::max(0, static_cast<int>(brushSizes.size()) - 1));
  if (confirmPanel) confirmPanel->setActive(false);
}

void PaintKit::update() {
  // The key counts once when it goes down, however long it is held.
  bool pressed = engine().backKey() && !backHeld_;
  backHeld_ = engine().backKey();
  if (!pressed || leaving_) return;
  if (dialogOpen()) {
    // The back key answers "no" first; a second press leaves.
    CancelClear();
    return;
  }
  leaving_ = true;
  engine().loadScene(limitedMode() ? "homeL" : "home");
}

Brush PaintKit::currentBrush() const {
  Brush b;
  b.colour = toRgba(color);
  b.eraser = erasing;
  b.radius = erasing ? eraserSize : (brushSizes.empty() ? 12.f : brushSizes[std::clamp(brush, 0, static_cast<int>(brushSizes.size()) - 1)]);
  return b;
}

void PaintKit::SetColor(Color c) {
  color = c;
  erasing = false;
  playSound(pickClip);
  refreshChoices();
}

void PaintKit::SetBrush(int size) {
  brush = std::clamp(size, 0, std::max(0, static_cast<int>(brushSizes.size()) - 1));
  erasing = false;
  playSound(pickClip);
  refreshChoices();
}

void PaintKit::Eraser() {
  erasing = true;
  playSound(pickClip);
  refreshChoices();
}

void PaintKit::Undo() {
  if (!paper() || dialogOpen() || !pageReady()) return;
  PixelRect r = paper()->surface().undo();
  if (r.empty()) return;
  changed();
  playSound(undoClip);
  logLine(std::string(kitName()) + ": undo");
  afterUndo();
}

void PaintKit::Save() {
  if (dialogOpen()) return;
  savePicture([this] {
    playSound(saveClip);
    if (savedCheer) savedCheer->crossFade("pop", 0);
  });
}

void PaintKit::AskClear() {
  if (!confirmPanel || !paper() || !pageReady() || paper()->surface().changedPixels() == 0) return;
  playSound(pickClip);
  confirmPanel->setActive(true);
}

void PaintKit::ConfirmClear() {
  if (confirmPanel) confirmPanel->setActive(false);
  if (!paper()) return;
  // The picture so far is kept before the page goes blank; undo can still bring it back.
  savePicture();
  if (paper()->surface().clear()) {
    newPicture();
    playSound(clearClip);
    logLine(std::string(kitName()) + ": cleared");
  }
}

void PaintKit::CancelClear() {
  if (confirmPanel) confirmPanel->setActive(false);
}

bool PaintKit::savePicture(std::function<void()> onSaved) {
  if (!modified_ || !paper() || !pageReady() || paper()->surface().changedPixels() == 0) return false;
  return writePicture(std::move(onSaved));
}

bool PaintKit::writePicture(std::function<void()> onSaved) {
  std::filesystem::path folder = picturesFolder(engine().settings());
  if (folder.empty()) {
    logError("pictures cannot be saved: no data folder is set (dataDir)");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    logError("pictures cannot be saved: " + folder.string() + ": " + ec.message());
    return false;
  }
  if (pictureFile_.empty()) pictureFile_ = nextPictureFile(folder, pictureName);
  // Encoding and flushing a page to disk takes tens of milliseconds: a worker does it, with a
  // copy of the picture as it is now.
  const std::filesystem::path file = pictureFile_;
  const std::uint64_t claim = claimPictureWrite(file);
  modified_ = false;
  engine().runInBackground(*this, [this, file, claim, width = paper()->width, height = paper()->height, rgba = paper()->picture(),
                                   onSaved = std::move(onSaved)]() -> std::function<void()> {
    std::string error;
    bool superseded = false;
    const bool written = writeClaimedPicture(*makeSdlImageCodec(), file, claim, width, height, rgba, error, superseded);
    // Back on the frame thread, and only while the kit exists (`this` is not touched before).
    return [this, file, written, superseded, error, onSaved] {
      if (!written && !superseded) {
        logError(error);
        if (file == pictureFile_) modified_ = true;  // tried again at the next save
        return;
      }
      // A superseded write is brought by a later one, which says so itself.
      if (!superseded) logLine("picture saved pictures/" + file.filename().string());
      if (onSaved) onSaved();
    };
  });
  return true;
}

void PaintKit::playSound(const std::shared_ptr<AudioClip>& clip) {
  if (sfx && clip) sfx->playOneShot(clip);
}

void PaintKit::refreshChoices() {
  for (PaletteSwatch* s : engine().findAll<PaletteSwatch>()) s->setChosen(!erasing && s->color == color);
  for (BrushButton* b : engine().findAll<BrushButton>()) b->show(b->eraser ? erasing : (!erasing && b->size == brush), color);
}

// ---------------------------------------------------------------- palette and brush buttons

void PaletteSwatch::awake() {
  if (auto* image = gameObject().getComponent<Image>()) image->color = color;
}

void PaletteSwatch::Pick() {
  if (auto* kit = engine().find<PaintKit>()) kit->SetColor(color);
}

void PaletteSwatch::setChosen(bool on) {
  if (ring) ring->setActive(on);
}

void BrushButton::Pick() {
  auto* kit = engine().find<PaintKit>();
  if (!kit) return;
  if (eraser) kit->Eraser();
  else kit->SetBrush(size);
}

void BrushButton::show(bool chosen, Color colour) {
  if (ring) ring->setActive(chosen);
  if (dot && !eraser) dot->color = colour;
}

}  // namespace bg
