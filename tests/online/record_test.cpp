// The configuration record's wire format and number rules, the record checker, and the records
// the publisher's server ships.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "online/configRecord.hpp"
#include "platform/random.hpp"

namespace bg {
namespace {

// The separator is exactly three ampersands, matched from the left, so four in a row leave the
// fourth on the next piece: "a&&&&b" gives "a" and "&b". Empty pieces, also at both ends, must
// stay, because a record's fields are found by index and a dropped one would shift those after it.
TEST(RecordFormat, SplitKeepsEmptyPiecesInPlace) {
  EXPECT_EQ(splitRecord("a&&&&&&b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(splitRecord("&&&x&&&"), (std::vector<std::string>{"", "x", ""}));
  EXPECT_EQ(splitRecord("no separator"), (std::vector<std::string>{"no separator"}));
  EXPECT_EQ(splitRecord("a&&&&b"), (std::vector<std::string>{"a", "&b"}));
  EXPECT_EQ(splitRecord(""), (std::vector<std::string>{""}));
}

// Space around the number and one sign are accepted, but the whole text has to be used up: "1.0",
// "1 2" and "++1" yield no value. 2147483648 is one more than a 32-bit int holds and must yield no
// value instead of wrapping.
TEST(RecordFormat, WholeNumbers) {
  struct Case {
    const char* text;
    std::optional<int> value;
  } cases[] = {{"0", 0},          {"12", 12},      {" 7\n", 7},          {"+3", 3},        {"-4", -4},
               {"", std::nullopt}, {"1.0", std::nullopt}, {"1 2", std::nullopt}, {"abc", std::nullopt},
               {"2147483648", std::nullopt}, {"<html>", std::nullopt}, {"++1", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(readWholeNumber(c.text), c.value) << '"' << c.text << '"';
}

// "1.10" is the number 1.1 and so lies below 1.9, although as a dotted version it would come
// later. Text that names an infinity or a NaN yields no value, as does a number with anything left
// over, such as "1.2.3".
TEST(RecordFormat, DecimalsCompareAsFractions) {
  struct Case {
    const char* text;
    std::optional<float> value;
  } cases[] = {{"1.9", 1.9f},          {"1.10", 1.1f},      {" 2 ", 2.f},          {".5", 0.5f},
               {"-1.5", -1.5f},        {"1e1", 10.f},       {"inf", std::nullopt}, {"nan", std::nullopt},
               {"1.2.3", std::nullopt}, {"v1", std::nullopt}, {"", std::nullopt},   {".", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(readDecimal(c.text), c.value) << '"' << c.text << '"';
  EXPECT_LT(*readDecimal("1.10"), *readDecimal("1.9"));
}

TEST(RecordFormat, TokensAreFreshDecimalsFromZeroToOne) {
  // The fixed seed gives the same 200 tokens on each run, so a failure can be repeated.
  Random random(3);
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string token = requestToken(random);
    auto value = readDecimal(token);
    ASSERT_TRUE(value) << token;
    EXPECT_GE(*value, 0.f);
    EXPECT_LE(*value, 1.f);
    EXPECT_EQ(decimalText(*value), token) << "reads back as the same number";
    seen.insert(token);
  }
  // More than 190 different tokens out of 200 leaves room for up to nine repeats, since random
  // floats may coincide.
  EXPECT_GT(seen.size(), 190u);
  EXPECT_EQ(decimalText(1.f), "1");
  EXPECT_EQ(decimalText(0.25f), "0.25");
}

// Status 0 is a usable record and 2 an unusable one; `says` is a piece the report must contain. In
// the first case field 11 is 3, hence "opens after 3 s". The update record ends at field 7, so
// field 12 is reported missing. With mode 0 in field 1, the empty fields 2 to 6 and 8 to 11 are
// accepted. With field 8 at 1, field 9 has to be a full address, which "pic.png" is not.
TEST(RecordCheck, JudgesARecordTheWayTheStartUpReadsIt) {
  struct Case {
    const char* name;
    const char* text;
    int status;
    const char* says;
  } cases[] = {
      {"promotion", "1.0&&&1&&&T&&&D&&&1&&&0&&&https://x&&&m1&&&0&&&&&&Go&&&3&&&1", 0, "opens after 3 s"},
      {"promotion with picture", "1.0&&&1&&&T&&&D&&&1&&&1&&&https://x&&&m1&&&1&&&https://p/x.png&&&Go&&&0&&&2", 0, "(Tapsell)"},
      {"update", "2.5&&&2&&&T&&&D&&&0&&&1&&&myket://x&&&m2", 2, "the record has no field 12"},
      {"no popup needs no texts", "1.0&&&0&&&&&&&&&&&&&&&&&&m3&&&&&&&&&&&&&&&0", 0, "no popup (mode 0)"},
      {"picture address", "1.0&&&1&&&T&&&D&&&1&&&1&&&https://x&&&m1&&&1&&&pic.png&&&Go&&&0&&&1", 2, "field 9 \"pic.png\""},
      {"delay on the picture path", "1.0&&&1&&&T&&&D&&&1&&&1&&&https://x&&&m1&&&1&&&https://p/x.png&&&Go&&&soon&&&1", 2,
       "field 11 \"soon\" is not a whole number"},
      {"version", "one&&&0&&&&&&&&&&&&&&&&&&m3&&&&&&&&&&&&&&&1", 2, "field 0 \"one\" is not a number"},
      {"a web page", "<html>hello</html>", 2, "the record has no field 7"},
  };
  for (const Case& c : cases) {
    std::string report;
    EXPECT_EQ(checkRecordText(c.text, report), c.status) << c.name << ": " << report;
    EXPECT_NE(report.find(c.says), std::string::npos) << c.name << ": " << report;
  }
}

TEST(RecordCheck, ShippedRecordsPass) {
  // The path starts at the source directory set by the build, so the test does not depend on the
  // directory it is run from.
  const std::filesystem::path dir = std::filesystem::path(BAGHCHE_SOURCE_DIR) / "server" / "records";
  int checked = 0;
  for (const char* name : {"abecor.txt", "abecormyket.txt", "abecorgoogle9.txt"}) {
    std::string report;
    EXPECT_EQ(checkRecordFile((dir / name).string(), report), 0) << report;
    EXPECT_NE(report.find("promotion popup"), std::string::npos) << report;
    ++checked;
  }
  EXPECT_EQ(checked, 3);
  std::string report;
  // A file that cannot be read gives the same status 2 as a bad record; the report text tells the
  // two apart.
  EXPECT_EQ(checkRecordFile((dir / "missing.txt").string(), report), 2);
  EXPECT_NE(report.find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace bg
