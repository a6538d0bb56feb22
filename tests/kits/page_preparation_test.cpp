// A book's page made ready on a worker: the same page as one made in the frame, a page turned
// away from before it landed never shown, and the child's input while a page is on its way
// doing no harm.
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "kits/ColoringBook.hpp"
#include "kits/TracingBook.hpp"
#include "kits_fixture.hpp"
#include "platform/backend.hpp"

namespace bg::test {
namespace {

// The game's PNG codec, except that decoding on a worker waits until the test opens the gate:
// a page stays "being prepared" for as many frames as the test likes.
class GatedCodec : public ImageCodec {
 public:
  explicit GatedCodec(ImageCodec& inner) : inner_(inner) {}
  std::shared_ptr<Texture> decode(const std::string& bytes, const std::string& id, std::string& error) override {
    if (std::this_thread::get_id() != frameThread_) {
      std::unique_lock lock(mutex_);
      opened_.wait(lock, [&] { return open_; });
    }
    return inner_.decode(bytes, id, error);
  }
  bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<unsigned char>& rgba,
                std::string& error) override {
    return inner_.writePng(file, width, height, rgba, error);
  }
  void setOpen(bool open) {
    std::lock_guard lock(mutex_);
    open_ = open;
    opened_.notify_all();
  }

 private:
  ImageCodec& inner_;
  const std::thread::id frameThread_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = true;
};

// What a page is made of, as the canvas holds it.
struct PageLayers {
  std::vector<std::uint8_t> paint, base, overlay, barrier, allowed, picture;
  friend bool operator==(const PageLayers&, const PageLayers&) = default;
};

class PagePreparation : public KitsTest {
 protected:
  void SetUp() override {
    KitsTest::SetUp();
    w.assets.setCodec(&gate);
  }
  void TearDown() override {
    gate.setOpen(true);
    w->waitForBackgroundWork();
    KitsTest::TearDown();
  }
  PaintBook& book() {
    auto* b = w->find<PaintBook>();
    if (!b) throw std::runtime_error("no book in " + w->sceneName());
    return *b;
  }
  // Runs frames until the page asked for has landed.
  void settle() {
    for (int i = 0; i < 20 && (w->backgroundJobs() > 0 || !book().pageReady()); ++i) {
      w->waitForBackgroundWork();
      w.step();
    }
    ASSERT_TRUE(book().pageReady());
    ASSERT_EQ(w->backgroundJobs(), 0);
  }
  static PageLayers layers(PaintCanvas& c) {
    const PaintSurface& s = c.surface();
    return {s.paint(), s.base(), s.overlay(), s.barrier(), s.allowed(), c.texture()->rgba};
  }
  // Something of the child's on the first page: a stroke down the letter, or the cat's face filled.
  void colourSomething(PaintCanvas& page) {
    w.press(screenOf(page, {700, 120}));
    w.moveTo(screenOf(page, {700, 800}), 4);
    w.release();
  }
  std::vector<std::string> pageLines() const { return w.traced("^log (tracing|coloring): page "); }

  GatedCodec gate{*w.codec};
};

struct BookCase {
  const char* scene;
};
void PrintTo(const BookCase& c, std::ostream* os) { *os << c.scene; }

class EveryBook : public PagePreparation, public ::testing::WithParamInterface<BookCase> {};

TEST_P(EveryBook, APageMadeOnAWorkerIsTheOneMadeInTheFrameKeptColoursIncluded) {
  struct Run {
    std::vector<PageLayers> pages;  // the first page, the second, the first again
    std::vector<std::string> lines;
    float share = 0;
  };
  auto run = [&](bool background) {
    Run r;
    w.lines.clear();
    w->workInBackground = background;
    PaintCanvas& page = open(GetParam().scene);
    settle();
    r.pages.push_back(layers(page));
    colourSomething(page);
    book().NextPage();
    settle();
    r.pages.push_back(layers(page));
    book().PrevPage();
    settle();
    r.pages.push_back(layers(page));
    if (auto* tracing = w->find<TracingBook>()) r.share = tracing->coloredShare();
    r.lines = pageLines();
    return r;
  };
  const Run inFrame = run(false);
  const Run onWorker = run(true);
  ASSERT_EQ(inFrame.pages.size(), 3u);
  EXPECT_FALSE(inFrame.pages[0].overlay.empty()) << "the page has its art";
  EXPECT_NE(inFrame.pages[1].overlay, inFrame.pages[0].overlay);
  EXPECT_NE(inFrame.pages[2].paint, inFrame.pages[0].paint) << "the colours came back with the page";
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(onWorker.pages[k] == inFrame.pages[k]) << "page shown " << k;
    EXPECT_EQ(onWorker.pages[k].picture, inFrame.pages[k].picture) << "page shown " << k;
  }
  EXPECT_EQ(onWorker.lines, inFrame.lines);
  EXPECT_EQ(onWorker.share, inFrame.share);
}

