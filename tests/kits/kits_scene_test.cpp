// The three kit scenes as a child uses them, through the pointer on the real scene files:
// painting, undo, clearing, saving, leaving; colouring a page; tracing a letter.
#include <fstream>
#include <sstream>

#include "kits/CanvasPainter.hpp"
#include "kits/ColoringBook.hpp"
#include "kits/ScreenCameraController.hpp"
#include "kits/TracingBook.hpp"
#include "kits/pictureFiles.hpp"
#include "kits_fixture.hpp"
#include "platform/settings.hpp"

namespace bg::test {
namespace {

const Rgba kRed = toRgba({1, 59 / 255.f, 48 / 255.f, 1});  // the palette's first colour, the kits' default
const Rgba kWhite{255, 255, 255, 255};

std::string readAll(const std::filesystem::path& file) {
  // Binary mode keeps the PNG bytes unaltered on every platform. A file that cannot be opened
  // reads as an empty string.
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(KitsTest, AFastStrokeIsOneUnbrokenLineAndUndoTakesItBack) {
  PaintCanvas& page = open("drawing");
  // Taken after the scene has settled, so the later comparison counts only fits caused by
  // painting.
  const int fits = w->find<ScreenCameraController>()->fits();
  w.press(screenOf(page, {200, 400}));
  w.moveTo(screenOf(page, {1200, 400}), 1);  // a thousand page pixels in one frame
  w.release();
  // Samples every fifth pixel, both ends included, and stops at the first gap. Separate dabs at
  // the two pointer positions would fail almost at once.
  for (int x = 200; x <= 1200; x += 5) ASSERT_EQ(page.surface().paintAt(x, 400), kRed) << "gap at x=" << x;
  // A point 100 page pixels above the line stays blank, so the stroke has not spread over the
  // page.
  EXPECT_EQ(page.surface().paintAt(700, 300), kWhite);
  EXPECT_TRUE(w.tracedAny("^log drawing: stroke"));
  EXPECT_EQ(w->find<ScreenCameraController>()->fits(), fits) << "painting does not move the page";

  tapObject("Canvas/Undo");
  EXPECT_EQ(page.surface().changedPixels(), 0);
  EXPECT_TRUE(w.tracedAny("^audio Sfx kits_undo$"));
}

TEST_F(KitsTest, BrushSizesTheEraserAndTheChosenColourShowOnTheButtons) {
  PaintCanvas& page = open("drawing");
  auto* painter = w->find<CanvasPainter>();
  // A button counts as marked when findObject finds its Ring, and as unmarked when the lookup
  // gives null.
  EXPECT_TRUE(w->findObject("Canvas/Palette/Red/Ring"));  // the starting colour is marked
  tapObject("Canvas/Palette/Blue");
  tapObject("Canvas/Large");
  EXPECT_TRUE(w->findObject("Canvas/Palette/Blue/Ring"));
  EXPECT_FALSE(w->findObject("Canvas/Palette/Red/Ring"));
  EXPECT_TRUE(w->findObject("Canvas/Large/Ring"));
  // The colour is checked on the Small button although Large is the chosen size: the dot follows
  // the palette, not the selection.
  EXPECT_EQ(w->findObject("Canvas/Small/Dot")->getComponent<Image>()->color, painter->color);

  w.tap(screenOf(page, {700, 465}));
  const float large = painter->brushSizes[2];
  // The sample lies three pixels inside the distance brushSizes[2] to the right of the tap, so the
  // size has to act as a radius and the large brush has to be the one in use.
  EXPECT_EQ(page.surface().paintAt(700 + static_cast<int>(large) - 3, 465), toRgba(painter->color));
  tapObject("Canvas/Eraser");
  EXPECT_TRUE(w->findObject("Canvas/Eraser/Ring"));
  // The eraser takes the mark away from the size button, so the two are never marked together
  // here.
  EXPECT_FALSE(w->findObject("Canvas/Large/Ring"));
  w.tap(screenOf(page, {700, 465}));
  EXPECT_EQ(page.surface().paintAt(700, 465), kWhite);
}

TEST_F(KitsTest, ClearingAsksFirstAndUndoStillBringsThePictureBack) {
  PaintCanvas& page = open("drawing");
  w.press(screenOf(page, {300, 300}));
  w.moveTo(screenOf(page, {900, 600}), 4);
  w.release();
  // This is a copy, so the later comparisons are against the picture as it was now and not against
  // the live surface.
  const auto painted = page.surface().paint();

  tapObject("Canvas/Clear");
  ASSERT_TRUE(w->findObject("Canvas/Confirm"));
  w.tap(screenOf(page, {100, 100}));  // the question covers the page
  EXPECT_EQ(page.surface().paint(), painted);
  tapObject("Canvas/Confirm/No");
  EXPECT_FALSE(w->findObject("Canvas/Confirm"));
  EXPECT_EQ(page.surface().paint(), painted);

  tapObject("Canvas/Clear");
  tapObject("Canvas/Confirm/Yes");
  EXPECT_FALSE(w->findObject("Canvas/Confirm"));
  EXPECT_EQ(page.surface().changedPixels(), 0);
  // Nothing has tapped Save, so the one file comes from confirming the clear.
  EXPECT_EQ(pictureCount(), 1) << "the picture is kept before the page goes blank";
  tapObject("Canvas/Undo");
  EXPECT_EQ(page.surface().paint(), painted);
}

TEST_F(KitsTest, TheSavedPictureReadsBackAsTheSamePixels) {
  PaintCanvas& page = open("drawing");
  w.press(screenOf(page, {100, 800}));
  w.moveTo(screenOf(page, {1300, 100}), 6);
  w.release();
  tapObject("Canvas/Save");
  // The data folder is new for each test, so the first picture gets number 1.
  const auto file = pictures() / "drawing-0001.png";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(w.tracedAny("^log picture saved pictures/drawing-0001.png$"));
  EXPECT_TRUE(w.tracedAny("^anim Cheer pop$"));
  EXPECT_EQ(pictureCount(), 1) << "no temporary file is left beside it";

  std::string error;
  // A failed decode gives a null result and its reason in error, which the check prints.
  auto decoded = w.codec->decode(readAll(file), "saved", error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->width, page.width);
  EXPECT_EQ(decoded->height, page.height);
  // The file holds the composite, not the paint layer alone, and is compared byte by byte.
  EXPECT_EQ(decoded->rgba, page.surface().composite());

  // Saving an unchanged picture writes nothing; painting on and saving again replaces the file.
  tapObject("Canvas/Save");
  // Still one line, the one from the first save.
  EXPECT_EQ(w.traced("^log picture saved").size(), 1u);
  w.tap(screenOf(page, {700, 465}));
  tapObject("Canvas/Save");
  // Two saves are logged under the same name while the folder still holds one file: the picture
  // keeps its number for as long as the child works on it.
  EXPECT_EQ(w.traced("^log picture saved pictures/drawing-0001.png$").size(), 2u);
  EXPECT_EQ(pictureCount(), 1);
}

// The name becomes the suffix of the generated test's name, so it has to be unique and made of
// letters and digits.
struct ScreenCase {
  const char* name;
  int width, height;
};

// GoogleTest finds this by overload and prints the name instead of the raw bytes of the struct.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class Screens : public KitsTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(Screens, ThePageAndItsFrameStayClearOfTheSideColumns) {
  // The size is set before the scene loads, so the page is fitted to this screen from its first
  // frame.
  w->setScreenSize(GetParam().width, GetParam().height);
  PaintCanvas& page = open("drawing");
  Rect r = page.screenRect();
  // The frame drawn around the page reaches about 2% of its size beyond it.
  const float bx = r.w * 0.0191f, by = r.h * 0.0297f;
  // Gives one vertical side of an object in screen pixels: corner 0 is the bottom left and corner
  // 2 the top right. The page must lie between the left tray's right side and the right tray's
  // left side.
  auto edge = [&](const std::string& path, bool right) {
    Vec3 c[4];
    w->findObject(path)->getComponent<RectTransform>()->worldCorners(c);
    return right ? c[2].x : c[0].x;
  };
  EXPECT_GE(r.x - bx, edge("Canvas/Left Tray", true));
  EXPECT_LE(r.x + r.w + bx, edge("Canvas/Right Tray", false));
  EXPECT_GE(r.y - by, 0);
  EXPECT_LE(r.y + r.h + by, GetParam().height);
  // On a 1280 pixel wide screen the page has to be wider than 768 pixels, so clearing the trays by
  // shrinking the page too far also fails.
  EXPECT_GT(r.w, GetParam().width * 0.6f) << "the page stays large";
  // The pointer still lands where it points.
  w.tap(screenOf(page, {700, 465}));
  EXPECT_NE(page.surface().paintAt(700, 465), kWhite);
  // Only 65 page pixels above the tap, so a pointer mapped with the wrong scale or offset is
  // likely to show up here.
  EXPECT_EQ(page.surface().paintAt(700, 400), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Kits, Screens,
                         ::testing::Values(ScreenCase{"Wide", 1920, 1080}, ScreenCase{"Window", 1280, 720},
                                           ScreenCase{"Tablet", 1024, 768}, ScreenCase{"LongPhone", 2340, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureFiles, NumbersFollowTheHighestAlreadyThere) {
  // mkdtemp writes the real folder name over the XXXXXX in this string, so tmpl holds the path
  // afterwards.
  std::string tmpl = (std::filesystem::temp_directory_path() / "bg-pictures-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  std::filesystem::path dir = tmpl;
  EXPECT_EQ(nextPictureFile(dir, "drawing").filename(), "drawing-0001.png");
  for (const char* name : {"drawing-0001.png", "drawing-0007.png", "coloring-0042.png", "drawing-0009.png.tmp-1-0", "drawing-x.png"})
    std::ofstream(dir / name) << "x";
  // The highest finished drawing is 7, so the next is 8 and the gap from 2 to 6 is not filled. The
  // temporary file numbered 9, the name without a number and the coloring file numbered 42 do not
  // count.
  EXPECT_EQ(nextPictureFile(dir, "drawing").filename(), "drawing-0008.png");
  EXPECT_EQ(nextPictureFile(dir, "coloring").filename(), "coloring-0043.png");
  Settings settings;
  // Without a data folder setting there is nowhere to keep pictures, and the empty path says so.
  EXPECT_TRUE(picturesFolder(settings).empty());
  settings.set("dataDir", tmpl);
  EXPECT_EQ(picturesFolder(settings), dir / "pictures");
  std::filesystem::remove_all(dir);
}

// One way out of one scene: limited selects which home is expected, and byBackKey chooses between
// the back key and the Home control.
struct LeaveCase {
  const char* name;
  const char* scene;
  bool limited;
  bool byBackKey;
  const char* expected;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }


class Leaving : public KitsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leaving, GoesHomeAndKeepsThePicture) {
  const LeaveCase& c = GetParam();
  // Has to come before the kit scene loads; the config object is kept across loads, so it is still
  // there when the scene is left.
  setLimited(c.limited);
  PaintCanvas& page = open(c.scene);
  // Something on the page: a stroke over the middle (on the letter in the tracing book), or a fill.
  w.press(screenOf(page, {690, 200}));
  w.moveTo(screenOf(page, {700, 700}), 5);
  w.release();
  if (c.byBackKey) w.back();
  else tapObject("Canvas/Home");
  // Gives the change of scene a few frames to take place before the name is read.
  w.step(3);
  EXPECT_EQ(w->sceneName(), c.expected);
  // Leaving saves the picture by itself, and only once.
  EXPECT_EQ(pictureCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kits, Leaving,
    ::testing::Values(LeaveCase{"DrawingBackKey", "drawing", false, true, "home"},
                      LeaveCase{"DrawingBackKeyLimited", "drawing", true, true, "homeL"},
                      LeaveCase{"DrawingHomeControl", "drawing", false, false, "home"},
                      LeaveCase{"ColoringHomeControlLimited", "coloring", true, false, "homeL"},
                      LeaveCase{"TracingBackKey", "tracingBook", false, true, "home"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitsTest, TheBackKeyFirstAnswersTheClearQuestion) {
  PaintCanvas& page = open("drawing");
  w.tap(screenOf(page, {700, 465}));
  tapObject("Canvas/Clear");
  // With the question open, the back key acts as a No: the question closes, the scene stays and
  // the paint is kept.
  w.back();
  EXPECT_FALSE(w->findObject("Canvas/Confirm"));
  EXPECT_EQ(w->sceneName(), "drawing");
  EXPECT_GT(page.surface().changedPixels(), 0);
  w.step();  // the key comes up
  w.back();
  w.step();
  EXPECT_EQ(w->sceneName(), "home");
}

TEST_F(KitsTest, ColouringFillsOneAreaAndEachPageKeepsItsColours) {
  PaintCanvas& page = open("coloring");
  auto* book = w->find<ColoringBook>();
  ASSERT_GE(book->pageCount(), 12);
  EXPECT_EQ(book->pages[0]->id, "kits_page_cat");
  tapObject("Canvas/Palette/Yellow");
  // Read from the book after the tap, so the test does not depend on the exact shade in the
  // palette.
  const Rgba yellow = toRgba(book->color);
  w.tap(screenOf(page, {700, 300}));  // the cat's face
  EXPECT_EQ(page.surface().paintAt(700, 300), yellow);
  // This point is 60 pixels left of the tap and 50 above it, so the colour has to have spread
  // through the area.
  EXPECT_EQ(page.surface().paintAt(640, 250), yellow);
  EXPECT_EQ(page.surface().paintAt(700, 650), kWhite);  // its body, below the chin line
  EXPECT_EQ(page.surface().paintAt(150, 150), kWhite);  // the paper around it
  EXPECT_TRUE(w.tracedAny("^audio Sfx kits_fill$"));

  const auto colored = page.surface().paint();
  tapObject("Canvas/Next");
  // The log counts pages from 1 while the pages list counts from 0, so pages[1] is logged as page
  // 2.
  EXPECT_TRUE(w.tracedAny("^log coloring: page 2 kits_page_fish$"));
  EXPECT_EQ(page.surface().changedPixels(), 0);
  EXPECT_EQ(pictureCount(), 1) << "turning the page keeps the coloured one";
  tapObject("Canvas/Previous");
  EXPECT_EQ(page.surface().paint(), colored);
  // Back on the first page, Previous wraps round to the last one: with 12 pages the log would read
  // page 12.
  tapObject("Canvas/Previous");
  EXPECT_TRUE(w.tracedAny("^log coloring: page " + std::to_string(book->pageCount()) + " kits_page_apple$"));
}

TEST_F(KitsTest, TracingColoursOnlyTheLetterAndCheersWhenMostOfItIsDone) {
  PaintCanvas& page = open("tracingBook");
  auto* book = w->find<TracingBook>();
  EXPECT_EQ(book->pages[0]->id, "kits_trace_letter01");
  // A sweep across the whole page colours the alef it crosses, nothing far from it.
  w.press(screenOf(page, {60, 465}));
  w.moveTo(screenOf(page, {1340, 465}), 8);
  w.release();
  // On the letter the paint differs from the base picture. The two points checked next were
  // crossed by the same sweep but lie off the letter, so they stay white.
  EXPECT_NE(page.surface().paintAt(700, 465), page.surface().baseAt(700, 465));
  EXPECT_EQ(page.surface().paintAt(300, 465), kWhite);
  EXPECT_EQ(page.surface().paintAt(1100, 465), kWhite);
  // One sweep across the stem colours too small a share to finish the page.
  EXPECT_FALSE(book->pageDone());

  // Three strokes down the letter, 25 pixels apart, cover its width; together they bring the
  // coloured share up to doneShare.
  for (float x : {675.f, 700.f, 725.f}) {
    w.press(screenOf(page, {x, 110}));
    w.moveTo(screenOf(page, {x, 830}), 10);
    w.release();
  }
  EXPECT_TRUE(book->pageDone());
  EXPECT_GE(book->coloredShare(), book->doneShare);
  // Exactly one cheer, even if the share passes the limit before the last stroke is finished.
  EXPECT_EQ(w.traced("^anim Cheer pop$").size(), 1u);
  EXPECT_TRUE(w.tracedAny("^audio Sfx praise[1-4]$"));
  // No Save was tapped: finishing the letter writes the picture.
  EXPECT_TRUE(w.tracedAny("^log picture saved pictures/tracing-0001.png$"));

  tapObject("Canvas/Next");
  EXPECT_TRUE(w.tracedAny("^log tracing: page 2 kits_trace_letter02$"));
  // Being done belongs to the page on show, so the new letter starts unfinished.
  EXPECT_FALSE(book->pageDone());
}

}  // namespace
}  // namespace bg::test
