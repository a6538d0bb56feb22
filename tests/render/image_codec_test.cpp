// Decoding pictures from memory and writing PNG shots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "backend.hpp"

namespace bg {
namespace {

namespace fs = std::filesystem;

// Gives a test its own folder, a fresh SDL codec and an error string that the codec fills on
// failure and the checks print.
class ImageCodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test processes running side by side out of one
    // another's folders.
    dir = fs::temp_directory_path() / ("bg-codec-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an earlier run under the same name would upset the entry count in the
    // replacement test.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // A 3x2 picture: every pixel different, alpha included.
  static std::vector<unsigned char> sample() {
    std::vector<unsigned char> rgba;
    // Pixel i is (40i, 255-30i, 7i, 255-20i), so the last one, i = 5, is (200, 105, 35, 155). All
    // values fit a byte, and a swapped row, column or channel changes the result.
    for (int i = 0; i < 6; ++i) rgba.insert(rgba.end(), {(unsigned char)(i * 40), (unsigned char)(255 - i * 30),
                                                         (unsigned char)(i * 7), (unsigned char)(255 - i * 20)});
    return rgba;
  }

  std::unique_ptr<ImageCodec> codec = makeSdlImageCodec();
  fs::path dir;
  std::string error;
};

TEST_F(ImageCodecTest, PngWrittenThenDecodedFromMemoryGivesThePixelsBack) {
  const fs::path file = dir / "shot.png";
  ASSERT_TRUE(codec->writePng(file, 3, 2, sample(), error)) << error;
  const auto texture = codec->decode(readFile(file), "shot", error);
  ASSERT_NE(texture, nullptr) << error;
  EXPECT_EQ(texture->id, "shot");
  EXPECT_EQ(texture->width, 3);
  EXPECT_EQ(texture->height, 2);
  EXPECT_EQ(texture->rgba, sample()) << "rows top to bottom, RGBA, alpha kept";
}

TEST_F(ImageCodecTest, JpegDecodesToRgba) {
  const auto texture = codec->decode(readFile(fs::path(BAGHCHE_SOURCE_DIR) / "tests/render/fixtures/red_16x8.jpg"),
                                     "photo", error);
  ASSERT_NE(texture, nullptr) << error;
  EXPECT_EQ(texture->width, 16);
  EXPECT_EQ(texture->height, 8);
  // JPEG is lossy, so the colours get a margin of 8. It carries no alpha, so the decoder has to
  // fill in exactly 255.
  EXPECT_NEAR(texture->rgba[0], 200, 8);  // saved as (200, 40, 40)
  EXPECT_NEAR(texture->rgba[1], 40, 8);
  EXPECT_EQ(texture->rgba[3], 255);
}

// A PNG signature and header chunk claiming the given size, and nothing else.
std::string pngHeader(uint32_t width, uint32_t height) {
  std::string b("\x89PNG\r\n\x1a\n", 8);
  // The length goes with the literal because a plain C string would end at its first zero byte.
  // 0x0d announces 13 bytes of header data: two four-byte sizes and the five bytes added last.
  b += std::string("\0\0\0\x0d", 4) + "IHDR";
  // PNG stores numbers high byte first: 5000 is 0x1388 and becomes 00 00 13 88.
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
  b += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
  return b;
}

// A JPEG start, then a start-of-frame segment claiming the given size.
std::string jpegHeader(uint16_t width, uint16_t height) {
  std::string b("\xFF\xD8\xFF\xE0\x00\x04\x00\x00", 8);  // SOI, a tiny APP0
  // The segment length 0x11 counts 17 bytes: its own two, one for the sample precision, four for
  // the size and ten more, which the filler below covers.
  b += std::string("\xFF\xC0\x00\x11\x08", 5);
  // JPEG puts the height before the width, the reverse of PNG, also high byte first: a width of
  // 8000 gives 1F 40.
  b += {char(height >> 8), char(height & 0xFF), char(width >> 8), char(width & 0xFF)};
  b += std::string(12, '\x01');
  return b;
}

TEST_F(ImageCodecTest, RefusesWhatIsNotAPictureOrTooLarge) {
  std::string validPng;
  ASSERT_TRUE(codec->writePng(dir / "ok.png", 3, 2, sample(), error));
  validPng = readFile(dir / "ok.png");
  struct Case {
    const char* name;
    std::string bytes;
    const char* errorPart;
  };
  // The 40 bytes of the truncated PNG hold the signature (8) and the whole header chunk (25), so
  // the cut falls within the next chunk's length and type. The size cases exceed the limit on one
  // side alone as well as on both.
  const Case cases[] = {
      {"garbage", "this is not a picture at all", "not a PNG or JPEG"},
      {"empty", "", "not a PNG or JPEG"},
      {"truncated png", validPng.substr(0, 40), "cut off"},
      // A few bytes whose picture data claims 400 MB: refused at once instead of read through.
      {"chunk longer than the file", pngHeader(10, 10) + std::string("\x17\xff\xd8\xffIDAT", 8) + std::string(64, 'x'), "cut off"},
      {"wide png header", pngHeader(5000, 10), "larger than 4096x4096"},
      {"tall png header", pngHeader(10, 4097), "larger than 4096x4096"},
      {"huge jpeg header", jpegHeader(8000, 6000), "larger than 4096x4096"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, a message left by the case before could satisfy the searches below.
    error.clear();
    EXPECT_EQ(codec->decode(c.bytes, "web", error), nullptr);
    EXPECT_NE(error.find("image web"), std::string::npos) << error;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
  }
}

TEST_F(ImageCodecTest, WritingReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  const fs::path file = dir / "shot.png";
  { std::ofstream(file) << "old contents"; }
  ASSERT_TRUE(codec->writePng(file, 3, 2, sample(), error)) << error;
  // The first byte of a PNG is 0x89, so the letters start at index 1.
  EXPECT_EQ(readFile(file).substr(1, 3), "PNG");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 1) << "only the PNG itself";
}

TEST_F(ImageCodecTest, WriteFailuresSayWhy) {
  EXPECT_FALSE(codec->writePng(dir / "missing" / "shot.png", 3, 2, sample(), error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
  error.clear();
  // A 3x2 RGBA picture needs 24 bytes; with 5 the call must fail, name the size and leave no file
  // behind.
  EXPECT_FALSE(codec->writePng(dir / "short.png", 3, 2, std::vector<unsigned char>(5), error));
  EXPECT_NE(error.find("3x2"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir / "short.png"));
}

}  // namespace
}  // namespace bg
