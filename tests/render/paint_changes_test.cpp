// Painting only what changed: frame after frame, a drawer that repaints the changed parts must
// leave exactly the picture of a drawer that paints every frame whole.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>

#include "render/render_fixture.hpp"
#include "sdl_draw.hpp"

namespace bg::test {
namespace {

// The output size shared by the surfaces, the lists and the pixel arithmetic below; they have to
// agree for the comparisons to hold.
constexpr int kW = 240, kH = 160;

// A drawer on a software surface of its own.
struct Target {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::unique_ptr<SdlDraw> draw = std::make_unique<SdlDraw>(renderer);
  // Taken down in reverse order of building. The drawer was built on the renderer, so it is reset
  // by hand here: left to its own member destructor, it would go after the renderer was already
  // destroyed.
  ~Target() {
    draw.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  std::vector<unsigned char> pixels() {
    // A failed read is reported as a test failure, but the function still returns, so callers also
    // compare sizes before they index.
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    EXPECT_TRUE(draw->readPixels(w, h, rgba));
    return rgba;
  }
};

// Pictures whose every pixel differs from its neighbours, so a copy filtered a fraction of a
// pixel off shows.
std::shared_ptr<Texture> patternTexture(int w, int h, int seed, bool softEdge) {
  auto t = solidTexture(w, h, {0, 0, 0, 255});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &t->rgba[(size_t(y) * w + x) * 4];
      // The masks wrap the sums into a byte. With seed 1, pixel (0,0) is (50, 90, 70) and its
      // right neighbour (87, 103, 70).
      p[0] = static_cast<unsigned char>((x * 37 + y * 11 + seed * 50) & 255);
      p[1] = static_cast<unsigned char>((x * 13 + y * 29 + seed * 90) & 255);
      p[2] = static_cast<unsigned char>((x * y + seed * 70) & 255);
      if (softEdge) {
        // Distance from the centre, measured in halves of the shorter side. In a 24x24 picture the
        // centre is 11.5, so a corner is at about 1.36 and gets alpha 0, while pixel (11,11) gets
        // 254.
        const float d = std::hypot(x - (w - 1) / 2.f, y - (h - 1) / 2.f) / (std::min(w, h) / 2.f);
        p[3] = static_cast<unsigned char>(d < 1 ? 255 * (1 - d * d) : 0);
      }
    }
  return t;
}

// An item whose picture is w x h, turned `degrees` clockwise about (cx, cy).
DrawItem turned(const Sprite& sprite, float cx, float cy, float w, float h, float degrees) {
  DrawItem item;
  item.sprite = &sprite;
  const float a = degrees * 3.14159265f / 180;
  // ax runs from the centre to the right edge and ay to the top edge, with y growing downwards. At
  // 0 degrees they are (w/2, 0) and (0, -h/2); at 90 degrees ax points down, which is a clockwise
  // turn on screen.
  const Vec2 ax{std::cos(a) * w / 2, std::sin(a) * w / 2}, ay{std::sin(a) * h / 2, -std::cos(a) * h / 2};
  const Vec2 c{cx, cy};
  // Same corner order as setBox: bottom left, top left, top right, bottom right, as seen before
  // turning.
  item.corners[0] = c - ax - ay;
  item.corners[1] = c - ax + ay;
  item.corners[2] = c + ax + ay;
  item.corners[3] = c + ax - ay;
  return item;
}

DrawItem box(const Sprite& sprite, float left, float top, float w, float h) {
  DrawItem item;
  item.sprite = &sprite;
  setBox(item, left, top, left + w, top + h);
  return item;
}

// The draw items hold plain pointers to these sprites, so a Pictures object has to outlive the
// lists made from it.
struct Pictures {
  Sprite sky{"sky", patternTexture(64, 40, 1, false)};
  Sprite ball{"ball", patternTexture(24, 24, 2, true)};
  Sprite tile{"tile", patternTexture(18, 12, 3, false)};
};

struct ChangeCase {
  const char* name;
  // The list of frame f, over a sky stretched across the whole output.
  std::function<void(Pictures&, int f, DrawList&)> frame;
};

class PaintChangesTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(PaintChangesTest, LeavesThePictureOfAWholePaint) {
  const ChangeCase& c = GetParam();
  Pictures pictures;
  // Both drawers get the same lists. The first builds on what it painted in earlier frames, so an
  // error in one frame can also show in a later one.
  Target changes, whole;
  for (int f = 0; f < 12; ++f) {
    DrawList list;
    list.width = kW;
    list.height = kH;
    list.clear = {0.2f, 0.3f, 0.4f, 1};
    // The sky reaches down to about row 96 of 160; below it the clear colour shows, and the still
    // tile straddles that edge.
    list.items.push_back(box(pictures.sky, 0, 0, kW, kH * 0.6f));
    list.items.push_back(box(pictures.tile, 150.3f, 90.6f, 47.7f, 31.1f));  // still, in the way
    c.frame(pictures, f, list);
    changes.draw->draw(list, SdlDraw::Redraw::Changes);
    whole.draw->draw(list, SdlDraw::Redraw::All);
    const std::vector<unsigned char> a = changes.pixels(), b = whole.pixels();
    ASSERT_EQ(a.size(), b.size());
    // Four bytes a pixel, with alpha left out of the comparison. Pixel i / 4 is turned back into
    // column and row for the message, and the first difference ends the test.
    for (size_t i = 0; i < a.size(); i += 4)
      if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2])
        FAIL() << "frame " << f << ": pixel " << (i / 4) % kW << "," << (i / 4) / kW << " differs";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Render, PaintChangesTest,
    ::testing::Values(
        ChangeCase{"slides_by_parts_of_pixels",
                   [](Pictures& p, int f, DrawList& l) {
                     // Fractional steps put the edges at a different part of a pixel from frame to
                     // frame: in frame 3 the left edge is at 53.9 and the top at 47.1, already
                     // over the still ball.
                     l.items.push_back(box(p.ball, 20 + f * 11.3f, 30 + f * 5.7f, 37.4f, 37.4f));
                     l.items.push_back(box(p.ball, 60.5f, 50.2f, 30.9f, 30.9f));  // still, crossed by the first
                   }},
        ChangeCase{"turns_about_its_centre",
                   [](Pictures& p, int f, DrawList& l) {
                     // Goes from -20 to 57 degrees, passing close to upright between frames 2 (-6)
                     // and 3 (1).
                     l.items.push_back(turned(p.tile, 120, 70, 90, 60, f * 7.f - 20));
                     l.items.push_back(turned(p.ball, 60, 100, 40, 40, 25));  // turned and still
                   }},
        ChangeCase{"mirrored_and_flipped",
                   [](Pictures& p, int f, DrawList& l) {
                     DrawItem item = box(p.ball, 30 + f * 9.1f, 40, 45.5f, 33.3f);
                     // Exchanging corners 0 with 3 and 1 with 2 swaps left and right but leaves
                     // top and bottom alone.
                     std::swap(item.corners[0], item.corners[3]);  // a negative scale
                     std::swap(item.corners[1], item.corners[2]);
                     item.flipY = f % 4 < 2;
                     l.items.push_back(item);
                   }},
        ChangeCase{"shown_and_hidden_within_the_list",
                   [](Pictures& p, int f, DrawList& l) {
                     // Missing in frames 1, 4, 7 and 10, so the tile above it has to be painted
                     // again over whatever lies beneath.
                     if (f % 3 != 1) l.items.push_back(box(p.ball, 100.2f, 20.7f, 60, 60));
                     l.items.push_back(box(p.tile, 130, 40, 50, 50));  // over it when shown
                     // In frames 2 and 7 an extra item goes in just above the sky, which shifts
                     // the index of the items after it.
                     if (f % 5 == 2) l.items.insert(l.items.begin() + 1, box(p.ball, 10, 10, 20, 20));
                     if (f % 4 == 0) l.items.push_back(box(p.ball, 5, 100, 40, 40));  // the last one
                   }},
        ChangeCase{"tint_and_alpha",
                   [](Pictures& p, int f, DrawList& l) {
                     DrawItem item = box(p.tile, 40, 30, 120, 80);
                     // By frame 11 green has dropped to 0.45 and alpha to 0.23, while the corners
                     // stay put: the change must be noticed from the colour alone.
                     item.color = {1, 1 - f * 0.05f, 0.5f, 1 - f * 0.07f};
                     l.items.push_back(item);
                   }},
        ChangeCase{"partial_fill_grows",
                   [](Pictures& p, int f, DrawList& l) {
                     DrawItem item = box(p.tile, 30.5f, 20.5f, 90, 90);
                     // The fill amount goes from 0 in the first frame to 1 in the last, inside a
                     // box that does not move.
                     item.fill = {FillMethod::Radial360, f / 11.f, 2, true};
                     l.items.push_back(item);
                     l.items.push_back(box(p.ball, 10 + f * 13.f, 60, 30, 30));
                   }},
        ChangeCase{"text_moves_and_changes",
                   [](Pictures&, int f, DrawList& l) {
                     DrawItem item;
                     item.kind = DrawItem::Kind::Text;
                     // The box moves in every frame and the string changes at frame 6, so the old
                     // text has to be cleared from where it stood.
                     item.text = f < 6 ? "باغچه" : "Baghche 12";
                     item.fontSize = 24;
                     item.color = {1, 1, 0.2f, 1};
                     setBox(item, 20 + f * 6.4f, 60, 180 + f * 6.4f, 110);
                     l.items.push_back(item);
                   }},
        ChangeCase{"background_colour_changes",
                   [](Pictures& p, int f, DrawList& l) {
                     // Replaces the clear colour the test has already set. From frame 5 on it
                     // differs in the rows the sky leaves open, though no item has changed.
                     if (f >= 5) l.clear = {0.9f, 0.8f, 0.1f, 1};
                     l.items.push_back(box(p.ball, 70, 90, 40, 40));
                   }},
        ChangeCase{"leaves_the_screen",
                   [](Pictures& p, int f, DrawList& l) {
                     // The tile slides out over the left edge until its right side is at 9.4,
                     // having begun partly above the top. The turning ball hangs over the right
                     // edge throughout.
                     l.items.push_back(box(p.tile, 30 - f * 8.3f, -10 + f * 2.1f, 70.7f, 47.1f));
                     l.items.push_back(turned(p.ball, 230, 150 - f * 3.f, 50, 50, f * 11.f));
                   }},
        ChangeCase{"painted_texture",
                   [](Pictures& p, int f, DrawList& l) {
                     if (f == 4) {
                       std::shared_ptr<Texture> t = p.tile.texture;
                       // A step of 12 bytes sets the red of every third pixel.
                       for (size_t i = 0; i < t->rgba.size(); i += 12) t->rgba[i] = 255;
                       // The item still points to the same sprite and texture object, so the
                       // version has to rise with the pixels to mark the change.
                       ++t->version;
                     }
                     l.items.push_back(box(p.tile, 50.4f, 50.4f, 71.3f, 47.9f));
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

class PaintChangesFixture : public ::testing::Test {
 protected:
  DrawList frame(std::initializer_list<DrawItem> items) {
    DrawList list;
    list.width = kW;
    list.height = kH;
    list.clear = {0, 0, 0, 1};
    list.items = items;
    return list;
  }
  // A plain sum: rectangles that overlapped would be counted twice.
  static long area(const std::vector<PixelRect>& rects) {
    long sum = 0;
    for (const PixelRect& r : rects) sum += r.area();
    return sum;
  }
  Pictures pictures;
};

// The steps build on one another, since the drawer compares a list with the one it drew before.
// Reordering them changes what is expected.
TEST_F(PaintChangesFixture, AnUnchangedFrameIsNotPaintedAndAMoveOnlyAroundItself) {
  Target target;
  const DrawItem sky = box(pictures.sky, 0, 0, kW, kH);
  EXPECT_EQ(area(target.draw->draw(frame({sky, box(pictures.ball, 10, 10, 20, 20)}), SdlDraw::Redraw::Changes)),
            long(kW) * kH)
      << "the first frame is painted whole";
  // The list is built anew with equal contents, so sameness has to be judged by value and not by
  // address.
  EXPECT_TRUE(target.draw->draw(frame({sky, box(pictures.ball, 10, 10, 20, 20)}), SdlDraw::Redraw::Changes).empty());
  EXPECT_TRUE(target.draw->draw(frame({sky, box(pictures.ball, 10.3f, 10.4f, 20, 20)}), SdlDraw::Redraw::Changes).empty())
      << "a move within the same whole pixels paints the same";
  const long moved =
      area(target.draw->draw(frame({sky, box(pictures.ball, 14, 12, 20, 20)}), SdlDraw::Redraw::Changes));
  EXPECT_GT(moved, 0);
  // The ball covered 10..30 by 10..30 and now covers 14..34 by 12..32. Together that is 24x22, and
  // a pixel of margin on each side makes 26x24.
  EXPECT_LE(moved, 26 * 24) << "where the ball was and is";
  const DrawItem hidden = box(pictures.tile, 100, 20, 30, 30), after = box(pictures.ball, 200, 120, 30, 30);
  // Sets up the frame to compare with; its own painted area does not matter.
  target.draw->draw(frame({sky, hidden, after}), SdlDraw::Redraw::Changes);
  // The tile's 30x30 plus a pixel of margin all round. The last ball moves from index 2 to 1, and
  // pairing items by index would repaint it too and break this bound.
  EXPECT_LE(area(target.draw->draw(frame({sky, after}), SdlDraw::Redraw::Changes)), 32 * 32)
      << "hiding an item repaints where it was, not the items after it";
  target.draw->forgetOutput();
  EXPECT_EQ(area(target.draw->draw(frame({sky, box(pictures.ball, 14, 12, 20, 20)}), SdlDraw::Redraw::Changes)),
            long(kW) * kH)
      << "an output whose pixels were lost is painted whole";
  EXPECT_TRUE(target.draw->draw(frame({sky, box(pictures.ball, 14, 12, 20, 20)}), SdlDraw::Redraw::IfChanged).empty());
  // The ball moves by a single pixel, yet all 240 x 160 = 38400 pixels are expected: this mode
  // paints either nothing or everything.
  EXPECT_EQ(area(target.draw->draw(frame({sky, box(pictures.ball, 15, 12, 20, 20)}), SdlDraw::Redraw::IfChanged)),
            long(kW) * kH)
      << "a window that loses its back buffer paints a changed frame whole";
}

TEST_F(PaintChangesFixture, TurningPicturesPickNearestPixelsWhileMovingAndAreSmoothAtRest) {
  Target window, still;
  // Set on one drawer alone; the other keeps its default and serves as the smooth reference.
  window.draw->turnFilter = SdlDraw::TurnFilter::NearestWhileMoving;
  auto differing = [&] {
    const std::vector<unsigned char> a = window.pixels(), b = still.pixels();
    long n = 0;
    for (size_t i = 0; i < a.size(); i += 4) n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
  };
  for (int f = 0; f < 8; ++f) {
    // The angles are 0, 9, 18, 27, 36 and then 36 again. Frame 5 has the same list as frame 4 but
    // must still be painted, to replace the rough picture with the smooth one.
    const float angle = f < 5 ? f * 9.f : 36.f;  // turns, then stops
    const DrawList list = frame({box(pictures.sky, 0, 0, kW, kH), turned(pictures.tile, 120, 80, 120, 80, angle)});
    window.draw->draw(list, SdlDraw::Redraw::Changes);
    still.draw->draw(list, SdlDraw::Redraw::All);
    // Frame 0 is not checked: it has no earlier frame to have moved from.
    if (f >= 1 && f < 5) {
      EXPECT_GT(differing(), 100) << "frame " << f << ": turning, by nearest pixels";
    } else if (f >= 5) {
      EXPECT_EQ(differing(), 0) << "frame " << f << ": at rest, smooth as a whole paint";
    }
  }
}

}  // namespace
}  // namespace bg::test
