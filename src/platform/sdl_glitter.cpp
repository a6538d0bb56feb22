#include "sdl_glitter.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace bg {
namespace {

constexpr int kCell = 8;  // one possible sparkle per cell of 8x8 pixels

uint32_t hash(uint32_t x, uint32_t y) {
  uint32_t h = x * 374761393u + y * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

}  // namespace

int glitterMaskDownSample(const std::string& passName) {
  const std::string base = "glitterMask";
  if (passName == base) return 0;
  if (passName.rfind(base + ":", 0) != 0) return -1;
  int n = -1;
  const char* first = passName.data() + base.size() + 1;
  const char* last = passName.data() + passName.size();
  auto [end, ec] = std::from_chars(first, last, n);
  return ec == std::errc() && end == last && n >= 0 && n <= 8 ? n : -1;
}

GlitterMask makeGlitterMask(const unsigned char* rgba, int width, int height, int downSample) {
  GlitterMask mask;
  mask.width = std::max(1, width >> downSample);
  mask.height = std::max(1, height >> downSample);
  mask.value.resize(size_t(mask.width) * mask.height);
  const int step = 1 << downSample;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      // Average the block the mask pixel stands for, as a bilinear down-sample would.
      int sum = 0, count = 0;
      for (int dy = 0; dy < step && y * step + dy < height; ++dy)
        for (int dx = 0; dx < step && x * step + dx < width; ++dx) {
          const unsigned char* p = rgba + (size_t(y * step + dy) * width + (x * step + dx)) * 4;
          sum += (p[0] * 54 + p[1] * 183 + p[2] * 19) >> 8;  // luma
          ++count;
        }
      const int luma = count ? sum / count : 0;
      // Only light parts glitter: luma 150 starts, 220 and above is full.
      mask.value[size_t(y) * mask.width + x] =
          static_cast<unsigned char>(std::clamp((luma - 150) * 255 / 70, 0, 255));
    }
  return mask;
}

void mixGlitter(unsigned char* rgba, int width, int height, const GlitterMask& mask, long frame) {
  if (mask.value.empty() || width <= 0 || height <= 0) return;
  for (int cy = 0; cy * kCell < height; ++cy)
    for (int cx = 0; cx * kCell < width; ++cx) {
      const uint32_t h = hash(cx, cy);
      if ((h & 3) != 0) continue;  // a quarter of the cells hold a sparkle
      const int sx = cx * kCell + int((h >> 4) % kCell), sy = cy * kCell + int((h >> 8) % kCell);
      if (sx >= width || sy >= height) continue;
      const int m = mask.value[size_t(sy * mask.height / height) * mask.width + sx * mask.width / width];
      if (m == 0) continue;
      // Each sparkle pulses on its own phase, lit about a third of the time.
      const double phase = (h >> 12) % 1000 / 1000.0 * 6.2831853;
      const double pulse = std::pow(std::max(0.0, std::sin(frame * 0.12 + phase)), 4);
      const int strength = int(m * pulse);
      if (strength == 0) continue;
      // A small plus: the centre full, the arms fading over two pixels.
      for (int arm = -2; arm <= 2; ++arm) {
        const int fade = strength * (3 - std::abs(arm)) / 3;
        const int points[2][2] = {{sx + arm, sy}, {sx, sy + arm}};
        for (int k = 0; k < (arm == 0 ? 1 : 2); ++k) {
          const int px = points[k][0], py = points[k][1];
          if (px < 0 || py < 0 || px >= width || py >= height) continue;
          unsigned char* p = rgba + (size_t(py) * width + px) * 4;
          for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(std::min(255, p[c] + fade));
        }
      }
    }
}

}  // namespace bg
