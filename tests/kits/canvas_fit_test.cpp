// Fitting the painting kit's camera to a UI rectangle: the rectangle's screen corners with and
// without a canvas scaler, and a re-fit exactly in the frames in which the rectangle moved.
#include <gtest/gtest.h>

#include "kits/RectToCanvasPosition.hpp"
#include "support/world.hpp"

namespace bg::test {
namespace {

// A frame rectangle on a canvas (with or without a scaler) and a 400x200 page on a plain canvas.
std::string fitScene(bool scaler) {
  return std::string(R"({"objects": [
    {"name": "Ui", "components": [{"type": "Canvas"})") + (scaler ? R"(, {"type": "CanvasScaler"})" : "") + R"(],
     "children": [
       {"name": "Holder", "components": [{"type": "RectTransform", "sizeDelta": [1000, 800]}], "children": [
         {"name": "Frame", "components": [
           {"type": "RectTransform", "anchoredPosition": [100, 50], "sizeDelta": [800, 600]},
           {"type": "RectToCanvasPosition", "ScreenCameraController": "Plain/Paper"}]}]}]},
    {"name": "Plain", "components": [{"type": "Canvas"}], "children": [
      {"name": "Paper", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "PaintCanvas", "width": 400, "height": 200}, {"type": "ScreenCameraController"}]}]}]})";
}

class CanvasFit : public ::testing::Test {
 protected:
  void open(int width, int height, bool scaler) {
    w->setScreenSize(width, height);
    w.loadJson("fit", fitScene(scaler));
    w.step();
    fit = w->find<RectToCanvasPosition>();
    controller = w->find<ScreenCameraController>();
    ASSERT_NE(fit, nullptr);
    ASSERT_NE(controller, nullptr);
  }
  RectTransform& frame() { return *w->findObject("Ui/Holder/Frame")->getComponent<RectTransform>(); }
  World w;
  RectToCanvasPosition* fit = nullptr;
  ScreenCameraController* controller = nullptr;
};

struct ScreenRectCase {
  const char* name;
  int width, height;
  bool scaler;
  Vec2 bottomLeft, topRight;
};
void PrintTo(const ScreenRectCase& c, std::ostream* os) { *os << c.name; }


class ScreenRect : public CanvasFit, public ::testing::WithParamInterface<ScreenRectCase> {};

TEST_P(ScreenRect, CornersAreScaledOnlyUnderACanvasScaler) {
  const ScreenRectCase& c = GetParam();
  open(c.width, c.height, c.scaler);
  EXPECT_EQ(fit->_cs != nullptr, c.scaler);
  auto corners = fit->GetScreenRect(frame());
  const Vec2 expected[4] = {c.bottomLeft, {c.bottomLeft.x, c.topRight.y}, c.topRight, {c.topRight.x, c.bottomLeft.y}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(corners[i].x, expected[i].x, 0.01) << "corner " << i;
    EXPECT_NEAR(corners[i].y, expected[i].y, 0.01) << "corner " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenRect,
    ::testing::Values(
        // Without a scaler the rectangle's world corners are used as they are.
        ScreenRectCase{"NoScaler", 1280, 720, false, {340, 110}, {1140, 710}},
        // At the reference size the scale factor is 1.
        ScreenRectCase{"ScalerAtReferenceSize", 1920, 1080, true, {660, 290}, {1460, 890}},
        // At 1280x720 the canvas is drawn at 2/3 and the corners are multiplied by 2/3 again.
        ScreenRectCase{"ScalerAtTwoThirds", 1280, 720, true, {293.333f, 128.889f}, {648.889f, 395.556f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasFit, RefitsInTheFrameTheRectangleMovesAndNotOtherwise) {
  open(1280, 720, false);
  int fits = controller->fits();
  w.step(5);
  EXPECT_EQ(controller->fits(), fits) << "an unchanged rectangle costs no fit";

  frame().setAnchoredPos({100.7f, 50.6f});
  w.step();
  EXPECT_EQ(controller->fits(), fits + 1);
  // Corners (340.7, 110.6) and (1140.7, 710.6) on a 1280x720 screen, truncated to whole pixels.
  EXPECT_EQ(controller->camera.left, 340);
  EXPECT_EQ(controller->camera.bottom, 110);
  EXPECT_EQ(controller->camera.right, 139);
  EXPECT_EQ(controller->camera.top, 9);
  w.step(3);
  EXPECT_EQ(controller->fits(), fits + 1);

  frame().setSize({400, 400});
  w.step();
  EXPECT_EQ(controller->fits(), fits + 2);

  // Moving a parent moves the rectangle too.
  GameObject* holder = w->findObject("Ui/Holder");
  holder->setPosition(holder->position() + Vec3{-20, 0, 0});
  w.step();
  EXPECT_EQ(controller->fits(), fits + 3);
  w.step(2);
  EXPECT_EQ(controller->fits(), fits + 3);
}

TEST_F(CanvasFit, ThePageShowsWholeAndCentredInsideTheRectangle) {
  open(1280, 720, false);
  auto* paper = w->find<PaintCanvas>();
  // The frame is 800x600 at (340, 110): the 400x200 page is drawn twice its size, 800x400,
  // with 100 pixels above and below.
  Rect r = paper->screenRect();
  EXPECT_NEAR(r.x, 340, 0.5);
  EXPECT_NEAR(r.w, 800, 0.5);
  EXPECT_NEAR(r.y, 210, 0.5);
  EXPECT_NEAR(r.h, 400, 0.5);

  // A tall, narrow rectangle: the page's width decides.
  frame().setSize({200, 600});
  w.step();
  r = paper->screenRect();
  EXPECT_NEAR(r.w, 200, 0.5);
  EXPECT_NEAR(r.h, 100, 0.5);
  EXPECT_NEAR(r.x + r.w / 2, 740, 0.5);  // the frame's centre
  EXPECT_NEAR(r.y + r.h / 2, 410, 0.5);
  // The pointer maps back onto the page.
  Vec2 p = paper->toPage({r.x + r.w / 4, r.y + r.h / 4});
  EXPECT_NEAR(p.x, 100, 0.5);
  EXPECT_NEAR(p.y, 150, 0.5);
}

}  // namespace
}  // namespace bg::test
