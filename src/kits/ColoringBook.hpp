#pragma once
// The colouring book: pages of line drawings; a tap fills the touched area, bounded by the
// lines, with the chosen colour.
#include "kits/PaintBook.hpp"

namespace bg {

class ColoringBook : public PaintBook {
  BG_COMPONENT(ColoringBook)
  std::shared_ptr<AudioClip> fillClip;
  void pointerDown() override;
  static void reflect(Reflect<ColoringBook>& r) {
    reflectBook(r);
    r.field("fillClip", &ColoringBook::fillClip);
  }

 protected:
  const char* kitName() const override { return "coloring"; }
  PageMaker pageMaker() const override;
};

}  // namespace bg
