#pragma once
// Laying out UI text: bidi order (FriBidi), shaping (HarfBuzz on FreeType faces) and word
// wrapping, without any window, so tests can check glyph positions directly. Persian runs use
// Noto Naskh Arabic, everything else Noto Sans (fonts-noto-core); the font is chosen per run of
// script. Digits are drawn as the text holds them: Persian digits stay Persian, ASCII stay ASCII.
#include <string>
#include <vector>

#include "draw_list.hpp"

namespace bg {

// Font slots a glyph can come from.
enum class TextFont { Persian, Latin };

struct LaidGlyph {
  int cluster = 0;         // index of the (first) code point of the decoded text this glyph shows
  char32_t codepoint = 0;  // that code point
  unsigned glyphId = 0;    // glyph index in `font`
  TextFont font = TextFont::Latin;
  float x = 0;             // pen position of the glyph origin, from the block's left edge
  float y = 0;             // baseline, from the block's top edge (y grows downwards)
  float advance = 0;
  bool rightToLeft = false;  // shaped in a right-to-left run
};

struct TextLine {
  int first = 0, last = 0;  // code point range [first, last) of the decoded text
  float width = 0;
  float baseline = 0;       // from the block's top
};

struct TextLayout {
  float fontPx = 0;
  std::u32string text;            // the decoded code points `cluster` indexes
  std::vector<LaidGlyph> glyphs;  // line by line, left to right on screen within each line
  std::vector<TextLine> lines;
  float width = 0, height = 0;    // the block: widest line, lines times line height
  float lineHeight = 0;
  std::string error;              // set when no font could be opened
};

// Lays out `utf8` at `fontPx` pixels, wrapping at spaces so lines stay within `maxWidth` where
// a word fits (0 or less: no wrapping; '\n' always breaks). The paragraph direction follows the
// first strong character. Each line is placed inside the block by `align`.
TextLayout layoutText(const std::string& utf8, float fontPx, float maxWidth,
                      TextAlign align = TextAlign::Center);

// Glyph coverage (0..255) of a laid-out block. The block's top-left corner sits at
// (originX, originY) inside the bitmap; the margin around it holds ink that overhangs the block.
struct TextBitmap {
  int width = 0, height = 0;
  int originX = 0, originY = 0;
  std::vector<unsigned char> alpha;
};
TextBitmap rasterizeText(const TextLayout& layout);

}  // namespace bg
