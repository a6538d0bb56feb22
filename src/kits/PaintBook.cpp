#include "PaintBook.hpp"

namespace bg {

void PaintBook::start() {
  PaintKit::start();
  if (pages.empty()) {
    logError(std::string(kitName()) + " on \"" + gameObject().path() + "\" has no pages");
    return;
  }
  showPage(page);
}

void PaintBook::NextPage() {
  if (pages.empty() || dialogOpen()) return;
  showPage((page + 1) % pageCount());
  playSound(pageClip);
}

void PaintBook::PrevPage() {
  if (pages.empty() || dialogOpen()) return;
  showPage((page + pageCount() - 1) % pageCount());
  playSound(pageClip);
}

void PaintBook::showPage(int index) {
  if (!paper() || pages.empty()) return;
  index = ((index % pageCount()) + pageCount()) % pageCount();
  PaintSurface& surface = paper()->surface();
  if (shown_) {
    // The page being left is saved and its colours kept for when the child comes back.
    if (surface.stroking()) surface.endStroke();
    savePicture();
    if (surface.changedPixels() > 0) kept_[this->page] = {surface.paint(), pictureFile()};
    else kept_.erase(this->page);
  }
  this->page = index;
  shown_ = true;
  surface.reset(paper()->width, paper()->height, toRgba(paper()->paperColor));
  if (pages[index]) preparePage(surface, *pages[index]);
  newPicture();
  if (auto it = kept_.find(index); it != kept_.end()) {
    surface.setPaint(it->second.paint);
    continuePicture(it->second.file);
  }
  logLine(std::string(kitName()) + ": page " + std::to_string(index + 1) + " " + (pages[index] ? pages[index]->id : "?"));
  pageShown();
}

}  // namespace bg
