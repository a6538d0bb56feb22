#pragma once
// What the three painting kits (drawing, colouring book, tracing book) share: the chosen
// colour and brush, undo, clearing with a confirmation, saving finished pictures, the back key,
// and the palette and brush buttons that choose.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "kits/PaintCanvas.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"
#include "platform/ui.hpp"

namespace bg {

class PaintKit : public Component {
 public:
  // The page; empty: the PaintCanvas on the same object.
  Ref<PaintCanvas> canvas;
  // File names of saved pictures start with this ("drawing" -> drawing-0001.png).
  std::string pictureName = "picture";
  Color color{0.95f, 0.26f, 0.21f, 1};
  // Brush radii in page pixels, small to large, and the eraser's.
  std::vector<float> brushSizes{8, 18, 36};
  float eraserSize = 34;
  int brush = 1;
  bool erasing = false;
  // The clear confirmation; shown by AskClear, hidden by either answer.
  Ref<GameObject> confirmPanel;
  // Plays "pop" when a picture is saved by the save button.
  Ref<Animator> savedCheer;
  Ref<AudioSource> sfx;
  std::shared_ptr<AudioClip> pickClip, undoClip, saveClip, clearClip;

  // Bound to the kit's buttons.
  void SetColor(Color c);
  void SetBrush(int size);
  void Eraser();
  void Undo();
  void Save();
  void AskClear();
  void ConfirmClear();
  void CancelClear();

  Brush currentBrush() const;
  bool dialogOpen() const { return confirmPanel && confirmPanel->activeSelf(); }
  // Saves the picture if it changed since it was last saved; false when there is nothing to save.
  // The file is written on a worker; `onSaved` runs once it is there.
  bool savePicture(std::function<void()> onSaved = {});
  // False while the page on screen is not yet the one the kit shows (a book's page being
  // prepared): it takes no input and is not saved.
  virtual bool pageReady() const { return true; }
  const std::filesystem::path& pictureFile() const { return pictureFile_; }

  void awake() override;
  void start() override { refreshChoices(); }
  void update() override;
  void onDestroy() override { savePicture(); }
  void focusChanged(bool hasFocus) override {
    if (!hasFocus) savePicture();
  }

 protected:
  // Something on the page changed (a stroke, a fill, an undo).
  void changed() { modified_ = true; }
  // The next save starts a new file (a new page or a cleared one).
  void newPicture() { continuePicture({}); }
  // Goes back to a picture saved before (a page turned back to): its next save replaces it.
  void continuePicture(std::filesystem::path file) {
    pictureFile_ = std::move(file);
    modified_ = false;
  }
  bool modified() const { return modified_; }
  // savePicture without its checks, for a caller that knows the picture is worth saving.
  bool writePicture(std::function<void()> onSaved = {});
  void playSound(const std::shared_ptr<AudioClip>& clip);
  void refreshChoices();
  PaintCanvas* paper() const { return canvas.get(); }
  // The kit's name in its log lines ("drawing", "coloring", "tracing").
  virtual const char* kitName() const = 0;
  virtual void afterUndo() {}

  template <class K>
  static void reflectKit(Reflect<K>& r) {
    r.field("canvas", &K::canvas).field("pictureName", &K::pictureName).field("color", &K::color)
        .field("brushSizes", &K::brushSizes).field("eraserSize", &K::eraserSize).field("brush", &K::brush)
        .field("confirmPanel", &K::confirmPanel).field("savedCheer", &K::savedCheer).field("sfx", &K::sfx)
        .field("pickClip", &K::pickClip).field("undoClip", &K::undoClip).field("saveClip", &K::saveClip)
        .field("clearClip", &K::clearClip)
        .op("SetColor", &K::SetColor).op("SetBrush", &K::SetBrush).op("Eraser", &K::Eraser).op("Undo", &K::Undo)
        .op("Save", &K::Save).op("AskClear", &K::AskClear).op("ConfirmClear", &K::ConfirmClear)
        .op("CancelClear", &K::CancelClear);
  }

 private:
  bool modified_ = false;
  bool leaving_ = false;
  bool backHeld_ = false;
  std::filesystem::path pictureFile_;
};

// A colour of the palette: a tap makes it the kit's colour; a ring marks the chosen one.
class PaletteSwatch : public Component {
  BG_COMPONENT(PaletteSwatch)
  Color color;
  Ref<GameObject> ring;
  void awake() override;
  void Pick();
  void setChosen(bool on);
  static void reflect(Reflect<PaletteSwatch>& r) {
    r.field("color", &PaletteSwatch::color).field("ring", &PaletteSwatch::ring).op("Pick", &PaletteSwatch::Pick);
  }
};

// A brush size (0 small .. 2 large) or the eraser; its dot shows the chosen colour.
class BrushButton : public Component {
  BG_COMPONENT(BrushButton)
  int size = 0;
  bool eraser = false;
  Ref<GameObject> ring;
  Ref<Image> dot;
  void Pick();
  void show(bool chosen, Color colour);
  static void reflect(Reflect<BrushButton>& r) {
    r.field("size", &BrushButton::size).field("eraser", &BrushButton::eraser).field("ring", &BrushButton::ring)
        .field("dot", &BrushButton::dot).op("Pick", &BrushButton::Pick);
  }
};

}  // namespace bg
