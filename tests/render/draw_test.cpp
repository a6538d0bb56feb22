// Headless pictures from the software renderer, checked at known pixels.
#include <cmath>

#include <SDL.h>

#include "render/render_fixture.hpp"
#include "sdl_glitter.hpp"

namespace bg::test {
namespace {

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};

// A 4x4 picture with a different colour in each quarter, so flips and turns show. (SDL's
// software triangles sample textures two pixels wide wrongly, so not 2x2.)
std::shared_ptr<Texture> cornersTexture() {
  // Row 0 of the pixel data is the top of the picture, four bytes to a pixel. Halving x and y
  // picks the quarter: x = 3, y = 1 gives quarters[0][1], green.
  auto texture = solidTexture(4, 4, kBlack);
  const Rgba quarters[2][2] = {{kRed, kGreen}, {kBlue, kWhite}};  // top row first
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 4; ++c)
        texture->rgba[(y * 4 + x) * 4 + c] = static_cast<unsigned char>(quarters[y / 2][x / 2][c]);
  return texture;
}

DrawItem imageItem(const Sprite& sprite, float left, float top, float right, float bottom) {
  DrawItem item;
  item.kind = DrawItem::Kind::Image;
  // The item holds a bare pointer, so the sprite must outlive every render of the list; the tests
  // keep theirs as locals declared before the item.
  item.sprite = &sprite;
  setBox(item, left, top, right, bottom);
  return item;
}

// The two boxes overlap from (40, 30) to (60, 50). (45, 35) tests the order there, while (58, 28)
// lies just above the blue box and must still be red. The black points need a list that clears to
// black by default.
TEST_F(RenderTest, SpriteLandsOnItsCornersAndLaterItemsCoverEarlierOnes) {
  Sprite red{"red", solidTexture(4, 4, kRed)};
  list.items.push_back(imageItem(red, 20, 10, 60, 50));
  list.items.push_back(solidItem(40, 30, 80, 70, {0, 0, 1, 1}));
  render();
  keepShot("sprite_order");
  EXPECT_EQ(at(21, 11), kRed);
  EXPECT_EQ(at(58, 28), kRed);
  EXPECT_EQ(at(45, 35), kBlue) << "the later item is drawn over the earlier one";
  EXPECT_EQ(at(78, 68), kBlue);
  EXPECT_EQ(at(18, 11), kBlack) << "nothing left of the sprite";
  EXPECT_EQ(at(65, 15), kBlack);
  EXPECT_EQ(at(30, 55), kBlack) << "nothing below the sprite";
}

struct OrientationCase {
  const char* name;
  bool flipX, flipY, turnClockwise;
  Rgba topLeft, topRight, bottomLeft, bottomRight;  // on screen
  // The default lets the cases that leave the corners alone omit it.
  bool mirroredCorners = false;  // a negative scale: the picture's left edge on the right
};

class OrientationTest : public RenderTest, public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(OrientationTest, CornersAndFlipsPlaceThePicture) {
  const OrientationCase& c = GetParam();
  Sprite sprite{"corners", cornersTexture()};
  DrawItem item = imageItem(sprite, 20, 10, 100, 90);
  item.flipX = c.flipX;
  item.flipY = c.flipY;
  if (c.mirroredCorners) {
    // Corners run bottom-left, top-left, top-right, bottom-right of the picture. Swapping 0 with 3
    // and 1 with 2 trades left for right and keeps top and bottom, so the result must equal flipX
    // although both flip flags are off.
    std::swap(item.corners[0], item.corners[3]);
    std::swap(item.corners[1], item.corners[2]);
  }
  // Following the corner order, the picture's top-left (red) lands at the screen's top-right and
  // its bottom-right (white) at the bottom-left, which gives the blue, red, white, green of the
  // "turned" case.
  if (c.turnClockwise) {  // the picture's bottom-left corner goes to the screen's top-left
    item.corners[0] = {20, 10};
    item.corners[1] = {100, 10};
    item.corners[2] = {100, 90};
    item.corners[3] = {20, 90};
  }
  list.items.push_back(item);
  render();
  keepShot(std::string("orientation_") + c.name);
  // Each picture pixel covers 20x20 on screen, so these points lie in the middle of the four
  // outermost ones, away from the seams where a scaled copy may mix colours.
  EXPECT_EQ(at(30, 20), c.topLeft);
  EXPECT_EQ(at(90, 20), c.topRight);
  EXPECT_EQ(at(30, 80), c.bottomLeft);
  EXPECT_EQ(at(90, 80), c.bottomRight);
}

