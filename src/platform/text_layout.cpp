/*
 * Turns UTF-8 text into positioned glyphs and then into one alpha bitmap. layoutText decodes the
 * text and, for each paragraph, settles script, font and bidi level per code point, shapes it once
 * to measure the words, picks the line breaks, then shapes each line again with its runs in visual
 * order. rasterizeText draws those glyphs from their ids and positions, without shaping again.
 * Both hold fontLock() while they use the faces, and the helpers that touch a font rely on that.
 * Positions are in pixels, with y growing downwards.
 */
#include "text_layout.hpp"

#include <algorithm>
#include <cmath>

#include <fribidi.h>

#include "text_fonts.hpp"

#include FT_OUTLINE_H

namespace bg {
namespace {

// Malformed bytes become U+FFFD rather than cutting the text short.
std::u32string decodeUtf8(const std::string& in) {
  std::u32string out;
  out.reserve(in.size());
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  const size_t n = in.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3 : -1;
    // The lead byte carries 5, 4 or 3 payload bits when 1, 2 or 3 bytes follow. C3 A9 gives 3,
    // then (3 << 6) | 0x29 = U+00E9.
    char32_t cp = extra <= 0 ? c : c & (0x3F >> extra);
    bool ok = extra >= 0 && i + extra < n;
    for (int k = 1; ok && k <= extra; ++k) {
      ok = (s[i + k] & 0xC0) == 0x80;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};  // overlong forms are bad
    // ok has to be tested first: extra is -1 for a byte that cannot lead, which would index before
    // the table. Only one byte is skipped after an error, so the overlong pair C0 80 yields two
    // U+FFFD and a valid character right behind a bad byte is still read.
    if (!ok || cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// A no-break space is not listed, so layoutText keeps it inside a word and does not wrap there.
bool isBreakSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Invisible format characters (ZWNJ, bidi marks, ...) stay in their run whatever the font has,
// so they never split a word's joining.
bool isFormatChar(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}

struct Run {
  int start = 0, end = 0;  // code point range of the whole text
  int level = 0;
  TextFont font = TextFont::Latin;
  hb_script_t script = HB_SCRIPT_LATIN;
};

// start and end are positions in the whole text, while the three vectors count from the
// paragraph's first code point. text is a reference, so the string has to outlive this and stay
// unchanged.
struct Paragraph {
  const std::u32string& text;
  int start, end;
  std::vector<hb_script_t> scripts;  // by code point, index - start
  std::vector<TextFont> fonts;
  std::vector<FriBidiLevel> levels;
};

// Common characters (spaces, ASCII digits, punctuation) join the script around them, so a
// space inside Persian is set in the Persian font and shaping sees one run.
void resolveScripts(Paragraph& p) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  const int n = p.end - p.start;
  p.scripts.assign(n, HB_SCRIPT_INVALID);
  hb_script_t last = HB_SCRIPT_INVALID;
  for (int i = 0; i < n; ++i) {
    hb_script_t s = hb_unicode_script(unicode, p.text[p.start + i]);
    if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN) s = last;
    p.scripts[i] = last = s;
  }
  // Leading common characters take the first script that follows them.
  const auto firstReal = std::find_if(p.scripts.begin(), p.scripts.end(),
                                      [](hb_script_t s) { return s != HB_SCRIPT_INVALID; });
  // Digits ahead of an Arabic word become Arabic; a paragraph of digits alone falls back to Latin.
  const hb_script_t first = firstReal == p.scripts.end() ? HB_SCRIPT_LATIN : *firstReal;
  std::fill(p.scripts.begin(), firstReal, first);

  p.fonts.resize(n);
  for (int i = 0; i < n; ++i) {
    const char32_t c = p.text[p.start + i];
    TextFont preferred = p.scripts[i] == HB_SCRIPT_ARABIC ? TextFont::Persian : TextFont::Latin;
    TextFont other = preferred == TextFont::Persian ? TextFont::Latin : TextFont::Persian;
    // With the glyph in neither font, the script's own font stays, so the run is not split for
    // nothing.
    if (!isFormatChar(c) && !fontHasGlyph(preferred, c) && fontHasGlyph(other, c)) preferred = other;
    p.fonts[i] = preferred;
  }
}

// Paragraph direction from the first strong character (right to left for Persian).
void resolveLevels(Paragraph& p) {
  const int n = p.end - p.start;
  const auto* str = reinterpret_cast<const FriBidiChar*>(p.text.data() + p.start);
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  fribidi_get_bidi_types(str, n, types.data());
  fribidi_get_bracket_types(str, n, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;
  p.levels.assign(n, 0);
  // A return of 0 means failure; every level then becomes 0 and the paragraph is laid out left to
  // right.
  if (n > 0 && fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction,
                                                   p.levels.data()) == 0)
    std::fill(p.levels.begin(), p.levels.end(), 0);
}

// Maximal runs of one level, font and script over [start, end), in logical order.
std::vector<Run> splitRuns(const Paragraph& p, int start, int end) {
  std::vector<Run> runs;
  for (int i = start; i < end; ++i) {
    const int k = i - p.start;
    if (runs.empty() || runs.back().level != p.levels[k] || runs.back().font != p.fonts[k] ||
        runs.back().script != p.scripts[k])
      runs.push_back({i, i + 1, p.levels[k], p.fonts[k], p.scripts[k]});
    else
      runs.back().end = i + 1;
  }
  return runs;
}

// Rule L2 of the bidi algorithm on whole runs: from the highest level down to the lowest odd
// one, reverse every stretch of runs at that level or above.
void reorderRuns(std::vector<Run>& runs) {
  if (runs.empty()) return;
  int highest = 0, lowest = 255;
  for (const Run& r : runs) {
    highest = std::max(highest, r.level);
    lowest = std::min(lowest, r.level);
  }
  const int lowestOdd = lowest % 2 ? lowest : lowest + 1;
  // Runs A B C D with levels 0 1 2 1 take two passes: level 2 reverses C alone, level 1 reverses
  // the last three, giving A D C B. With all levels 0, lowestOdd is 1 and nothing moves.
  for (int level = highest; level >= lowestOdd; --level) {
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) { ++i; continue; }
      size_t j = i;
      while (j < runs.size() && runs[j].level >= level) ++j;
      std::reverse(runs.begin() + i, runs.begin() + j);
      i = j;
    }
  }
}

