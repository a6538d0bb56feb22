// Pictures written on workers: two writes of one picture end as the later one whatever order
// they run in, and a new picture does not take the number of one not on disk yet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kits/pictureFiles.hpp"
#include "platform/backend.hpp"

namespace bg {
namespace {

// Gives each test a fresh directory, so picture numbers start at 0001 whatever an earlier test
// left behind.
class PictureWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp swaps the six X's for a unique suffix inside the string it is given, hence a
    // writable buffer, and dir is taken from it afterwards.
    std::string tmpl = (std::filesystem::temp_directory_path() / "bg-writes-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // A 2x1 picture whose first pixel's red is `red`.
  static std::vector<unsigned char> picture(unsigned char red) { return {red, 0, 0, 255, 0, 0, 0, 255}; }
  // Reads the saved file back through the codec and returns the first byte of its pixels. A
  // picture that can't be decoded gives 0, so the tests write non-zero reds.
  unsigned char redOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::string error;
    auto t = codec->decode(bytes, "saved", error);
    EXPECT_TRUE(t) << error;
    return t && !t->rgba.empty() ? t->rgba[0] : 0;
  }
  // Returns whether the claim's picture was written. A refusal passes here as long as it is
  // reported as superseded; any other failure fails the test with the codec's message.
  bool write(const std::filesystem::path& file, std::uint64_t claim, unsigned char red, bool& superseded) {
    std::string error;
    bool ok = writeClaimedPicture(*codec, file, claim, 2, 1, picture(red), error, superseded);
    EXPECT_TRUE(ok || superseded) << error;
    return ok;
  }

  std::filesystem::path dir;
  std::unique_ptr<ImageCodec> codec = makeSdlImageCodec();
};

TEST_F(PictureWrites, TheLaterSaveOfAPictureWinsWhicheverWriteRunsFirst) {
  for (bool laterFirst : {false, true}) {
    SCOPED_TRACE(laterFirst ? "the later write runs first" : "in order");
    const auto file = dir / (laterFirst ? "drawing-0001.png" : "drawing-0002.png");
    // Both claims are taken before either write, since the order of claiming decides the winner,
    // not the order of writing.
    const std::uint64_t earlier = claimPictureWrite(file), later = claimPictureWrite(file);
    bool superseded = false;
    if (laterFirst) {
      EXPECT_TRUE(write(file, later, 200, superseded));
      EXPECT_FALSE(write(file, earlier, 100, superseded));
      EXPECT_TRUE(superseded);
    } else {
      EXPECT_FALSE(write(file, earlier, 100, superseded));
      EXPECT_TRUE(superseded) << "a later save is on its way";
      // The flag is still true from the refused write, so the check below also needs this call to
      // set it back to false.
      EXPECT_TRUE(write(file, later, 200, superseded));
      EXPECT_FALSE(superseded);
    }
    EXPECT_EQ(redOf(file), 200);
  }
}

TEST_F(PictureWrites, ANewPictureSkipsTheNumberOfOneStillBeingWritten) {
  const auto first = nextPictureFile(dir, "coloring");
  ASSERT_EQ(first.filename(), "coloring-0001.png");
  // The claim alone reserves number 1 while no file exists yet. Numbers run separately for each
  // name, so "drawing" still starts at 0001.
  const std::uint64_t claim = claimPictureWrite(first);
  EXPECT_EQ(nextPictureFile(dir, "coloring").filename(), "coloring-0002.png");
  EXPECT_EQ(nextPictureFile(dir, "drawing").filename(), "drawing-0001.png");
  bool superseded = false;
  EXPECT_TRUE(write(first, claim, 50, superseded));
  EXPECT_EQ(nextPictureFile(dir, "coloring").filename(), "coloring-0002.png") << "now it is on disk";
  EXPECT_EQ(redOf(first), 50);
}

}  // namespace
}  // namespace bg
