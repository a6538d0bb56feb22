// The window front end: refusing to open without a window system, and SDL events turned into
// the frame's input (on SDL's dummy video driver, which needs no display).
#include <gtest/gtest.h>

#include <SDL.h>

#include "render/render_fixture.hpp"
#include "sdl_window.hpp"

namespace bg {
namespace {

using test::EnvGuard;

TEST(Window, WithoutAWindowSystemOpenFailsNamingHeadlessPlay) {
  EnvGuard env;
  // Both variables have to go, as either one could point to a display on the machine running the
  // test. The guard puts them back at the end.
  env.set("DISPLAY", nullptr);
  env.set("WAYLAND_DISPLAY", nullptr);
  std::string error;
  EXPECT_EQ(Window::open("Baghche", 1280, 720, error), nullptr);
  EXPECT_NE(error.find("DISPLAY"), std::string::npos) << error;
  EXPECT_NE(error.find("./x play"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
}

class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    env.set("DISPLAY", ":bg-dummy");  // passes the window-system check; the dummy driver ignores it
    env.set("SDL_VIDEODRIVER", "dummy");
    std::string error;
    // The environment has to be set before this call, which is where the display check and the
    // choice of video driver take place.
    window = Window::open("Baghche", 320, 180, error);
    ASSERT_NE(window, nullptr) << error;
    // Takes in the events that opening the window raised, so a test sees just the ones it pushes.
    window->pump(in);
  }
  // SDL copies the event into its queue, so a local one will do. It returns 1 when the event was
  // queued and 0 when a filter dropped it.
  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  static void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // Motion and button data are different members of the SDL_Event union, so the position must go
    // into the one that matches the type.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    push(e);
  }
  static void key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    push(e);
  }
  static void windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    push(e);
  }

  // Declared before the window and so destroyed after it: the variables keep their test values
  // until the window is closed.
  EnvGuard env;
  std::unique_ptr<Window> window;
  InputState in;
};

TEST_F(WindowEvents, PointerIsMeasuredFromTheBottomLeftAndPressLastsOneFrame) {
  ASSERT_EQ(window->height(), 180);
  mouse(SDL_MOUSEBUTTONDOWN, 10, 30);
  EXPECT_TRUE(window->pump(in));
  // SDL counts y from the top, so in a window 180 high 30 becomes 180 - 30 = 150, and 170 below
  // becomes 10.
  EXPECT_EQ(in.pointer, (Vec2{10, 150}));
  EXPECT_TRUE(in.pressed);
  EXPECT_TRUE(in.held);
  mouse(SDL_MOUSEMOTION, 40, 170);
  window->pump(in);
  // The same InputState is passed again, so pump itself has to clear the one-frame flags while
  // held carries over.
  EXPECT_FALSE(in.pressed);
  EXPECT_TRUE(in.held);
  EXPECT_EQ(in.pointer, (Vec2{40, 10}));
  mouse(SDL_MOUSEBUTTONUP, 40, 170);
  window->pump(in);
  EXPECT_TRUE(in.released);
  EXPECT_FALSE(in.held);
  window->pump(in);
  EXPECT_FALSE(in.released);
}

TEST_F(WindowEvents, BackHoldsWhileEscapeIsDownAndAQuickTapStillCounts) {
  key(SDL_KEYDOWN, SDLK_ESCAPE);
  window->pump(in);
  EXPECT_TRUE(in.back);
  // No event is waiting here, so the key's state must be remembered from the earlier pump.
  window->pump(in);
  EXPECT_TRUE(in.back) << "held counts in every frame";
  key(SDL_KEYUP, SDLK_ESCAPE);
  window->pump(in);
  EXPECT_FALSE(in.back);
  // Both events are read by one pump. Going by the final key state alone would miss the tap, so
  // the press has to count for that frame.
  key(SDL_KEYDOWN, SDLK_ESCAPE);
  key(SDL_KEYUP, SDLK_ESCAPE);
  window->pump(in);
  EXPECT_TRUE(in.back) << "down and up within one frame";
  window->pump(in);
  EXPECT_FALSE(in.back);
}

TEST_F(WindowEvents, FocusAndClosingReachTheInput) {
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  window->pump(in);
  EXPECT_TRUE(in.focusChanged);
  EXPECT_FALSE(in.hasFocus);
  window->pump(in);
  // The change flag lasts one pump, while hasFocus keeps its value until the next focus event.
  EXPECT_FALSE(in.focusChanged);
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  window->pump(in);
  EXPECT_TRUE(in.focusChanged);
  EXPECT_TRUE(in.hasFocus);
  windowEvent(SDL_WINDOWEVENT_CLOSE);
  // Closing is reported twice, by the return value and by the quit flag.
  EXPECT_FALSE(window->pump(in));
  EXPECT_TRUE(in.quit);
}

TEST_F(WindowEvents, WindowRendererDrawsTheList) {
  DrawList list;
  list.width = window->width();
  list.height = window->height();
  list.clear = {0, 1, 0, 1};
  window->renderer().draw(list);
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  ASSERT_TRUE(window->renderer().readPixels(w, h, rgba));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 180);
  // The green byte of the pixel at column 160, row 90, the middle of the window.
  EXPECT_EQ(rgba[(90 * w + 160) * 4 + 1], 255);
  window->renderer().present();
}

TEST_F(WindowEvents, AResizedWindowIsPaintedWholeOnItsNewSurface) {
  DrawList list;
  list.clear = {0, 1, 0, 1};
  auto paint = [&] {
    list.width = window->width();
    list.height = window->height();
    window->renderer().draw(list);
    window->renderer().present();
  };
  paint();
  window->setSize(400, 240);
  // The list is sized from the window, so the resize is pumped before the next paint.
  window->pump(in);
  ASSERT_EQ(window->width(), 400);
  paint();
  paint();  // nothing changed: the window keeps what it shows
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  ASSERT_TRUE(window->renderer().readPixels(w, h, rgba));
  ASSERT_EQ(w, 400);
  // The last two points lie outside the old 320x180 area, so they are green only if the new
  // surface was painted in full.
  for (const auto& [x, y] : {std::pair{10, 10}, {390, 230}, {330, 200}})
    EXPECT_EQ(rgba[(size_t(y) * w + x) * 4 + 1], 255) << x << "," << y << " is green";
}

}  // namespace
}  // namespace bg
