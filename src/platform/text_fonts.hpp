#pragma once
// The two fonts text is set in, opened once per pixel size and shared by layout and
// rasterising. FreeType is not thread safe, so callers hold `fontLock()` for the whole job.
#include <mutex>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "text_layout.hpp"

namespace bg {

struct SizedFace {
  FT_Face face = nullptr;
  hb_font_t* font = nullptr;
};

std::mutex& fontLock();
// The face of `slot` at `sizePx` (rounded to 1/64 px); nullptr with `error` set when the font
// file cannot be opened.
const SizedFace* sizedFace(TextFont slot, float sizePx, std::string& error);
// Whether `slot`'s font has a glyph for the code point.
bool fontHasGlyph(TextFont slot, char32_t codepoint);

}  // namespace bg