struct Faces {
  const SizedFace* of[2] = {nullptr, nullptr};
  const SizedFace& operator[](TextFont f) const { return *of[f == TextFont::Persian ? 0 : 1]; }
};

// Shapes one run with the paragraph around it as context (joining looks across run edges) and
// hands each glyph to `emit` in visual order, positions in pixels.
template <typename Emit>
void shapeRun(const Paragraph& p, const Run& run, const Faces& faces, hb_buffer_t* buffer,
              Emit&& emit) {
  hb_buffer_clear_contents(buffer);
  const auto* str = reinterpret_cast<const uint32_t*>(p.text.data() + p.start);
  // The buffer gets the whole paragraph with the run as an item inside it, so clusters come back
  // as offsets from the paragraph's start, not the run's.
  hb_buffer_add_utf32(buffer, str, p.end - p.start, run.start - p.start, run.end - run.start);
  const bool rtl = run.level % 2 == 1;
  hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, run.script);
  hb_buffer_set_language(buffer, hb_language_from_string(
                                     run.script == HB_SCRIPT_ARABIC ? "fa" : "en", -1));
  hb_shape(faces[run.font].font, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
  // HarfBuzz returns right-to-left glyphs already in visual order, so the caller can move its pen
  // rightwards for both directions.
  for (unsigned i = 0; i < count; ++i)
    emit(info[i], pos[i], rtl);
}

}  // namespace

