#pragma once
// Shared helpers for the renderer tests: a headless renderer, solid textures, pixel probes,
// and environment variables set for one test. Set BAGHCHE_TEST_SHOTS to a folder to keep each
// test's picture there as a PNG.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend.hpp"
#include "draw_list.hpp"

namespace bg::test {

using Rgba = std::array<int, 4>;

inline std::shared_ptr<Texture> solidTexture(int width, int height, Rgba color) {
  auto texture = std::make_shared<Texture>();
  texture->id = "solid";
  texture->width = width;
  texture->height = height;
  for (int i = 0; i < width * height; ++i)
    for (int c : color) texture->rgba.push_back(static_cast<unsigned char>(c));
  return texture;
}

// Corners of an upright box given by its top-left and bottom-right screen pixels.
inline void setBox(DrawItem& item, float left, float top, float right, float bottom) {
  item.corners[0] = {left, bottom};
  item.corners[1] = {left, top};
  item.corners[2] = {right, top};
  item.corners[3] = {right, bottom};
}

inline DrawItem solidItem(float left, float top, float right, float bottom, Color color) {
  DrawItem item;
  item.kind = DrawItem::Kind::Solid;
  item.color = color;
  setBox(item, left, top, right, bottom);
  return item;
}

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200, kHeight = 100;

  void SetUp() override {
    renderer = makeSoftwareRenderer(kWidth, kHeight);
    ASSERT_NE(renderer, nullptr);
    list.width = kWidth;
    list.height = kHeight;
    list.clear = {0, 0, 0, 1};
  }

  // Draws the list and reads the picture back.
  void render() {
    renderer->draw(list);
    ASSERT_TRUE(renderer->readPixels(width, height, pixels));
    renderer->present();
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
  }

  Rgba at(int x, int y) const {
    const unsigned char* p = &pixels[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  // Share of the pixels in [left, right) x [top, bottom) that are not black.
  float coverage(int left, int top, int right, int bottom) const {
    int lit = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const Rgba p = at(x, y);
        lit += (p[0] | p[1] | p[2]) != 0;
      }
    return float(lit) / float((right - left) * (bottom - top));
  }

  // Keeps the picture as <name>.png in BAGHCHE_TEST_SHOTS when that is set.
  void keepShot(const std::string& name) const {
    const char* dir = std::getenv("BAGHCHE_TEST_SHOTS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    std::string error;
    EXPECT_TRUE(makeSdlImageCodec()->writePng(std::filesystem::path(dir) / (name + ".png"), width, height,
                                              pixels, error))
        << error;
  }

  std::unique_ptr<Renderer> renderer;
  DrawList list;
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
};

// Sets environment variables (nullptr unsets) and puts the old values back when it goes.
class EnvGuard {
 public:
  EnvGuard() = default;
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace bg::test