INSTANTIATE_TEST_SUITE_P(Render, OrientationTest,
                         ::testing::Values(OrientationCase{"plain", false, false, false, kRed, kGreen, kBlue, kWhite},
                                           OrientationCase{"flipX", true, false, false, kGreen, kRed, kWhite, kBlue},
                                           OrientationCase{"flipY", false, true, false, kBlue, kWhite, kRed, kGreen},
                                           OrientationCase{"turned", false, false, true, kBlue, kRed, kWhite, kGreen},
                                           OrientationCase{"mirrored_by_its_corners", false, false, false, kGreen, kRed,
                                                           kWhite, kBlue, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, SpriteRegionShowsOnlyItsPartOfTheTexture) {
  // The region starts at x = 2, y = 0 and is 2x2, the green quarter. Counting y from the bottom
  // would show white instead. The points checked are 5 pixels inside opposite corners, so a
  // neighbouring quarter bleeding in that far would be seen.
  Sprite topRight{"topRight", cornersTexture(), 2, 0, 2, 2};
  list.items.push_back(imageItem(topRight, 20, 10, 100, 90));
  render();
  EXPECT_EQ(at(25, 15), kGreen);
  EXPECT_EQ(at(95, 85), kGreen);
}

struct FillCase {
  const char* name;
  Fill fill;
  // From 0 for an empty quarter to 1 for a full one.
  float topLeft, topRight, bottomLeft, bottomRight;  // share of each quarter of the picture shown
};

class FillTest : public RenderTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, FillShowsItsShareOfThePicture) {
  const FillCase& c = GetParam();
  Sprite white{"white", solidTexture(8, 8, kWhite)};
  DrawItem item = imageItem(white, 20, 10, 100, 90);
  item.fill = c.fill;
  list.items.push_back(item);
  render();
  keepShot(std::string("fill_") + c.name);
  // The slanted edge of a radial slice crosses pixels, so shares are not exact; 0.03 of a 40x40
  // quarter is 48 pixels.
  constexpr float kTolerance = 0.03f;
  EXPECT_NEAR(coverage(20, 10, 60, 50), c.topLeft, kTolerance) << "top-left quarter";
  EXPECT_NEAR(coverage(60, 10, 100, 50), c.topRight, kTolerance) << "top-right quarter";
  EXPECT_NEAR(coverage(20, 50, 60, 90), c.bottomLeft, kTolerance) << "bottom-left quarter";
  EXPECT_NEAR(coverage(60, 50, 100, 90), c.bottomRight, kTolerance) << "bottom-right quarter";
  // Shares cannot be negative, so a sum of 0 means that both the strip left of the box and the one
  // right of it are empty.
  EXPECT_EQ(coverage(0, 0, 20, 100) + coverage(100, 0, 200, 100), 0) << "nothing outside the picture";
}

using M = FillMethod;
// A fill is method, amount, origin and clockwise. Origin 0 is the left for horizontal and the
// bottom for vertical, 1 the opposite side; for radial 0 to 3 are bottom, right, top, left. The
// horizontal quarter from the right shows x 80 to 100 of the 80-pixel box, half of each right-hand
// quarter. The radial eighth from the left turns 45 degrees upward, which is half of the top-left
// quarter.
INSTANTIATE_TEST_SUITE_P(
    Render, FillTest,
    ::testing::Values(
        FillCase{"horizontal_left_half", {M::Horizontal, 0.5f, 0, true}, 1, 0, 1, 0},
        FillCase{"horizontal_right_quarter", {M::Horizontal, 0.25f, 1, true}, 0, 0.5f, 0, 0.5f},
        FillCase{"vertical_bottom_half", {M::Vertical, 0.5f, 0, true}, 0, 0, 1, 1},
        FillCase{"vertical_top_quarter", {M::Vertical, 0.25f, 1, true}, 0.5f, 0.5f, 0, 0},
        FillCase{"radial_top_clockwise_quarter", {M::Radial360, 0.25f, 2, true}, 0, 1, 0, 0},
        FillCase{"radial_top_counterclockwise_quarter", {M::Radial360, 0.25f, 2, false}, 1, 0, 0, 0},
        FillCase{"radial_bottom_clockwise_half", {M::Radial360, 0.5f, 0, true}, 1, 0, 1, 0},
        FillCase{"radial_right_counterclockwise_three_quarters", {M::Radial360, 0.75f, 1, false}, 1, 1, 1, 0},
        FillCase{"radial_left_clockwise_eighth", {M::Radial360, 0.125f, 3, true}, 0.5f, 0, 0, 0},
        FillCase{"radial_full", {M::Radial360, 1, 0, true}, 1, 1, 1, 1},
        FillCase{"horizontal_empty", {M::Horizontal, 0, 0, true}, 0, 0, 0, 0},
        FillCase{"simple_ignores_amount", {M::Simple, 0.3f, 0, true}, 1, 1, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct BlendCase {
  const char* name;
  Rgba texture;
  Color tint;
  Rgba expected;  // over a blue background
};

class BlendTest : public RenderTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, ColourTintsAndAlphaBlendsOverWhatIsBelow) {
  const BlendCase& c = GetParam();
  // Blue underneath makes the blending visible: whatever the sprite's alpha lets through shows in
  // the blue channel.
  list.clear = {0, 0, 1, 1};
  Sprite sprite{"s", solidTexture(4, 4, c.texture)};
  DrawItem item = imageItem(sprite, 0, 0, 100, 100);
  item.color = c.tint;
  list.items.push_back(item);
  render();
  const Rgba got = at(50, 50);
  // Only red, green and blue are compared, and a difference of 3 allows for rounding in the tint
  // and the blend.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.expected[i], 3) << "channel " << i;
}

// Texture alpha and tint alpha multiply, and the rest comes from the blue below. In "both_alphas"
// 128/255 times 0.5 is about 0.25: red and green get 0.25 of 255, 64, and blue gets 64 from the
// sprite plus 191 from the background, 255.
INSTANTIATE_TEST_SUITE_P(
    Render, BlendTest,
    ::testing::Values(BlendCase{"opaque", kRed, {1, 1, 1, 1}, {255, 0, 0, 255}},
                      BlendCase{"tinted", kWhite, {0, 1, 0, 1}, {0, 255, 0, 255}},
                      BlendCase{"quarter_alpha", kRed, {1, 1, 1, 0.25f}, {64, 0, 191, 255}},
                      BlendCase{"texture_alpha", {255, 0, 0, 128}, {1, 1, 1, 1}, {128, 0, 127, 255}},
                      BlendCase{"both_alphas", {255, 255, 255, 128}, {1, 1, 1, 0.5f}, {64, 64, 255, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// The software renderer stretches a scaled picture once and copies it unscaled from then on;
// the result must be SDL's own scaled copy, pixel for pixel, on the screen or partly off it.
TEST_F(RenderTest, ScaledPictureIsSdlsOwnScaledCopy) {
  // Each channel steps by its own multiple (21, 28, 35 and 42 per pixel, wrapped to a byte), alpha
  // included, so a shifted, swapped or wrongly filtered copy gives different pixels and blending
  // takes part too.
  auto texture = solidTexture(40, 24, kBlack);
  for (int i = 0; i < 40 * 24; ++i)
    for (int c = 0; c < 4; ++c) texture->rgba[i * 4 + c] = static_cast<unsigned char>((i * (c + 3) * 7) & 255);
  Sprite sprite{"pattern", texture};
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
  // The reference is a plain SDL renderer on its own surface, used without the renderer under
  // test, so both pictures come from separate paths.
  SDL_Renderer* bare = SDL_CreateSoftwareRenderer(surface);
  // RGBA32 names the byte order in memory, red first on any host, which matches the texture's
  // bytes and the read-back below.
  SDL_Texture* upload = SDL_CreateTexture(bare, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 40, 24);
  SDL_UpdateTexture(upload, nullptr, texture->rgba.data(), 40 * 4);
  SDL_SetTextureBlendMode(upload, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(upload, SDL_ScaleModeLinear);
  // Fractional places and sizes exercise the rounding to pixels. The first copy lies wholly on the
  // screen; the second starts 20.4 pixels left of it and ends at y = 127.1, below the bottom edge.
  for (const SDL_FRect to : {SDL_FRect{13.6f, 7.2f, 97.3f, 53.9f}, SDL_FRect{-20.4f, 60.5f, 71.1f, 66.6f}}) {
    list.items = {imageItem(sprite, to.x, to.y, to.x + to.w, to.y + to.h)};
    render();
    SDL_SetRenderDrawColor(bare, 0, 0, 0, 255);
    SDL_RenderClear(bare);
    SDL_RenderCopyF(bare, upload, nullptr, &to);
    std::vector<unsigned char> expected(size_t(kWidth) * kHeight * 4);
    ASSERT_EQ(SDL_RenderReadPixels(bare, nullptr, SDL_PIXELFORMAT_RGBA32, expected.data(), kWidth * 4), 0);
    // Counts pixels, not channels: a pixel with any of red, green or blue off adds one. Alpha is
    // left out of the comparison.
    long differing = 0;
    for (size_t i = 0; i < expected.size(); i += 4)
      differing += expected[i] != pixels[i] || expected[i + 1] != pixels[i + 1] || expected[i + 2] != pixels[i + 2];
    EXPECT_EQ(differing, 0) << "copy at " << to.x << "," << to.y;
  }
  // The renderer goes first because it draws into the surface, and SDL frees a renderer's textures
  // with it, so the upload needs no call of its own.
  SDL_DestroyRenderer(bare);
  SDL_FreeSurface(surface);
}

TEST_F(RenderTest, PaintedTextureIsUploadedAgainOnlyWhenItsVersionChanges) {
  Sprite sprite{"paint", solidTexture(4, 4, kRed)};
  list.items.push_back(imageItem(sprite, 0, 0, 50, 50));
  render();
  ASSERT_EQ(at(10, 10), kRed);
  // This shares the sprite's texture and does not copy it, so the edits below reach the picture
  // that the list draws.
  std::shared_ptr<Texture> texture = sprite.texture;
  // Red drops to 0 and green rises to 255 in each pixel, with the version left as it was. The
  // render that follows must therefore still show red.
  for (size_t i = 0; i < texture->rgba.size(); i += 4) texture->rgba[i] = 0, texture->rgba[i + 1] = 255;
  render();
  EXPECT_EQ(at(10, 10), kRed) << "pixels changed without a version bump keep the cached upload";
  // The version is the renderer's cue to upload again. Code that paints into a texture must raise
  // it after the change, or the old picture stays on screen.
  ++texture->version;
  render();
  EXPECT_EQ(at(10, 10), kGreen);
}

TEST_F(RenderTest, TextureDrawnByTwoRenderersShowsInEach) {
  Sprite sprite{"shared", solidTexture(4, 4, kGreen)};
  list.items.push_back(imageItem(sprite, 0, 0, 50, 50));
  auto other = makeSoftwareRenderer(kWidth, kHeight);
  // Draws the list straight into the given renderer, since the fixture's render serves its own.
  // The byte read is the green channel of pixel (10, 10), inside the 50x50 sprite; a failed read
  // counts as not green.
  auto greenIn = [&](Renderer& r) {
    r.draw(list);
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    return r.readPixels(w, h, rgba) && rgba[(10 * w + 10) * 4 + 1] == 255;
  };
  // The renderers take turns on one texture. The third call checks that the second renderer's
  // upload did not spoil the picture for the first.
  EXPECT_TRUE(greenIn(*renderer));
  EXPECT_TRUE(greenIn(*other));
  EXPECT_TRUE(greenIn(*renderer));
  // The texture still holds the first renderer's upload when that renderer goes.
  renderer.reset();
  EXPECT_TRUE(greenIn(*other));
}

TEST_F(RenderTest, ListOfAnotherSizeIsStretchedOverTheOutput) {
  // Half the output's size means a scale of 2, so the box from (50, 25) to (100, 50) must cover
  // (100, 50) to (200, 100). If the list's size were ignored, (95, 45) would be red and (105, 55)
  // black, the reverse of what is checked.
  list.width = kWidth / 2;
  list.height = kHeight / 2;
  list.items.push_back(solidItem(50, 25, 100, 50, {1, 0, 0, 1}));  // the bottom-right quarter
  render();
  EXPECT_EQ(at(105, 55), kRed);
  EXPECT_EQ(at(95, 45), kBlack);
}

// Where anything was drawn on a black background.
struct Ink {
  // The starting values lie beyond any picture, so the first inked pixel sets all four sides. If
  // nothing is drawn, right stays at -1, which a test can check for.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

class TextDrawTest : public RenderTest {
 protected:
  Ink drawText(const std::string& text, TextAlign align, Color color, const std::string& shot) {
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.text = text;
    item.fontSize = 28;
    item.align = align;
    item.color = color;
    setBox(item, 10, 10, 190, 90);
    // Replaces the list, so a test that draws several times measures each text alone.
    list.items = {item};
    render();
    keepShot(shot);
    Ink ink;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const Rgba p = at(x, y);
        // Any channel above 0 counts as ink, faint smoothed edges included. This holds only on a
        // black background.
        if ((p[0] | p[1] | p[2]) == 0) continue;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
    return ink;
  }
};

TEST_F(TextDrawTest, TextSitsInItsBoxByAlignmentAndIsCentredVertically) {
  // The box runs from 10 to 190 across and 10 to 90 down. Right-aligned ink must end within 10
  // pixels of its right edge.
  const Ink right = drawText("باغچه", TextAlign::Right, {1, 1, 1, 1}, "text_baghche_right");
  ASSERT_GE(right.right, 0) << "text drew nothing";
  EXPECT_GE(right.right, 180);
  EXPECT_LE(right.right, 190);
  EXPECT_GT(right.left, 100) << "one short word stays at the right";
  // The ink's middle may miss the box's middle, 50, by 12, because letters and their dots do not
  // reach equally far above and below the line.
  EXPECT_NEAR((right.top + right.bottom) / 2.0, 50, 12);
  EXPECT_GE(right.top, 10);
  EXPECT_LE(right.bottom, 90);

  const Ink left = drawText("باغچه", TextAlign::Left, {1, 1, 1, 1}, "text_baghche_left");
  EXPECT_GE(left.left, 10);
  EXPECT_LE(left.left, 20);
  EXPECT_NEAR(left.right - left.left, right.right - right.left, 1) << "same text, same width";

  const Ink centre = drawText("باغچه", TextAlign::Center, {1, 1, 1, 1}, "text_baghche_center");
  EXPECT_NEAR((centre.left + centre.right) / 2.0, 100, 4);
}

TEST_F(TextDrawTest, TextTakesTheItemColour) {
  drawText("من Baghche دوست دارم", TextAlign::Center, {1, 0, 0, 1}, "text_mixed_red");
  int inked = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgba p = at(x, y);
      if (p[0] == 0) continue;
      ++inked;
      // On black, a partly covered edge pixel is a darker red, so green and blue must be exactly 0
      // there too. Drawing with another colour and tinting afterwards would show here.
      ASSERT_EQ(p[1], 0);
      ASSERT_EQ(p[2], 0);
    }
  // Without this the loop would also pass on an empty picture, where it checks no pixel.
  EXPECT_GT(inked, 200);
}

TEST_F(TextDrawTest, LongTextWrapsInsideTheBoxWidth) {
  // Ten words at size 28 do not fit in the 180 pixels of the box, so the text has to break. Ink
  // taller than 40 pixels is more than one line of that size gives.
  const Ink ink = drawText("یک دو سه چهار پنج شش هفت هشت نه ده", TextAlign::Right, {1, 1, 1, 1}, "text_wrapped");
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 190);
  EXPECT_GT(ink.bottom - ink.top, 40) << "more than one line";
}

TEST(GlitterPasses, NamesTheRendererKnows) {
  auto renderer = makeSoftwareRenderer(8, 8);
  EXPECT_TRUE(renderer->supportsPass("glitterMask"));
  EXPECT_TRUE(renderer->supportsPass("glitterMask:2"));
  EXPECT_TRUE(renderer->supportsPass("glitterMix"));
  // A suffix after the colon must be a number, so a malformed name is refused and not taken for
  // the plain pass.
  EXPECT_FALSE(renderer->supportsPass("glitterMask:x"));
  EXPECT_FALSE(renderer->supportsPass("bloom"));
  EXPECT_TRUE(renderer->supportsSingleChannelTargets());
}

TEST(GlitterPasses, MaskIsTheImageSizeShiftedByTheDownSample) {
  std::vector<unsigned char> rgba(64 * 30 * 4, 255);
  // The shift drops fractions: at 2, a 64x30 image gives 16x7 with 112 values, as 30 / 4 = 7.5
  // loses its half.
  for (int downSample : {0, 1, 2}) {
    const GlitterMask mask = makeGlitterMask(rgba.data(), 64, 30, downSample);
    EXPECT_EQ(mask.width, 64 >> downSample);
    EXPECT_EQ(mask.height, 30 >> downSample);
    EXPECT_EQ(mask.value.size(), size_t(mask.width * mask.height));
  }
}

TEST_F(RenderTest, GlitterSparklesOnBrightPartsOnly) {
  list.clear = {0.1f, 0.1f, 0.1f, 1};
  list.items.push_back(solidItem(100, 0, 200, 100, {0.9f, 0.8f, 0.3f, 1}));  // a light yellow right half
  render();
  // A copy of the picture without the passes, the baseline for each later frame. It has to be
  // taken before postPasses is set.
  const std::vector<unsigned char> plain = pixels;
  list.postPasses = {"glitterMask:1", "glitterMix"};
  int changedLeft = 0, changedRight = 0;
  // Both counts add up over 30 frames, so a zero on the left means that no frame touched the dark
  // part.
  for (int frame = 0; frame < 30; ++frame) {
    render();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const size_t i = (size_t(y) * width + x) * 4;
        // Blue alone decides whether a pixel changed. It is the weakest channel of the yellow, 0.3
        // against 0.9 and 0.8, and so has the most room to brighten.
        if (pixels[i + 2] == plain[i + 2]) continue;
        // A sparkle's arms may reach two pixels past the light part.
        if (x < 97) ++changedLeft;
        // Columns 97 to 99 fall in neither count: the light part begins at 100, and arms reaching
        // over its edge are allowed.
        if (x >= 100) ++changedRight;
      }
  }
  keepShot("glitter");
  EXPECT_EQ(changedLeft, 0) << "dark parts never glitter";
  EXPECT_GT(changedRight, 100) << "light parts twinkle";
}

}  // namespace
}  // namespace bg::test