TextLayout layoutText(const std::string& utf8, float fontPx, float maxWidth, TextAlign align) {
  TextLayout layout;
  layout.fontPx = fontPx;
  layout.text = decodeUtf8(utf8);
  // The negated comparison makes a NaN size return early too.
  if (layout.text.empty() || !(fontPx > 0)) return layout;

  std::lock_guard lock(fontLock());
  Faces faces;
  // Each font has its own cache of sizes, so opening the second face cannot drop the first.
  faces.of[0] = sizedFace(TextFont::Persian, fontPx, layout.error);
  faces.of[1] = sizedFace(TextFont::Latin, fontPx, layout.error);
  if (!faces.of[0] || !faces.of[1]) return layout;

  // One line height for both fonts so mixed lines sit on a common grid.
  float ascent = 0, descent = 0;
  for (const SizedFace* f : faces.of) {
    ascent = std::max(ascent, f->face->size->metrics.ascender / 64.f);
    descent = std::max(descent, -f->face->size->metrics.descender / 64.f);
  }
  layout.lineHeight = ascent + descent;

  hb_buffer_t* buffer = hb_buffer_create();
  std::vector<size_t> lineGlyphs;  // index of each line's first glyph
  const std::u32string& text = layout.text;
  const int total = static_cast<int>(text.size());
  // Running up to and including total gives an empty last line after a final newline: a letter and
  // a newline make total 2, the second round has start and end 2, and start 3 ends the loop.
  for (int start = 0; start <= total;) {
    int end = start;
    while (end < total && text[end] != U'\n' && text[end] != 0x2029) ++end;
    Paragraph p{text, start, end, {}, {}, {}};
    resolveScripts(p);
    resolveLevels(p);

    // Advance of each code point, from shaping the whole paragraph, for choosing line breaks.
    std::vector<float> advance(end - start, 0.f);
    for (const Run& run : splitRuns(p, start, end))
      shapeRun(p, run, faces, buffer, [&](const hb_glyph_info_t& g, const hb_glyph_position_t& q, bool) {
        // A cluster of several code points, such as a ligature, puts its whole width on its first
        // one and leaves 0 on the rest; the sum over a word still comes out right.
        advance[g.cluster] += q.x_advance / 64.f;
      });

    std::vector<std::pair<int, int>> lineRanges;
    int lineStart = start, lineEnd = start;
    float width = 0;
    for (int i = start; i < end;) {
      float spaceWidth = 0, wordWidth = 0;
      while (i < end && isBreakSpace(text[i])) spaceWidth += advance[i++ - start];
      const int wordStart = i;
      while (i < end && !isBreakSpace(text[i])) wordWidth += advance[i++ - start];
      if (wordStart == i) break;  // trailing spaces show nothing
      // lineEnd > lineStart means the line already holds a word, so a word wider than maxWidth
      // overflows on a line of its own instead of leaving an empty one before it. With maxWidth
      // 100, spaces of 5 and words of 60, 30 and 40, the first two make 95; the third would make
      // 140, so it starts a new line at width 40. The space at the break belongs to neither line.
      if (maxWidth > 0 && lineEnd > lineStart && width + spaceWidth + wordWidth > maxWidth) {
        lineRanges.push_back({lineStart, lineEnd});
        lineStart = wordStart;
        width = wordWidth;
      } else {
        width += spaceWidth + wordWidth;
      }
      lineEnd = i;
    }
    // An empty or blank paragraph reaches this with an empty range and so still takes up one line.
    lineRanges.push_back({lineStart, lineEnd});

    for (auto [first, last] : lineRanges) {
      TextLine line{first, last, 0, layout.lines.size() * layout.lineHeight + ascent};
      lineGlyphs.push_back(layout.glyphs.size());
      // Visual order holds within one line, so runs are cut to the line before reordering;
      // reordering the whole paragraph first could move words to another line.
      std::vector<Run> runs = splitRuns(p, first, last);
      reorderRuns(runs);
      float pen = 0;
      for (const Run& run : runs)
        shapeRun(p, run, faces, buffer,
                 [&](const hb_glyph_info_t& g, const hb_glyph_position_t& q, bool rtl) {
                   LaidGlyph glyph;
                   glyph.cluster = start + static_cast<int>(g.cluster);
                   glyph.codepoint = text[glyph.cluster];
                   glyph.glyphId = g.codepoint;
                   glyph.font = run.font;
                   glyph.x = pen + q.x_offset / 64.f;
                   glyph.y = line.baseline - q.y_offset / 64.f;
                   glyph.advance = q.x_advance / 64.f;
                   glyph.rightToLeft = rtl;
                   layout.glyphs.push_back(glyph);
                   pen += glyph.advance;
                 });
      line.width = pen;
      layout.lines.push_back(line);
    }
    start = end + 1;
  }
  hb_buffer_destroy(buffer);

  for (const TextLine& line : layout.lines) layout.width = std::max(layout.width, line.width);
  layout.height = layout.lines.size() * layout.lineHeight;
  // This end mark gives the last line's glyph range an upper bound in the loop below.
  lineGlyphs.push_back(layout.glyphs.size());
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    // Alignment is within the widest line, not maxWidth: beside a line of 100, one of 60 moves by
    // 40 for Right and by 20 when centred.
    const float spare = layout.width - layout.lines[i].width;
    const float shift = align == TextAlign::Left ? 0.f : align == TextAlign::Right ? spare : spare / 2;
    for (size_t g = lineGlyphs[i]; g < lineGlyphs[i + 1]; ++g) layout.glyphs[g].x += shift;
  }
  return layout;
}

