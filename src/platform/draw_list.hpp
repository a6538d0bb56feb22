#pragma once
// What one frame shows, in screen pixels: the engine collects it from the scene's sprite renderers,
// UI images and texts, the renderer back end (window or software surface) only draws it.
#include <memory>
#include <string>
#include <vector>

#include "math.hpp"

namespace bg {

// Decoded RGBA pixels (8 bits a channel, rows top to bottom). The renderer may cache its own copy.
struct Texture {
  std::string id;
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  mutable std::shared_ptr<void> backendCache;  // owned by the renderer back end
  mutable int backendVersion = -1;
  int version = 0;  // bumped whenever rgba changes (painting kits)
};

// A picture cut from a texture. Pixel region (x, y from the top-left), pivot 0..1 from bottom-left.
struct Sprite {
  std::string id;
  std::shared_ptr<Texture> texture;
  int x = 0, y = 0, w = 0, h = 0;
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
};

enum class FillMethod { Simple, Horizontal, Vertical, Radial360 };
// Origins as the UI image gives them: horizontal 0 left / 1 right; vertical 0 bottom / 1 top;
// radial 0 bottom, 1 right, 2 top, 3 left.
struct Fill {
  FillMethod method = FillMethod::Simple;
  float amount = 1;
  int origin = 0;
  bool clockwise = true;
};

enum class TextAlign { Right, Center, Left };

struct DrawItem {
  enum class Kind { Image, Text, Solid };
  Kind kind = Kind::Image;
  const Sprite* sprite = nullptr;  // Image: valid for the duration of the draw call
  // Corners in screen pixels with the origin at the TOP-left (renderer space):
  // bottom-left, top-left, top-right, bottom-right of the picture.
  Vec2 corners[4];
  Color color;
  Fill fill;
  bool flipX = false, flipY = false;
  // Text: shaped right to left where the text is; laid out inside the box of the corners.
  std::string text;
  float fontSize = 32;  // pixels at the current screen size
  TextAlign align = TextAlign::Center;
};

struct DrawList {
  int width = 1920, height = 1080;
  Color clear{0.55f, 0.8f, 0.95f, 1};
  std::vector<DrawItem> items;
  // Named pixel passes run over the finished picture (camera image effects), in order.
  std::vector<std::string> postPasses;
  // Some of the pictures are still being decoded in the background (the window).
  bool waitingForPictures = false;
};

}  // namespace bg
