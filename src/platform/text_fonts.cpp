#include "text_fonts.hpp"

#include <cmath>
#include <map>
#include <memory>

#include <hb-ft.h>

namespace bg {
namespace {

constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
};
// A game shows a handful of text sizes; the bound only guards against a size that animates.
constexpr size_t kMaxSizesPerFont = 24;

struct FontFile {
  std::map<long, SizedFace> sizes;  // by size in 1/64 px
  bool failed = false;
};

struct Fonts {
  FT_Library library = nullptr;
  FontFile files[2];

  Fonts() { FT_Init_FreeType(&library); }
  ~Fonts() {
    for (auto& file : files) dropSizes(file);
    if (library) FT_Done_FreeType(library);
  }
  static void dropSizes(FontFile& file) {
    for (auto& [size, sized] : file.sizes) {
      hb_font_destroy(sized.font);
      FT_Done_Face(sized.face);
    }
    file.sizes.clear();
  }
};

Fonts& fonts() {
  static Fonts instance;
  return instance;
}

}  // namespace

std::mutex& fontLock() {
  static std::mutex lock;
  return lock;
}

const SizedFace* sizedFace(TextFont slot, float sizePx, std::string& error) {
  Fonts& all = fonts();
  const int index = slot == TextFont::Persian ? 0 : 1;
  FontFile& file = all.files[index];
  const long key = std::max(1L, std::lround(sizePx * 64));
  if (auto it = file.sizes.find(key); it != file.sizes.end()) return &it->second;
  if (file.failed || !all.library) {
    error = std::string("cannot open font ") + kFontFiles[index] + " (package fonts-noto-core)";
    return nullptr;
  }
  if (file.sizes.size() >= kMaxSizesPerFont) Fonts::dropSizes(file);
  SizedFace sized;
  if (FT_New_Face(all.library, kFontFiles[index], 0, &sized.face) != 0) {
    file.failed = true;
    error = std::string("cannot open font ") + kFontFiles[index] + " (package fonts-noto-core)";
    return nullptr;
  }
  // Char size in 1/64 points at 72 dpi is the size in 1/64 pixels.
  FT_Set_Char_Size(sized.face, 0, key, 72, 72);
  sized.font = hb_ft_font_create_referenced(sized.face);
  // Unhinted outlines keep advances proportional to the size, so layout scales smoothly.
  hb_ft_font_set_load_flags(sized.font, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING);
  return &file.sizes.emplace(key, sized).first->second;
}

bool fontHasGlyph(TextFont slot, char32_t codepoint) {
  // The character map is the same at every size: any open size answers, and opening one only
  // when none is open never drops a face a caller still holds.
  FontFile& file = fonts().files[slot == TextFont::Persian ? 0 : 1];
  std::string ignored;
  const SizedFace* sized =
      file.sizes.empty() ? sizedFace(slot, 32, ignored) : &file.sizes.begin()->second;
  return sized && FT_Get_Char_Index(sized->face, codepoint) != 0;
}

}  // namespace bg
