#pragma once
// A painting kit with pages (the colouring book, the tracing book): next and previous page, and
// each page keeps its colours while the book is open. A page's picture is saved when the child
// turns away from it or leaves.
//
// A page is made ready on a worker (its art decoded and split into layers, tens of milliseconds)
// and shown when it lands; until then the page on screen takes no pointer input and is not
// saved. A page turned away from before it landed is not shown at all.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kits/PaintKit.hpp"

namespace bg {

// A page as the worker hands it back: its surface with every layer in place, the picture to show,
// and the figure the tracing book counts.
struct PreparedPage {
  PaintSurface surface;
  std::vector<std::uint8_t> picture;
  std::vector<std::uint8_t> figure;  // 1 where the letter is; empty: no figure
  int figurePixels = 0;
  int figureColored = 0;  // of them, those coloured already (a page coloured earlier)
  std::string error;      // why the page's art could not be read
};

class PaintBook : public PaintKit {
 public:
  std::vector<std::shared_ptr<Sprite>> pages;
  std::shared_ptr<AudioClip> pageClip;
  // The first page shown.
  int page = 0;

  void NextPage();
  void PrevPage();
  void showPage(int index);
  int pageCount() const { return static_cast<int>(pages.size()); }
  // The page shown is the one `page` names (false while it is being prepared).
  bool pageReady() const override { return ready_; }

  void start() override;

  // Puts a page's art (RGBA at the page's size) on a fresh surface: overlay, base, pen mask. It
  // runs on a worker, so it touches nothing but its arguments and what it captured by value.
  using PageMaker = std::function<void(std::vector<std::uint8_t> art, PreparedPage& page)>;

 protected:
  virtual PageMaker pageMaker() const = 0;
  // The page has landed on the canvas; the kit takes what is its own (frame thread).
  virtual void pageLanded(PreparedPage&) {}
  // Called after a page was shown, its remembered colours included.
  virtual void pageShown() {}

  template <class K>
  static void reflectBook(Reflect<K>& r) {
    reflectKit(r);
    r.field("pages", &K::pages).field("pageClip", &K::pageClip).field("page", &K::page)
        .op("NextPage", &K::NextPage).op("PrevPage", &K::PrevPage);
  }

 private:
  void prepare();
  void land(int generation, PreparedPage& prepared);

  struct Kept {
    // Never changed once kept, so a worker preparing the page may read it.
    std::shared_ptr<const std::vector<std::uint8_t>> paint;
    std::filesystem::path file;
  };
  std::map<int, Kept> kept_;
  bool shown_ = false;
  bool ready_ = false;
  // One page is prepared at a time; a turn while it runs counts up `generation_`, and the
  // result that lands for an older one starts the page wanted now instead.
  bool preparing_ = false;
  int generation_ = 0;
};

}  // namespace bg
