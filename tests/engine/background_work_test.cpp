// Work handed to a worker thread: its result lands on the frame thread in a later frame, never
// for an owner that is gone, and at once when the engine is not set to work in the background.
// Pictures read on a worker come from their file or from the pixels already decoded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/picture_decoder.hpp"
#include "probe.hpp"
#include "support/world.hpp"

namespace bg::test {
namespace {

struct BackgroundWork : ::testing::Test {
  World w;
  // Looks the owner up afresh on each call and gives null once "P" is gone, so dereference the
  // result only while "P" is alive.
  Probe* probe() {
    GameObject* o = w->findObject("P");
    return o ? o->getComponent<Probe>() : nullptr;
  }
  void SetUp() override {
    probeLog().clear();
    w.loadJson("one", R"({"objects": [{"name": "P", "components": [{"type": "Probe", "label": "P"}]}]})");
    w.step();
  }
};

TEST_F(BackgroundWork, ResultLandsOnTheFrameThreadInALaterFrameOrAtOnceWhenNotInBackground) {
  const std::thread::id frameThread = std::this_thread::get_id();
  for (bool background : {true, false}) {
    SCOPED_TRACE(background ? "in the background" : "at once");
    w->workInBackground = background;
    // Atomic because the work may write it from another thread. The landing flags can be plain
    // variables, since only the frame thread touches them.
    std::atomic<bool> workedElsewhere{false};
    bool landed = false, landedOnFrameThread = false;
    const auto startFrame = w->frameCount();
    std::uint64_t landedFrame = 0;
    // The outer function is the work, and the function it returns is the result to be landed. Both
    // capture locals by reference, which holds because each pass of the loop sees the job finished
    // before those locals end.
    w->runInBackground(*probe(), [&] {
      workedElsewhere = std::this_thread::get_id() != frameThread;
      return std::function<void()>([&] {
        landed = true;
        landedOnFrameThread = std::this_thread::get_id() == frameThread;
        landedFrame = w->frameCount();
      });
    });
    if (background) {
      EXPECT_FALSE(landed);
      // Waiting ends the work but does not land its result; that takes the step that follows.
      w->waitForBackgroundWork();
      EXPECT_FALSE(landed) << "a result lands only in a frame";
      w.step();
      // startFrame was read between frames. Equality means that results land in the next step
      // before the frame count has moved on.
      EXPECT_EQ(landedFrame, startFrame);
      EXPECT_EQ(w->backgroundJobs(), 0);
    } else {
      EXPECT_TRUE(landed);
    }
    EXPECT_EQ(workedElsewhere.load(), background);
    EXPECT_TRUE(landed);
    EXPECT_TRUE(landedOnFrameThread);
  }
}

TEST_F(BackgroundWork, AResultForADestroyedOwnerIsDroppedAndAFailureIsLogged) {
  w->workInBackground = true;
  bool landed = false;
  std::atomic<bool> go{false};
  // The go flag holds this job open until its owner has been destroyed, so the result is certain
  // to arrive too late, whatever the speed of the threads.
  w->runInBackground(*probe(), [&] {
    while (!go) std::this_thread::yield();
    return std::function<void()>([&] { landed = true; });
  });
  // A throw takes the place of a result here. The exception must not escape the worker thread,
  // where it would end the process, so it becomes a line in the trace.
  w->runInBackground(*probe(), []() -> std::function<void()> { throw std::runtime_error("no pixels"); });
  w->destroy(w->findObject("P"));
  w.step();  // gone at the end of this frame; the work may still be running
  ASSERT_EQ(w->findObject("P"), nullptr);
  // Release the job before waiting for it. In the other order the wait would never end, because
  // the job spins until go is set.
  go = true;
  w->waitForBackgroundWork();
  w.step();
  EXPECT_FALSE(landed);
  EXPECT_TRUE(w.tracedAny("background work failed: no pixels"));
  // A dropped result and a failed job both count as finished, so neither is left in the number of
  // running jobs.
  EXPECT_EQ(w->backgroundJobs(), 0);
}

TEST(PictureSourceTest, ReadsTheSpritesRectangleFromItsFileOrFromDecodedPixels) {
  World w(World::realAssets());
  auto sprite = w.assets.sprite("home_tile_yellow");
  ASSERT_TRUE(sprite);
  Pixels fromFile, fromMemory;
  std::string error;
  // The texture has no pixels yet, so this read must go to the file. After ensurePixels the second
  // read can use memory, and comparing the two shows that both ways cut out the same rectangle.
  ASSERT_TRUE(w.assets.pictureSource(*sprite).read(fromFile, error)) << error;
  EXPECT_TRUE(sprite->texture->rgba.empty()) << "reading on a worker leaves the shared texture alone";
  ASSERT_TRUE(w.assets.ensurePixels(*sprite));
  ASSERT_TRUE(w.assets.pictureSource(*sprite).read(fromMemory, error)) << error;
  EXPECT_EQ(fromFile.width, sprite->w);
  EXPECT_EQ(fromFile.height, sprite->h);
  EXPECT_EQ(fromFile.rgba, fromMemory.rgba);

  // A rectangle inside a picture made in code, and a picture with nothing behind it.
  auto solid = Assets::solidSprite("solid", 4, 3);
  // Marks the first colour byte of column 2 in row 1: with 4 pixels a row and 4 bytes a pixel,
  // that is byte (1 * 4 + 2) * 4 = 24. The rectangle set next starts at that pixel, so the mark
  // must come out as byte 0 of the part.
  solid->texture->rgba[(1 * 4 + 2) * 4] = 7;
  solid->x = 2, solid->y = 1, solid->w = 2, solid->h = 2;
  Pixels part;
  ASSERT_TRUE(w.assets.pictureSource(*solid).read(part, error)) << error;
  EXPECT_EQ(part.width, 2);
  EXPECT_EQ(part.rgba[0], 7);
  Sprite empty;
  empty.id = "nothing";
  // The texture exists but has neither pixels nor a file. The read must fail and name the sprite,
  // not return an empty picture.
  empty.texture = std::make_shared<Texture>();
  EXPECT_FALSE(w.assets.pictureSource(empty).read(part, error));
  EXPECT_NE(error.find("\"nothing\" has no pixels"), std::string::npos) << error;
}

// Counts what reaches the screen.
struct CountingRenderer : Renderer {
  int draws = 0;
  bool allDrawable = false;
  void draw(const DrawList& list) override {
    ++draws;
    allDrawable = std::all_of(list.items.begin(), list.items.end(),
                              [](const DrawItem& i) { return i.sprite && !i.sprite->texture->rgba.empty(); });
  }
  void present() override {}
  bool readPixels(int&, int&, std::vector<unsigned char>&) override { return false; }
  bool supportsPass(const std::string&) const override { return false; }
  bool supportsSingleChannelTargets() const override { return false; }
};

TEST(PictureDecoding, TheWindowKeepsItsLastFrameUntilTheScenesPicturesLandAndABadFileDoesNotHoldIt) {
  // A small art folder: one real picture and one damaged file.
  const auto dir = std::filesystem::temp_directory_path() / ("bg-decode-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "art");
  std::filesystem::copy_file(World::realAssets() / "art" / "home_tile_yellow.png", dir / "art" / "good.png",
                             std::filesystem::copy_options::overwrite_existing);
  { std::ofstream(dir / "art" / "bad.png") << "\x89PNG not really"; }
  { std::ofstream(dir / "art" / "index.json") << R"({"good": {"file": "good.png"}, "bad": {"file": "bad.png"}})"; }
  {
    // The inner block ends the World before the folder it reads from is removed.
    World w(dir);
    // Set before the scene is loaded, so that its pictures are not decoded on the frame thread
    // when first needed.
    w.assets.decodeInBackground(2);
    CountingRenderer screen;
    w->renderer = &screen;
    w.loadJson("pictures", std::string(R"({"objects": [)") + kCamera + R"(,
      {"name": "Good", "components": [{"type": "SpriteRenderer", "sprite": "good"}]},
      {"name": "Bad", "components": [{"type": "SpriteRenderer", "sprite": "bad"}]}]})");
    w.step();
    EXPECT_EQ(screen.draws, 0) << "held while its pictures are decoded";
    EXPECT_FALSE(w->framePresented());
    // One step has asked for both pictures, the damaged one included, and drawing waits for both.
    EXPECT_EQ(w.assets.picturesDecoding(), 2);
    w.assets.decoder()->waitUntilIdle();
    // The decoder being idle is not enough: the decoded pictures are taken over in this step,
    // which is then the first to draw.
    w.step();
    EXPECT_EQ(screen.draws, 1);
    EXPECT_TRUE(w->framePresented());
    EXPECT_EQ(w.assets.picturesDecoding(), 0);
    EXPECT_TRUE(w.tracedAny("bad.png: image bad: "));
    auto good = w.assets.sprite("good");
    EXPECT_FALSE(good->texture->rgba.empty());
    EXPECT_GT(good->w, 0);
    w.step(3);
    // One draw before and three more steps make 4. If the damaged file were asked for again, the
    // window would be held again and the count would fall behind.
    EXPECT_EQ(screen.draws, 4) << "a file that cannot be decoded is not asked for again";
    EXPECT_EQ(w.assets.picturesDecoding(), 0);
    // screen is declared after the World and so is destroyed before it; the engine must not keep a
    // pointer to it.
    w->renderer = nullptr;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bg::test
