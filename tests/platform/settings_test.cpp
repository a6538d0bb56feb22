/*
 * Checks how settings are layered, parsed and read back. Files and overrides all write into one
 * flat map of text values, where a later source replaces an earlier one key by key, and the typed
 * getters parse that text on each read or return the caller's fallback. Each test gets its own
 * folder and its own empty Settings.
 */
#include "platform/settings.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace bg {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "bg-settings-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and the string holds the
    // real folder name only after the call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    // The stream is a temporary, so it is closed and the text is on file before the path is
    // returned.
    std::ofstream(p) << text;
    return p;
  }

  fs::path dir_;
  Settings settings;
  std::string error;
};

TEST_F(SettingsTest, DefaultsThenDataFolderThenOverrides) {
  const fs::path defaults = write("defaults.toml", R"(
market = "bazaar"
appVersion = 12
webConnectTimeout = 5.0
webTotalTimeout = 20.5
offline = false
allowedLinkSchemes = ["https", "http"]
[links]
instagram = "https://instagram.com/x"
)");
  const fs::path data = write("settings.toml", R"(
market = "myket"
allowedLinkSchemes = ["https"]
[links]
instagram = "https://instagram.com/y"
)");
  ASSERT_TRUE(settings.loadFile(defaults, error)) << error;
  ASSERT_TRUE(settings.loadFile(data, error)) << error;
  // A missing file counts as success and leaves the loaded values alone.
  ASSERT_TRUE(settings.loadFile(dir_ / "missing.toml", error)) << error;
  ASSERT_TRUE(settings.applyOverride("appVersion=13"));
  // The value itself contains "=", so only the first one separates key from value.
  ASSERT_TRUE(settings.applyOverride("configHost=http://127.0.0.1:8080/a=b"));

  // Values are listed as text: 5.0 becomes "5", and a key inside a table gets the table's name and
  // a dot in front. The second file's list replaces the first one's, so "http" is gone, while keys
  // it leaves out, such as offline, keep their defaults.
  const std::map<std::string, std::string> expect{
      {"allowedLinkSchemes", "https"},
      {"appVersion", "13"},
      {"configHost", "http://127.0.0.1:8080/a=b"},
      {"links.instagram", "https://instagram.com/y"},
      {"market", "myket"},
      {"offline", "false"},
      {"webConnectTimeout", "5"},
      {"webTotalTimeout", "20.5"},
  };
  EXPECT_EQ(settings.all(), expect);
  EXPECT_EQ(settings.getList("allowedLinkSchemes"), std::vector<std::string>{"https"});
  EXPECT_DOUBLE_EQ(settings.getNumber("webTotalTimeout", 0), 20.5);
  EXPECT_EQ(settings.getInt("webConnectTimeout", 0), 5);

  EXPECT_FALSE(settings.applyOverride("market"));
  EXPECT_FALSE(settings.applyOverride("=bazaar"));
  EXPECT_EQ(settings.get("market"), "myket");
}

TEST_F(SettingsTest, BadFileNamesLineAndChangesNothing) {
  struct Case {
    const char* text;
    int line;
    int column;
  };
  // Lines and columns count from 1. In the first case "appVersion = " takes 13 characters, so the
  // missing value is reported at column 14.
  const Case cases[] = {
      {"market = \"bazaar\"\nappVersion = \n", 2, 14},             // no value
      {"market = \"bazaar\"\n\nmarket = \"google\"\n", 3, 10},      // key given twice
      {"a = 1\nwhen = 1979-05-27\n", 2, 8},                         // no setting is a date
      {"a = 1\nlist = [\"https\", 3]\n", 2, 18},                     // lists are lists of text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // All cases share one Settings, so market is reset each time. Valid lines ahead of the mistake
    // must not be applied either, which is why neither "bazaar" nor a may show up afterwards.
    settings.set("market", "before");
    const fs::path file = write("bad.toml", c.text);
    EXPECT_FALSE(settings.loadFile(file, error));
    const std::string where = file.string() + ":" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ";
    // rfind with position 0 matches only at the start, so the message has to begin with the place.
    EXPECT_EQ(error.rfind(where, 0), 0u) << error;
    EXPECT_GT(error.size(), where.size()) << "a reason follows the place";
    EXPECT_EQ(settings.get("market"), "before");
    EXPECT_FALSE(settings.has("a"));
  }
}

TEST_F(SettingsTest, TypedGettersParseOrFallBack) {
  struct Case {
    const char* text;
    long long asInt;
    double asNumber;
    int asBool;  // -1: falls back
  };
  // -99 is the fallback passed to the number getters, and no text here spells it. "2.5" is a
  // number but no integer, and the twenty nines exceed long long, so getInt falls back while
  // getNumber still gives 1e20.
  const Case cases[] = {
      {"42", 42, 42, -1},     {"-7", -7, -7, -1},        {"2.5", -99, 2.5, -1},
      {"1", 1, 1, 1},         {"0", 0, 0, 0},            {"true", -99, -99, 1},
      {"FALSE", -99, -99, 0}, {"12abc", -99, -99, -1},   {"", -99, -99, -1},
      {"nan", -99, -99, -1},  {"99999999999999999999", -99, 1e20, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    settings.set("k", c.text);
    EXPECT_EQ(settings.getInt("k", -99), c.asInt);
    EXPECT_DOUBLE_EQ(settings.getNumber("k", -99), c.asNumber);
    // Asking with both fallbacks tells a parsed value from a fallback: "42" gives true and then
    // false, while "1" gives true both times.
    EXPECT_EQ(settings.getBool("k", true), c.asBool == -1 ? true : c.asBool == 1);
    EXPECT_EQ(settings.getBool("k", false), c.asBool == -1 ? false : c.asBool == 1);
  }
  EXPECT_EQ(settings.getInt("absent", 3), 3);
  EXPECT_EQ(settings.get("absent", "x"), "x");
}

TEST_F(SettingsTest, ListsSplitOnCommas) {
  // Blanks around an item are trimmed and the empty item between the two commas is dropped,
  // leaving three.
  settings.set("allowedLinkSchemes", " https, http,,market ");
  EXPECT_EQ(settings.getList("allowedLinkSchemes"), (std::vector<std::string>{"https", "http", "market"}));
  EXPECT_TRUE(settings.getList("absent").empty());
}

}  // namespace
}  // namespace bg
