/*
 * Builds textures and draw items for renderer tests and takes a picture through a software
 * renderer. SetUp makes the renderer and an empty black list, and a test then adds its items.
 * render() draws them and stores the RGBA bytes and their size, which at(), coverage() and
 * keepShot() read, so it has to run before them.
 */
#include "render_fixture.hpp"

#include <cstdlib>
#include <filesystem>

namespace bg::test {

std::shared_ptr<Texture> solidTexture(int width, int height, Rgba color) {
  auto texture = std::make_shared<Texture>();
  texture->id = "solid";
  texture->width = width;
  texture->height = height;
  for (int i = 0; i < width * height; ++i)
    for (int c : color) texture->rgba.push_back(static_cast<unsigned char>(c));
  return texture;
}

void setBox(DrawItem& item, float left, float top, float right, float bottom) {
  item.corners[0] = {left, bottom};
  item.corners[1] = {left, top};
  item.corners[2] = {right, top};
  item.corners[3] = {right, bottom};
}

DrawItem solidItem(float left, float top, float right, float bottom, Color color) {
  DrawItem item;
  item.kind = DrawItem::Kind::Solid;
  item.color = color;
  setBox(item, left, top, right, bottom);
  return item;
}

void RenderTest::SetUp() {
  renderer = makeSoftwareRenderer(kWidth, kHeight);
  ASSERT_NE(renderer, nullptr);
  list.width = kWidth;
  list.height = kHeight;
  list.clear = {0, 0, 0, 1};
}

void RenderTest::render() {
  renderer->draw(list);
  // Read before present(), because SDL does not promise the back buffer's contents afterwards.
  ASSERT_TRUE(renderer->readPixels(width, height, pixels));
  renderer->present();
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);
}

Rgba RenderTest::at(int x, int y) const {
  // Rows are packed without padding: with a width of 200, pixel (3, 2) starts at byte (400 + 3) *
  // 4 = 1612.
  const unsigned char* p = &pixels[(size_t(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

float RenderTest::coverage(int left, int top, int right, int bottom) const {
  int lit = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const Rgba p = at(x, y);
      lit += (p[0] | p[1] | p[2]) != 0;
    }
  return float(lit) / float((right - left) * (bottom - top));
}

void RenderTest::keepShot(const std::string& name) const {
  const char* dir = std::getenv("BAGHCHE_TEST_SHOTS");
  // Unset and empty both mean that no picture is kept.
  if (!dir || !*dir) return;
  std::filesystem::create_directories(dir);
  std::string error;
  EXPECT_TRUE(makeSdlImageCodec()->writePng(std::filesystem::path(dir) / (name + ".png"), width, height, pixels, error))
      << error;
}

}  // namespace bg::test
