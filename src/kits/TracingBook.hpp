#pragma once
// The tracing book: one large letter or digit a page, drawn as a pale shape with a dashed edge.
// The pen leaves colour only on and near the shape; once most of it is coloured the page
// cheers and the picture is saved.
#include "kits/PaintBook.hpp"

namespace bg {

class TracingBook : public PaintBook {
  BG_COMPONENT(TracingBook)
  // How far outside the shape the pen still colours, in page pixels, and its soft rim.
  float reach = 14;
  float fade = 4;
  // Share of the shape to colour before the page counts as done.
  float doneShare = 0.6f;
  Ref<Animator> cheer;
  std::vector<std::shared_ptr<AudioClip>> praiseClips;
  std::shared_ptr<AudioClip> doneClip;

  void pointerDown() override;
  void pointerDrag() override;
  void pointerUp() override;
  // Share of the shape coloured so far (0..1).
  float coloredShare() const;
  bool pageDone() const { return done_; }

  static void reflect(Reflect<TracingBook>& r) {
    reflectBook(r);
    r.field("reach", &TracingBook::reach).field("fade", &TracingBook::fade).field("doneShare", &TracingBook::doneShare)
        .field("cheer", &TracingBook::cheer).field("praiseClips", &TracingBook::praiseClips).field("doneClip", &TracingBook::doneClip);
  }

 protected:
  const char* kitName() const override { return "tracing"; }
  PageMaker pageMaker() const override;
  void pageLanded(PreparedPage& page) override;
  void pageShown() override;
  void afterUndo() override { checkDone(); }

 private:
  void checkDone();
  std::vector<std::uint8_t> shape_;  // 1 where the letter is
  int shapePixels_ = 0;
  int coloredOnLanding_ = 0;  // of them, those the kept colours covered when the page landed
  bool done_ = false;
};

// Splits a tracing page's art into what the pen may cover (the whole letter on the paper) and
// the dark dashed edge that stays on top. `art` is RGBA over transparency.
void splitTracingArt(const std::vector<std::uint8_t>& art, Rgba paper, std::vector<std::uint8_t>& base,
                     std::vector<std::uint8_t>& overlay, std::vector<std::uint8_t>& shape);

}  // namespace bg