TextBitmap rasterizeText(const TextLayout& layout) {
  TextBitmap out;
  struct Ink {
    int left, top, width, height;
    std::vector<unsigned char> coverage;
  };
  std::vector<Ink> inks;
  std::lock_guard lock(fontLock());
  std::string error;
  for (const LaidGlyph& glyph : layout.glyphs) {
    // The layout keeps no face pointers, because the cache may drop a face once the lock is
    // released between layout and drawing.
    const SizedFace* sized = sizedFace(glyph.font, layout.fontPx, error);
    if (!sized) return out;
    FT_Face face = sized->face;
    if (FT_Load_Glyph(face, glyph.glyphId, FT_LOAD_NO_HINTING) != 0) continue;
    // Keep the fractional pen position so joined Persian letters meet without seams.
    const float originX = std::floor(glyph.x), originY = std::floor(glyph.y);
    // At x 10.25 the origin is pixel 10 and the outline moves by 16 units of 1/64 px. The y shift
    // is negated because outline y points up.
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
      FT_Outline_Translate(&face->glyph->outline, std::lround((glyph.x - originX) * 64),
                           -std::lround((glyph.y - originY) * 64));
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
    Ink ink{static_cast<int>(originX) + face->glyph->bitmap_left,
            static_cast<int>(originY) - face->glyph->bitmap_top, static_cast<int>(bitmap.width),
            static_cast<int>(bitmap.rows), {}};
    // The next glyph loaded reuses the face's glyph slot, so the pixels are copied out now, row by
    // row because pitch may exceed the width.
    ink.coverage.resize(size_t(ink.width) * ink.height);
    for (int row = 0; row < ink.height; ++row)
      std::copy_n(bitmap.buffer + row * bitmap.pitch, ink.width,
                  ink.coverage.begin() + size_t(row) * ink.width);
    inks.push_back(std::move(ink));
  }

  // The bitmap starts as the layout's box and grows for ink that hangs over an edge. Ink reaching
  // -2 on the left makes originX 2, the column where layout x 0 lands.
  int left = 0, top = 0;
  int right = static_cast<int>(std::ceil(layout.width));
  int bottom = static_cast<int>(std::ceil(layout.height));
  for (const Ink& ink : inks) {
    left = std::min(left, ink.left);
    top = std::min(top, ink.top);
    right = std::max(right, ink.left + ink.width);
    bottom = std::max(bottom, ink.top + ink.height);
  }
  out.width = right - left;
  out.height = bottom - top;
  out.originX = -left;
  out.originY = -top;
  out.alpha.assign(size_t(out.width) * out.height, 0);
  // Overlapping joins take the stronger coverage instead of adding up to dark spots.
  for (const Ink& ink : inks)
    for (int row = 0; row < ink.height; ++row) {
      unsigned char* dst = &out.alpha[size_t(ink.top - top + row) * out.width + (ink.left - left)];
      const unsigned char* src = &ink.coverage[size_t(row) * ink.width];
      for (int col = 0; col < ink.width; ++col) dst[col] = std::max(dst[col], src[col]);
    }
  return out;
}

}  // namespace bg
