#pragma once
// The glitter camera effect's two pixel passes, on finished RGBA frames.
// "glitterMask": bright pixels of the frame, sampled at the frame's size shifted right by the
//   pass's down-sample (the name may carry it: "glitterMask:1" is half width and height,
//   "glitterMask" full size), kept as an 8-bit single-channel buffer.
// "glitterMix": adds twinkling white highlights wherever the mask is set; the twinkle follows
//   the frame count, so a headless run gives the same picture every time.
#include <string>
#include <vector>

namespace bg {

struct GlitterMask {
  int width = 0, height = 0;
  std::vector<unsigned char> value;  // 0 dull .. 255 bright, one byte a pixel
};

// "glitterMask[:N]" gives N (0 when absent); -1 for any other name.
int glitterMaskDownSample(const std::string& passName);

GlitterMask makeGlitterMask(const unsigned char* rgba, int width, int height, int downSample);
void mixGlitter(unsigned char* rgba, int width, int height, const GlitterMask& mask, long frame);

}  // namespace bg
