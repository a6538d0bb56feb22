#pragma once
// Shared helpers for the renderer tests: a headless renderer, solid textures, pixel probes.
// Set BAGHCHE_TEST_SHOTS to a folder to keep each test's picture there as a PNG.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "backend.hpp"
#include "draw_list.hpp"

namespace bg::test {

using Rgba = std::array<int, 4>;

std::shared_ptr<Texture> solidTexture(int width, int height, Rgba color);
// Corners of an upright box given by its top-left and bottom-right screen pixels.
void setBox(DrawItem& item, float left, float top, float right, float bottom);
DrawItem solidItem(float left, float top, float right, float bottom, Color color);

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200, kHeight = 100;
  void SetUp() override;
  // Draws the list and reads the picture back.
  void render();
  Rgba at(int x, int y) const;
  // Share of the pixels in [left, right) x [top, bottom) that differ from the clear colour.
  float coverage(int left, int top, int right, int bottom) const;
  // Keeps the picture as <name>.png in BAGHCHE_TEST_SHOTS when that is set.
  void keepShot(const std::string& name) const;

  std::unique_ptr<Renderer> renderer;
  DrawList list;
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
};

}  // namespace bg::test
