#include "PaintBook.hpp"

#include <exception>
#include <optional>
#include <utility>

namespace bg {

namespace {

// The worker's part of showing a page: nothing here touches the engine or the book.
void preparePage(PreparedPage& out, int width, int height, Rgba paper, const std::optional<PictureSource>& art,
                 const PaintBook::PageMaker& maker, const std::vector<std::uint8_t>* keptPaint) {
  out.surface.reset(width, height, paper);
  if (art) {
    // The art is decoded here for this page alone and let go of once it is in the layers, so
    // no page a child turns to stays decoded in the shared cache.
    Pixels pixels;
    std::string error;
    if (!art->read(pixels, error)) {
      out.error = error;
    } else if (auto sized = artAtPageSize(std::move(pixels), width, height); sized.empty()) {
      out.error = "picture \"" + art->id() + "\" is empty";
    } else {
      maker(std::move(sized), out);
    }
  }
  if (keptPaint) out.surface.setPaint(*keptPaint);
  if (!out.figure.empty()) out.figureColored = out.surface.changedPixels(&out.figure);
  out.picture = out.surface.composite();
  out.surface.takeDirty();
}

}  // namespace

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
  if (shown_ && ready_) {
    // The page being left is saved and its colours kept for when the child comes back: its
    // paint goes to the keep as it is, and its picture stays on screen until the next page
    // lands. A page only looked at is as it landed (nothing to save; its kept colours, if any,
    // are still right), and one still being prepared has nothing of the child's on it yet.
    PaintSurface& surface = paper()->surface();
    if (surface.stroking()) surface.endStroke();
    if (surface.edited()) {
      if (surface.changedPixels() > 0) {
        if (modified()) writePicture();
        kept_[this->page] = {std::make_shared<const std::vector<std::uint8_t>>(surface.takePaint()), pictureFile()};
      } else {
        kept_.erase(this->page);
      }
    }
  }
  this->page = index;
  shown_ = true;
  ready_ = false;
  ++generation_;
  if (!preparing_) prepare();
}

void PaintBook::prepare() {
  // Everything the worker needs is taken here, by value; the kept colours are shared, never
  // changed once kept.
  paper()->surface();  // settles the canvas's size
  const int width = paper()->width, height = paper()->height, generation = generation_;
  const Rgba paperColour = toRgba(paper()->paperColor);
  std::optional<PictureSource> art;
  if (pages[page]) art = engine().assets().pictureSource(*pages[page]);
  std::shared_ptr<const std::vector<std::uint8_t>> kept;
  if (auto it = kept_.find(page); it != kept_.end()) kept = it->second.paint;
  preparing_ = true;
  engine().runInBackground(*this, [this, width, height, paperColour, art = std::move(art), maker = pageMaker(), kept,
                                   generation]() -> std::function<void()> {
    auto prepared = std::make_shared<PreparedPage>();
    try {
      preparePage(*prepared, width, height, paperColour, art, maker, kept.get());
    } catch (const std::exception& e) {
      // Out of memory, most likely: the page shows blank and says why, and the book goes on.
      prepared = std::make_shared<PreparedPage>();
      prepared->error = std::string("page not prepared: ") + e.what();
    }
    // `this` is used only here, on the frame thread, and only while the book exists.
    return [this, generation, prepared] { land(generation, *prepared); };
  });
}

void PaintBook::land(int generation, PreparedPage& prepared) {
  preparing_ = false;
  if (!paper()) return;
  if (generation != generation_) {
    // The child turned on while this page was made: the page wanted now comes next.
    prepare();
    return;
  }
  if (!prepared.error.empty()) {
    logError(prepared.error);
    logError(std::string(kitName()) + " page \"" + (pages[page] ? pages[page]->id : "?") + "\" has no pixels");
  }
  if (prepared.picture.empty()) {
    // The preparation failed half-way: a blank page.
    prepared.surface.reset(paper()->width, paper()->height, toRgba(paper()->paperColor));
    prepared.picture = prepared.surface.composite();
  }
  paper()->showPrepared(std::move(prepared.surface), std::move(prepared.picture));
  pageLanded(prepared);
  ready_ = true;
  newPicture();
  if (auto it = kept_.find(page); it != kept_.end()) continuePicture(it->second.file);
  logLine(std::string(kitName()) + ": page " + std::to_string(page + 1) + " " + (pages[page] ? pages[page]->id : "?"));
  pageShown();
}

}  // namespace bg
