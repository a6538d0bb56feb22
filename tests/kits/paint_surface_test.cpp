// The page's pixels: flood fill bounded by line art, strokes, undo, and the tracing pen's reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kits/PaintSurface.hpp"
#include "kits/TracingBook.hpp"

namespace bg {
namespace {

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{230, 30, 40, 255};
constexpr Rgba kBlue{20, 60, 220, 255};

// A page whose overlay is drawn from a map: '#' is a black line pixel, anything else paper.
PaintSurface pageFromMap(const std::vector<std::string>& map) {
  PaintSurface s;
  int h = static_cast<int>(map.size()), w = static_cast<int>(map[0].size());
  s.reset(w, h, kWhite);
  std::vector<std::uint8_t> overlay(size_t(w) * h * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (map[y][x] == '#') overlay[(size_t(y) * w + x) * 4 + 3] = 255;
  s.setOverlay(overlay);
  return s;
}

struct Point {
  int x, y;
};

struct FillCase {
  const char* name;
  std::vector<std::string> map;
  Point seed;
  std::vector<Point> filled;     // must take the colour
  std::vector<Point> untouched;  // must stay paper
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }


const std::vector<std::string> kClosedBox = {
    "................",
    "................",
    "..##########....",
    "..#........#....",
    "..#........#....",
    "..#........#....",
    "..#........#....",
    "..#........#....",
    "..##########....",
    "................",
    "................",
    "................"};

std::vector<std::string> withGap(std::vector<std::string> map, Point gap) {
  map[gap.y][gap.x] = '.';
  return map;
}

class FloodFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(FloodFill, StaysInsideTheLines) {
  const FillCase& c = GetParam();
  PaintSurface s = pageFromMap(c.map);
  EXPECT_GT(s.fill(c.seed.x, c.seed.y, kRed), 0);
  for (Point p : c.filled) EXPECT_EQ(s.paintAt(p.x, p.y), kRed) << "at " << p.x << "," << p.y;
  for (Point p : c.untouched) EXPECT_EQ(s.paintAt(p.x, p.y), kWhite) << "at " << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FloodFill,
    ::testing::Values(
        FillCase{"ClosedShape", kClosedBox, {6, 5}, {{4, 4}, {9, 6}, {6, 5}}, {{0, 0}, {15, 11}, {13, 5}, {6, 10}}},
        FillCase{"ClosedShapeFromOutside", kClosedBox, {0, 0}, {{15, 11}, {13, 5}, {6, 10}, {0, 11}}, {{4, 4}, {9, 6}, {6, 5}}},
        FillCase{"ShapeTouchingTheEdge",
                 {".......#........",
                  ".......#........",
                  ".......#........",
                  ".......#........",
                  ".......#........",
                  ".......#........",
                  ".......#........",
                  ".......#........"},
                 {2, 4},
                 {{0, 0}, {0, 7}, {5, 3}},
                 {{9, 0}, {15, 7}, {10, 4}}},
        FillCase{"OnePixelGapInALine", withGap(kClosedBox, {7, 2}), {6, 5}, {{4, 4}, {9, 6}}, {{0, 0}, {7, 0}, {7, 1}, {15, 11}}},
        FillCase{"OnePixelGapInACorner", withGap(kClosedBox, {11, 8}), {6, 5}, {{4, 4}, {9, 6}}, {{13, 10}, {15, 11}, {12, 9}}},
        FillCase{"OnePixelGapInADiagonal",
                 {"...........#....",
                  "..........#.....",
                  ".........#......",
                  "........#.......",
                  ".......#........",
                  "................",
                  ".....#..........",
                  "....#...........",
                  "...#............",
                  "..#.............",
                  ".#..............",
                  "#..............."},
                 {1, 1},
                 {{0, 0}, {3, 3}, {5, 2}},
                 {{15, 11}, {9, 9}, {7, 7}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FloodFillUndo, TheSameColourTwiceChangesNothingAndKeepsNoStep) {
  PaintSurface s = pageFromMap(kClosedBox);
  int first = s.fill(6, 5, kRed);
  EXPECT_GT(first, 0);
  EXPECT_EQ(s.undoSteps(), 1u);
  EXPECT_EQ(s.fill(6, 5, kRed), 0);
  EXPECT_EQ(s.fill(4, 7, kRed), 0);  // the same area from another pixel
  EXPECT_EQ(s.undoSteps(), 1u);
  EXPECT_EQ(s.fill(6, 5, kBlue), first);  // a new colour repaints exactly the same pixels
  EXPECT_EQ(s.paintAt(6, 5), kBlue);
}

TEST(FloodFillUndo, ATapRightBesideALineFillsTheSideItIsOn) {
  PaintSurface s = pageFromMap(kClosedBox);
  EXPECT_GT(s.fill(3, 5, kRed), 0);  // in the wall's held-back band, on the inside
  EXPECT_EQ(s.paintAt(6, 5), kRed);
  EXPECT_EQ(s.paintAt(0, 5), kWhite);
}

TEST(FloodFillUndo, UndoPutsBackFillsAndStrokesInTurn) {
  PaintSurface s = pageFromMap(kClosedBox);
  const std::vector<std::uint8_t> blank = s.paint();
  s.fill(6, 5, kRed);
  const std::vector<std::uint8_t> afterFill = s.paint();
  s.beginStroke({kBlue, 1.5f, false}, {0.5f, 10.5f});
  s.strokeTo({15.5f, 10.5f});
  EXPECT_FALSE(s.endStroke().empty());
  EXPECT_EQ(s.paintAt(8, 10), kBlue);
  EXPECT_FALSE(s.undo().empty());
  EXPECT_EQ(s.paint(), afterFill);
  EXPECT_FALSE(s.undo().empty());
  EXPECT_EQ(s.paint(), blank);
  EXPECT_TRUE(s.undo().empty());  // nothing left to undo
  EXPECT_EQ(s.paint(), blank);
}

TEST(Strokes, OneFastMoveLeavesAnUnbrokenLine) {
  PaintSurface s;
  s.reset(300, 60, kWhite);
  s.beginStroke({kRed, 4, false}, {10, 30});
  s.strokeTo({290, 30});  // the whole width in one pointer sample
  s.strokeTo({290, 50});
  s.endStroke();
  for (int x = 10; x < 290; ++x) EXPECT_EQ(s.paintAt(x, 30), kRed) << "gap at x=" << x;
  for (int y = 30; y < 50; ++y) EXPECT_EQ(s.paintAt(290, y), kRed) << "gap at y=" << y;
  EXPECT_EQ(s.paintAt(150, 40), kWhite);  // a segment, not a filled corner
  EXPECT_EQ(s.paintAt(150, 20), kWhite);
}

TEST(Strokes, TheEraserBringsBackTheBaseAndAStrokeThatChangesNothingKeepsNoStep) {
  PaintSurface s;
  s.reset(40, 40, kWhite);
  s.beginStroke({kBlue, 6, false}, {20, 20});
  s.endStroke();
  s.beginStroke({kRed, 10, true}, {20, 20});
  s.endStroke();
  EXPECT_EQ(s.paintAt(20, 20), kWhite);
  EXPECT_EQ(s.undoSteps(), 2u);
  s.beginStroke({kRed, 10, true}, {20, 20});  // erasing clean paper
  EXPECT_TRUE(s.endStroke().empty());
  EXPECT_EQ(s.undoSteps(), 2u);
}

TEST(Strokes, ClearingIsOneStepThatUndoTakesBack) {
  PaintSurface s;
  s.reset(40, 40, kWhite);
  EXPECT_FALSE(s.clear());  // a clean page has nothing to clear
  s.beginStroke({kBlue, 6, false}, {20, 20});
  s.endStroke();
  auto painted = s.paint();
  EXPECT_TRUE(s.clear());
  EXPECT_EQ(s.changedPixels(), 0);
  s.undo();
  EXPECT_EQ(s.paint(), painted);
}

TEST(TracingPen, ColoursOnlyNearTheShape) {
  // A letter-like bar in the middle of a wide page; the pen sweeps the whole width.
  const int w = 200, h = 40;
  std::vector<std::uint8_t> shape(size_t(w) * h, 0);
  for (int y = 10; y < 30; ++y)
    for (int x = 90; x < 110; ++x) shape[size_t(y) * w + x] = 1;
  PaintSurface s;
  s.reset(w, h, kWhite);
  s.setAllowed(nearShape(shape, w, h, 6, 2));
  s.beginStroke({kRed, 8, false}, {2, 20});
  s.strokeTo({198, 20});
  s.endStroke();
  EXPECT_EQ(s.paintAt(100, 20), kRed);  // on the shape
  EXPECT_EQ(s.paintAt(85, 20), kRed);   // within reach
  EXPECT_EQ(s.paintAt(70, 20), kWhite);  // beyond it
  EXPECT_EQ(s.paintAt(130, 20), kWhite);
  EXPECT_EQ(s.paintAt(5, 20), kWhite);
}

TEST(TracingPen, TheGuideArtSplitsIntoPaleBodyUnderThePaintAndADarkEdgeOverIt) {
  // Two art pixels: the pale body colour and the dark edge colour; one transparent.
  std::vector<std::uint8_t> art = {223, 231, 245, 255, 90, 107, 140, 255, 0, 0, 0, 0};
  std::vector<std::uint8_t> base, overlay, shape;
  splitTracingArt(art, kWhite, base, overlay, shape);
  EXPECT_EQ(shape, (std::vector<std::uint8_t>{1, 1, 0}));
  EXPECT_EQ(base[0], 223);     // the body shows on the paper
  EXPECT_EQ(overlay[3], 0);    // and is painted over
  EXPECT_EQ(overlay[7], 255);  // the edge stays on top
  EXPECT_EQ(base[8], 255);     // plain paper where there is no art
}

}  // namespace
}  // namespace bg
