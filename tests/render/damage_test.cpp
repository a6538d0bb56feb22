// The changed parts of the screen: rectangles cut to the screen, merged where one costs about
// as much as two.
#include <gtest/gtest.h>

#include <vector>

#include "sdl_damage.hpp"

namespace bg {
namespace {

// The expected list is compared in order as well as in content. Rectangles are x, y, width,
// height.
struct DamageCase {
  const char* name;
  std::vector<PixelRect> added;
  std::vector<PixelRect> expected;
};

class DamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageTest, AddsMergesAndCuts) {
  Damage damage({0, 0, 100, 80});
  for (const PixelRect& r : GetParam().added) damage.add(r);
  EXPECT_EQ(damage.rects(), GetParam().expected);
}

// Overlapping squares of 20 at 10 and 20 span 10 to 40: the joint 900 pixels barely exceed their
// separate 800, so they merge. The far pair would need 90x70 for 200 pixels and stays apart. In
// the earlier-neighbour case the third rectangle spans 5 to 35 and touches both others, leaving
// one from 0 to 40.
INSTANTIATE_TEST_SUITE_P(
    Render, DamageTest,
    ::testing::Values(DamageCase{"overlapping_become_one", {{10, 10, 20, 20}, {20, 20, 20, 20}}, {{10, 10, 30, 30}}},
                      DamageCase{"far_apart_stay_apart",
                                 {{0, 0, 10, 10}, {80, 60, 10, 10}},
                                 {{0, 0, 10, 10}, {80, 60, 10, 10}}},
                      DamageCase{"neighbours_become_one", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 20, 10}}},
                      DamageCase{"a_merge_takes_in_an_earlier_neighbour",
                                 {{0, 0, 10, 10}, {30, 0, 10, 10}, {5, 0, 30, 10}},
                                 {{0, 0, 40, 10}}},
                      DamageCase{"cut_to_the_screen", {{-10, 70, 30, 30}}, {{0, 70, 20, 10}}},
                      DamageCase{"off_screen_and_empty_are_nothing", {{200, 0, 10, 10}, {5, 5, 0, 10}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Damage, ManyScatteredPartsCollapseIntoTheirBounds) {
  Damage damage({0, 0, 1000, 1000});
  // Six columns 150 apart and rows 200 apart: 16 squares fill two rows and four places of the
  // third.
  for (int i = 0; i < 16; ++i) damage.add({(i % 6) * 150, (i / 6) * 200, 4, 4});
  EXPECT_EQ(damage.rects().size(), 16u) << "far apart, each its own";
  // The 17th lands at (600, 400). The bounds reach from 0 to 750 + 4 across and 400 + 4 down,
  // hence 754x404 below.
  damage.add({(16 % 6) * 150, (16 / 6) * 200, 4, 4});
  ASSERT_EQ(damage.rects().size(), 1u);
  EXPECT_EQ(damage.rects()[0], (PixelRect{0, 0, 754, 404}));
  damage.addAll();
  EXPECT_TRUE(damage.whole());
}

}  // namespace
}  // namespace bg
