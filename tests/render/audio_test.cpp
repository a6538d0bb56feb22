// Sound output: the silent backend and SDL2_mixer on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

#include "backend.hpp"
#include "render/render_fixture.hpp"

namespace bg {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit WAV of silence lasting `seconds`.
void writeWav(const fs::path& file, double seconds) {
  // For the fixture's 5 seconds this gives 110250 samples and 220500 data bytes, two for each mono
  // sample; a fraction of a sample is cut off.
  const uint32_t rate = 22050, samples = static_cast<uint32_t>(rate * seconds), data = samples * 2;
  std::ofstream out(file, std::ios::binary);
  // The integers go out as they lie in memory, so the header is right on a little-endian host, the
  // byte order WAV uses.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data chunk's header make 36, then the samples.
  u32(36 + data);
  out << "WAVEfmt ";
  u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
  out << "data";
  u32(data);
  out << std::string(data, '\0');
}

TEST(SilentAudio, GivesEachPlayItsOwnIdAndNeverReportsPlaying) {
  auto audio = makeSilentAudioBackend();
  std::set<int> ids;
  for (int i = 0; i < 5; ++i) {
    const int id = audio->play("clip.wav", i % 2 == 0, 1);
    EXPECT_GT(id, 0);
    ids.insert(id);
    EXPECT_FALSE(audio->isPlaying(id)) << "the engine counts silent clips itself";
  }
  // A set drops duplicates, so a size of 5 means no id came back twice.
  EXPECT_EQ(ids.size(), 5u);
  audio->stop(*ids.begin());
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dummy driver consumes sound at real speed with no device, like a headless box with
    // audio set up for it.
    env.set("SDL_AUDIODRIVER", "dummy");
    // The process id keeps test programs running at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("bg-audio-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    clip = dir / "long.wav";
    // At real speed five seconds outlast the checks, so a clip that has stopped was stopped by a
    // call and did not run out.
    writeWav(clip, 5);
    audio = makeSdlAudioBackend();
    ASSERT_NE(audio, nullptr);
  }
  void TearDown() override {
    audio.reset();
    fs::remove_all(dir);
  }
  test::EnvGuard env;
  fs::path dir, clip;
  std::unique_ptr<AudioBackend> audio;
};

TEST_F(SdlAudioTest, PlaysStopsAndTellsWhichVoiceIsPlaying) {
  const int first = audio->play(clip, false, 0.5f);
  const int second = audio->play(clip, true, 1);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_NE(first, second);
  EXPECT_TRUE(audio->isPlaying(first));
  EXPECT_TRUE(audio->isPlaying(second));
  audio->stop(first);
  EXPECT_FALSE(audio->isPlaying(first));
  EXPECT_TRUE(audio->isPlaying(second)) << "stopping one voice leaves the others";
  // The stopped voice's channel is reused; the old id must not see the new sound.
  const int third = audio->play(clip, false, 1);
  EXPECT_TRUE(audio->isPlaying(third));
  EXPECT_FALSE(audio->isPlaying(first));
  // 0 is what play returns when nothing started, so it must not pass for a voice.
  EXPECT_FALSE(audio->isPlaying(0));
}

TEST_F(SdlAudioTest, ThirtyTwoVoicesAtOnce) {
  int voices = 0;
  for (int i = 0; i < 32; ++i) voices += audio->play(clip, true, 0.1f) > 0;
  EXPECT_EQ(voices, 32);
  EXPECT_EQ(audio->play(clip, false, 1), 0) << "a 33rd voice stays quiet";
}

TEST_F(SdlAudioTest, ClipThatCannotLoadDoesNotPlay) {
  EXPECT_EQ(audio->play((dir / "missing.wav").string(), false, 1), 0);
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // play opens it.
  std::ofstream(dir / "bad.wav") << "not a sound";
  EXPECT_EQ(audio->play((dir / "bad.wav").string(), false, 1), 0);
}

TEST(SdlAudio, NoDeviceMeansNoBackend) {
  test::EnvGuard env;
  env.set("SDL_AUDIODRIVER", "no-such-driver");
  EXPECT_EQ(makeSdlAudioBackend(), nullptr) << "the caller falls back to silent";
}

}  // namespace
}  // namespace bg