INSTANTIATE_TEST_SUITE_P(Kits, EveryBook, ::testing::Values(BookCase{"tracingBook"}, BookCase{"coloring"}),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST_F(PagePreparation, APageTurnedAwayFromBeforeItLandedIsNeverShown) {
  // The page two turns on, made in the frame.
  open("coloring");
  book().NextPage();
  book().NextPage();
  const PageLayers third = layers(*w->find<PaintCanvas>());

  w.lines.clear();
  w->workInBackground = true;
  gate.setOpen(false);
  PaintCanvas& page = open("coloring");
  // The child turns twice before the first page is in.
  book().NextPage();
  book().NextPage();
  gate.setOpen(true);
  w->waitForBackgroundWork();
  w.step();
  EXPECT_FALSE(book().pageReady()) << "the first page landed too late and was dropped";
  EXPECT_TRUE(page.surface().overlay().empty()) << "nothing of it was shown";
  settle();
  EXPECT_EQ(book().page, 2);
  EXPECT_EQ(pageLines(), std::vector<std::string>{"log coloring: page 3 kits_page_house"});
  EXPECT_TRUE(layers(page) == third);
}

TEST_F(PagePreparation, StrokesFillsAndSavesWhileAPageIsOnItsWayDoNoHarm) {
  w->workInBackground = true;
  gate.setOpen(false);
  PaintCanvas& page = open("coloring");
  w.tap(screenOf(page, {700, 300}));  // the cat's face, not there yet
  tapObject("Canvas/Save");
  tapObject("Canvas/Undo");
  EXPECT_FALSE(book().pageReady());
  EXPECT_FALSE(w.tracedAny("^log coloring: (fill|undo)"));
  EXPECT_FALSE(w.tracedAny("^audio Sfx kits_fill$"));
  gate.setOpen(true);
  settle();
  EXPECT_EQ(page.surface().changedPixels(), 0);
  EXPECT_FALSE(page.surface().canUndo());

  // The cat coloured and saved; the child turns on and straight back, and leaves before the cat
  // is in again: the saved cat stays as it was, and no other picture is written.
  w.tap(screenOf(page, {700, 300}));
  ASSERT_TRUE(w.tracedAny("^log coloring: fill"));
  tapObject("Canvas/Save");
  w->waitForBackgroundWork();  // the file is written on a worker too
  w.step();
  ASSERT_TRUE(w.tracedAny("^anim Cheer pop$"));
  const auto file = pictures() / "coloring-0001.png";
  auto readFile = [](const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string saved = readFile(file);
  ASSERT_FALSE(saved.empty());
  gate.setOpen(false);
  tapObject("Canvas/Next");
  tapObject("Canvas/Previous");
  w.tap(screenOf(page, {150, 150}));
  tapObject("Canvas/Home");
  w.step(3);
  EXPECT_EQ(w->sceneName(), "home");
  gate.setOpen(true);
  w->waitForBackgroundWork();
  w.step(2);  // the page lands for a book that is gone: dropped
  EXPECT_EQ(pictureCount(), 1);
  EXPECT_EQ(readFile(file), saved);
}

TEST_F(PagePreparation, AStrokeOnALetterNotThereYetLeavesNoColour) {
  w->workInBackground = true;
  gate.setOpen(false);
  PaintCanvas& page = open("tracingBook");
  colourSomething(page);
  EXPECT_FALSE(w.tracedAny("^log tracing: stroke"));
  gate.setOpen(true);
  settle();
  EXPECT_EQ(page.surface().changedPixels(), 0);
  auto& tracing = *w->find<TracingBook>();
  EXPECT_EQ(tracing.coloredShare(), 0);
  // The pen works once the letter is in.
  colourSomething(page);
  EXPECT_TRUE(w.tracedAny("^log tracing: stroke"));
  EXPECT_GT(tracing.coloredShare(), 0);
}

}  // namespace
}  // namespace bg::test
