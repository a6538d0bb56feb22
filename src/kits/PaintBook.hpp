#pragma once
// A painting kit with pages (the colouring book, the tracing book): next and previous page, and
// each page keeps its colours while the book is open. A page's picture is saved when the child
// turns away from it or leaves.
#include <map>
#include <memory>
#include <vector>

#include "kits/PaintKit.hpp"

namespace bg {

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

  void start() override;

 protected:
  // Puts the page's art on the surface (overlay, base, pen mask).
  virtual void preparePage(PaintSurface& surface, Sprite& art) = 0;
  // Called after a page was shown, its remembered colours included.
  virtual void pageShown() {}

  template <class K>
  static void reflectBook(Reflect<K>& r) {
    reflectKit(r);
    r.field("pages", &K::pages).field("pageClip", &K::pageClip).field("page", &K::page)
        .op("NextPage", &K::NextPage).op("PrevPage", &K::PrevPage);
  }

 private:
  struct Kept {
    std::vector<std::uint8_t> paint;
    std::filesystem::path file;
  };
  std::map<int, Kept> kept_;
  bool shown_ = false;
};

}  // namespace bg
