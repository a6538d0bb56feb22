// Bidi order, shaping and wrapping, read from glyph positions (no window needed).
#include <gtest/gtest.h>

#include <algorithm>

#include "text_layout.hpp"

namespace bg {
namespace {

// The font size given to layoutText throughout these tests.
constexpr float kPx = 32;

// Screen span of the glyphs showing code points [first, last).
struct Span {
  // Starts inside out, so the first matching glyph sets both edges. With no match it stays that
  // way and order checks could pass by accident, which is why the glyph count is kept.
  float left = 1e9f, right = -1e9f;
  int glyphs = 0;
};

// Goes by cluster, the code point index a glyph came from, and not by its place in the glyph list,
// so it works for text in either direction.
Span spanOf(const TextLayout& layout, int first, int last) {
  Span span;
  for (const LaidGlyph& g : layout.glyphs)
    if (g.cluster >= first && g.cluster < last) {
      span.left = std::min(span.left, g.x);
      // The right edge is the pen position plus the advance, not the edge of the ink.
      span.right = std::max(span.right, g.x + g.advance);
      ++span.glyphs;
    }
  return span;
}

// The pen position of the glyph that shows code point `cluster`.
float xOf(const TextLayout& layout, int cluster) {
  for (const LaidGlyph& g : layout.glyphs)
    if (g.cluster == cluster) return g.x;
  ADD_FAILURE() << "no glyph for code point " << cluster;
  return 0;
}

// Code point index of the first occurrence of `word` (UTF-8) in the layout's text.
int indexOf(const TextLayout& layout, const std::u32string& word) {
  // The search runs over code points, so the result can be compared directly with glyph clusters.
  // A missing word is recorded as a failure, but the function still returns.
  const size_t at = layout.text.find(word);
  EXPECT_NE(at, std::u32string::npos);
  return static_cast<int>(at);
}

TEST(TextLayout, PersianSentenceReadsRightToLeft) {
  // A maximum width of 0 sets no limit, so the text has to stay on one line.
  const TextLayout layout = layoutText("سلام دنیا", kPx, 0);
  ASSERT_TRUE(layout.error.empty()) << layout.error;
  ASSERT_EQ(layout.lines.size(), 1u);
  // The words take code points 0 to 3 and 5 to 8, with the space at 4; the ends given to spanOf
  // are exclusive.
  const Span first = spanOf(layout, 0, 4), second = spanOf(layout, 5, 9);
  ASSERT_GT(first.glyphs, 0);
  ASSERT_GT(second.glyphs, 0);
  EXPECT_GE(first.left, second.right) << "the first word is the rightmost";
  for (const LaidGlyph& g : layout.glyphs) {
    EXPECT_TRUE(g.rightToLeft);
    EXPECT_EQ(g.font, TextFont::Persian);
  }
  // Within a word the letters run right to left too: سلام starts at the right.
  EXPECT_GT(xOf(layout, 0), xOf(layout, 3));
}

TEST(TextLayout, LatinWordInPersianKeepsItsOwnOrderBetweenThePersianWords) {
  const TextLayout layout = layoutText("من Baghche دوست دارم", kPx, 0);
  const int latin = indexOf(layout, U"Baghche");
  const int after = indexOf(layout, U"دوست");
  // Here the first word is 0 to 1, Baghche 3 to 9, and the rest runs from 11 to the end, so the
  // spaces belong to no span.
  const Span man = spanOf(layout, 0, 2), word = spanOf(layout, latin, latin + 7),
             rest = spanOf(layout, after, static_cast<int>(layout.text.size()));
  EXPECT_GE(man.left, word.right) << "من, read first, is right of the Latin word";
  EXPECT_GE(word.left, rest.right) << "the Persian words after it are on its left";
  for (int i = latin; i + 1 < latin + 7; ++i)
    EXPECT_LT(xOf(layout, i), xOf(layout, i + 1)) << "Baghche letter " << i - latin << " left to right";
  for (const LaidGlyph& g : layout.glyphs)
    if (g.cluster >= latin && g.cluster < latin + 7) {
      EXPECT_EQ(g.font, TextFont::Latin);
      EXPECT_FALSE(g.rightToLeft);
    }
}

TEST(TextLayout, DigitsKeepTheirCodePointsAndRunLeftToRight) {
  struct Case {
    const char* text;
    std::u32string digits;
  };
  // The same sentence with Persian and with ASCII digits: both kinds must run left to right inside
  // right-to-left text, and neither may be turned into the other.
  for (const Case& c : {Case{"سال ۱۴۰۲ است", U"۱۴۰۲"}, Case{"سال 1402 است", U"1402"}}) {
    SCOPED_TRACE(c.text);
    const TextLayout layout = layoutText(c.text, kPx, 0);
    const int at = indexOf(layout, c.digits);
    for (int i = 0; i < 4; ++i) {
      // Looked up by cluster, since the glyph list need not follow reading order.
      const auto g = std::find_if(layout.glyphs.begin(), layout.glyphs.end(),
                                  [&](const LaidGlyph& x) { return x.cluster == at + i; });
      ASSERT_NE(g, layout.glyphs.end());
      EXPECT_EQ(g->codepoint, c.digits[i]) << "digits are shown as written";
      if (i > 0) {
        EXPECT_LT(xOf(layout, at + i - 1), g->x) << "digit " << i << " is right of the one before";
      }
    }
    EXPECT_GE(spanOf(layout, 0, 3).left, spanOf(layout, at, at + 4).right) << "سال, read first, is rightmost";
  }
}

TEST(TextLayout, PersianLettersAreJoined) {
  // Alone, each letter has its isolated form; inside باغچه they take joining forms, so the
  // glyphs differ for every letter that joins on some side.
  const std::u32string word = U"باغچه";
  const TextLayout joined = layoutText("باغچه", kPx, 0);
  // One glyph per letter is needed for the comparison: a ligature would leave fewer than five to
  // count.
  ASSERT_EQ(joined.glyphs.size(), word.size());
  int changed = 0;
  for (const LaidGlyph& g : joined.glyphs) {
    std::string alone;
    const char32_t c = g.codepoint;
    // UTF-8 of one Arabic-block letter: two bytes.
    alone += static_cast<char>(0xC0 | (c >> 6));
    // For ب, U+0628, the first byte is 0xC0 | 0x18 = 0xD8 and the second 0x80 | 0x28 = 0xA8.
    alone += static_cast<char>(0x80 | (c & 0x3F));
    const TextLayout isolated = layoutText(alone, kPx, 0);
    ASSERT_EQ(isolated.glyphs.size(), 1u);
    changed += isolated.glyphs[0].glyphId != g.glyphId;
  }
  // ب initial, ا final, غ initial, چ medial, ه final: all five change.
  EXPECT_EQ(changed, 5);
}

TEST(TextLayout, WrapsAtSpacesWithinTheWidthKeepingReadingOrder) {
  const std::string text = "یک دو سه چهار پنج شش هفت هشت نه ده";
  const TextLayout one = layoutText(text, kPx, 0);
  ASSERT_EQ(one.lines.size(), 1u);
  // A third of the unwrapped width, so the text cannot fit on fewer than three lines.
  const float maxWidth = one.width / 3;
  const TextLayout wrapped = layoutText(text, kPx, maxWidth, TextAlign::Right);
  ASSERT_GE(wrapped.lines.size(), 3u);
  EXPECT_EQ(wrapped.lines.front().first, 0);
  for (size_t i = 0; i < wrapped.lines.size(); ++i) {
    const TextLine& line = wrapped.lines[i];
    // Half a pixel of slack for rounding in the summed advances.
    EXPECT_LE(line.width, maxWidth + 0.5f);
    EXPECT_NE(wrapped.text[line.first], U' ') << "a line does not start with the breaking space";
    if (i > 0) {
      // Strictly greater, so no code point can belong to two lines.
      EXPECT_GT(line.first, wrapped.lines[i - 1].last) << "lines follow the text's order";
      EXPECT_GT(line.baseline, wrapped.lines[i - 1].baseline) << "each line below the one before";
    }
  }
  for (const LaidGlyph& g : wrapped.glyphs) EXPECT_LE(g.x + g.advance, wrapped.width + 0.5f);
  EXPECT_NEAR(wrapped.height, wrapped.lines.size() * wrapped.lineHeight, 0.01);
}

TEST(TextLayout, AlignmentPlacesEachLineInTheBlock) {
  const std::string text = "یک دو سه چهار پنج شش هفت";
  for (TextAlign align : {TextAlign::Right, TextAlign::Center, TextAlign::Left}) {
    const TextLayout layout = layoutText(text, kPx, 150, align);
    ASSERT_GE(layout.lines.size(), 2u);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
      Span span = spanOf(layout, layout.lines[i].first, layout.lines[i].last);
      const float spare = layout.width - layout.lines[i].width;
      // In a block 150 wide, a line of 110 leaves 40 spare: it starts at 0 when aligned left, at
      // 40 when right and at 20 when centred.
      const float expectedLeft = align == TextAlign::Left ? 0 : align == TextAlign::Right ? spare : spare / 2;
      EXPECT_NEAR(span.left, expectedLeft, 0.5f) << "line " << i;
    }
  }
}

TEST(TextLayout, LatinTextIsLeftToRightInTheLatinFont) {
  const TextLayout layout = layoutText("Hello world", kPx, 0);
  // Ten letters and a space, one glyph each. In left-to-right text glyph i then shows code point
  // i, which the loop relies on.
  ASSERT_EQ(layout.glyphs.size(), 11u);
  for (size_t i = 0; i + 1 < layout.glyphs.size(); ++i) {
    EXPECT_EQ(layout.glyphs[i].cluster, static_cast<int>(i));
    EXPECT_LT(layout.glyphs[i].x, layout.glyphs[i + 1].x);
    EXPECT_EQ(layout.glyphs[i].font, TextFont::Latin);
  }
}

TEST(TextLayout, BrokenUtf8AndEmptyTextDoNotStopLayout) {
  const TextLayout broken = layoutText("ab\xff\xc3 سلام", kPx, 0);
  // 0xFF never occurs in UTF-8, and 0xC3 needs a continuation byte but is followed by a space.
  // Each becomes one U+FFFD, and the space is not swallowed.
  EXPECT_EQ(broken.text.substr(0, 4), U"ab\uFFFD\uFFFD");
  // The four code points up to the bad bytes, a space and four Persian letters: more than six
  // glyphs means layout went on past the damage.
  EXPECT_GT(broken.glyphs.size(), 6u);
  const TextLayout empty = layoutText("", kPx, 100);
  EXPECT_TRUE(empty.glyphs.empty());
  // The width stays 0 even though a maximum of 100 was given.
  EXPECT_EQ(empty.width, 0);
}

TEST(TextLayout, RasterHoldsTheInkOfEveryGlyph) {
  const TextLayout layout = layoutText("باغچه Baghche", kPx, 0);
  const TextBitmap bitmap = rasterizeText(layout);
  // The bitmap may be larger than the layout, because ink can reach outside the advances.
  ASSERT_GE(bitmap.width, static_cast<int>(layout.width));
  ASSERT_GE(bitmap.height, static_cast<int>(layout.height));
  // Ink in each word's columns: the Persian word on the right, the Latin one on the left.
  auto inkIn = [&](float left, float right) {
    int ink = 0;
    for (int y = 0; y < bitmap.height; ++y)
      for (int x = bitmap.originX + int(left); x < bitmap.originX + int(right); ++x)
        ink += bitmap.alpha[size_t(y) * bitmap.width + x] > 128;
    return ink;
  };
  const Span persian = spanOf(layout, 0, 5), latin = spanOf(layout, 6, 13);
  // The text starts with a Persian letter, so the paragraph runs right to left and the Latin word
  // ends up on the left.
  EXPECT_GT(persian.left, latin.right);
  EXPECT_GT(inkIn(persian.left, persian.right), 50);
  EXPECT_GT(inkIn(latin.left, latin.right), 50);
}

}  // namespace
}  // namespace bg
