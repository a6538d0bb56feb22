#include "sdl_window.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <SDL.h>

#include "sdl_draw.hpp"

namespace bg {
namespace {

bool isSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

class WindowRenderer final : public Renderer {
 public:
  WindowRenderer(SDL_Window* window, SDL_Renderer* renderer)
      : window_(window), renderer_(renderer), draw_(renderer), keepsPixels_(isSoftware(renderer)) {
    draw_.turnFilter = SdlDraw::TurnFilter::NearestWhileMoving;
  }

  // A software renderer paints into the window's surface, which keeps its pixels between
  // frames: only what changed is painted and sent to the screen. Other renderers lose the
  // back buffer at each present, so they paint whole frames, and only when something changed;
  // the window keeps showing the last one meanwhile.
  void draw(const DrawList& list) override {
    painted_ = draw_.draw(list, keepsPixels_ ? SdlDraw::Redraw::Changes : SdlDraw::Redraw::IfChanged);
  }

  void present() override {
    waitedMs_ = 0;
    if (keepsPixels_) {
      if (exposed_) painted_ = {{0, 0, width(), height()}};
      if (!painted_.empty()) {
        SDL_RenderFlush(renderer_);
        std::vector<SDL_Rect> rects;
        for (const PixelRect& r : painted_) rects.push_back({r.x, r.y, r.w, r.h});
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
      }
    } else if (!painted_.empty()) {
      const Uint64 before = SDL_GetPerformanceCounter();
      SDL_RenderPresent(renderer_);  // waits for the display's vsync
      waitedMs_ = msSince(before);
    }
    painted_.clear();
    exposed_ = false;
    const Uint64 before = SDL_GetPerformanceCounter();
    pace();
    waitedMs_ += msSince(before);
  }
  // Of the last present, the time spent waiting for the display or the frame rate.
  double waitedMs() const { return waitedMs_; }

  bool readPixels(int& width, int& height, std::vector<unsigned char>& rgba) override {
    return draw_.readPixels(width, height, rgba);
  }
  bool supportsPass(const std::string& name) const override { return SdlDraw::supportsPass(name); }
  // The glitter mask is an 8-bit buffer of its own, whatever the window's renderer.
  bool supportsSingleChannelTargets() const override { return true; }

  void setTargetFps(int fps) { targetFps_ = fps; }
  // The window system lost what the window showed: send it again.
  void exposed() {
    if (keepsPixels_) exposed_ = true;
    else draw_.forgetOutput();
  }
  // A new size comes with a new surface of unknown pixels.
  void resized() { draw_.forgetOutput(); }
  int width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
  }
  int height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
  }
  std::string name() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
  }

 private:
  // Sleeps out what is left of the frame; a frame that ran late starts the count afresh
  // instead of hurrying the next ones.
  void pace() {
    if (targetFps_ <= 0) return;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = frequency / Uint64(targetFps_);
    const Uint64 now = SDL_GetPerformanceCounter();
    const Uint64 due = lastFrame_ + period;
    if (lastFrame_ != 0 && now < due) {
      SDL_Delay(static_cast<Uint32>((due - now) * 1000 / frequency));
      lastFrame_ = due;
    } else {
      lastFrame_ = (lastFrame_ != 0 && now < due + period) ? due : now;
    }
  }

  static double msSince(Uint64 start) {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000 / static_cast<double>(SDL_GetPerformanceFrequency());
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SdlDraw draw_;
  double waitedMs_ = 0;
  bool keepsPixels_;
  std::vector<PixelRect> painted_;
  bool exposed_ = false;
  int targetFps_ = 60;
  Uint64 lastFrame_ = 0;
};

bool envSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Without a GPU, SDL's OpenGL renderer runs on Mesa's llvmpipe: it takes about 100 ms to start
// and paints every frame whole on the CPU, on several threads. SDL's own software renderer on
// the window's surface starts at once and paints only what changed. SDL_RENDER_DRIVER, when
// set, decides.
bool preferSoftwareRenderer() {
  if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER); driver && *driver)
    return SDL_strcasecmp(driver, "software") == 0;
#ifdef __linux__
  std::error_code ec;
  const bool gpu = std::filesystem::exists("/dev/nvidia0", ec) ||
                   (std::filesystem::is_directory("/dev/dri", ec) && !std::filesystem::is_empty("/dev/dri", ec));
  return !gpu;
#else
  return false;
#endif
}

}  // namespace

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* sdlRenderer = nullptr;
  std::unique_ptr<WindowRenderer> renderer;
  bool backHeld = false;

  ~Impl() {
    renderer.reset();
    if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // SDL keeps some state of its own (its D-Bus connection) until SDL_Quit; let it go with the
    // last subsystem.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const std::string& title, int width, int height, std::string& error) {
  const std::string headless = " (to run without a window: ./x play SCRIPT)";
  if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
    error = "no window system: neither DISPLAY nor WAYLAND_DISPLAY is set" + headless;
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError() + headless;
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE);
  if (!impl->window) {
    error = std::string("cannot open a window: ") + SDL_GetError() + headless;
    return nullptr;
  }
  if (preferSoftwareRenderer()) {
    // The window's own framebuffer (X11 shared memory), not one drawn through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    impl->sdlRenderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!impl->sdlRenderer)
    impl->sdlRenderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!impl->sdlRenderer) impl->sdlRenderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->sdlRenderer) {
    error = std::string("cannot draw in the window: ") + SDL_GetError() + headless;
    return nullptr;
  }
  impl->renderer = std::make_unique<WindowRenderer>(impl->window, impl->sdlRenderer);
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::pump(InputState& in) {
  in.pressed = in.released = in.focusChanged = false;
  bool backTapped = false;
  // Mouse positions come in window points; the renderer may have more pixels (high density).
  int windowW = 1, windowH = 1, pixelW = 1, pixelH = 1;
  SDL_GetWindowSize(impl_->window, &windowW, &windowH);
  SDL_GetRendererOutputSize(impl_->sdlRenderer, &pixelW, &pixelH);
  const float sx = float(pixelW) / std::max(1, windowW), sy = float(pixelH) / std::max(1, windowH);
  auto setPointer = [&](int x, int y) { in.pointer = {x * sx, pixelH - y * sy}; };

  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT: in.quit = true; break;
      case SDL_MOUSEMOTION: setPointer(event.motion.x, event.motion.y); break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        setPointer(event.button.x, event.button.y);
        in.held = in.pressed = true;
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        setPointer(event.button.x, event.button.y);
        in.held = false;
        in.released = true;
        break;
      case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) toggleFullscreen();
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
          impl_->backHeld = backTapped = true;
        break;
      case SDL_KEYUP:
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) impl_->backHeld = false;
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE: in.quit = true; break;
          case SDL_WINDOWEVENT_EXPOSED: impl_->renderer->exposed(); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: impl_->renderer->resized(); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_FOCUS_LOST: {
            const bool focus = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            if (focus != in.hasFocus) in.focusChanged = true;
            in.hasFocus = focus;
            break;
          }
        }
        break;
    }
  }
  in.back = impl_->backHeld || backTapped;
  return !in.quit;
}

Renderer& Window::renderer() { return *impl_->renderer; }

int Window::width() const { return impl_->renderer->width(); }
int Window::height() const { return impl_->renderer->height(); }
std::string Window::rendererName() const { return impl_->renderer->name(); }
double Window::waitedMs() const { return impl_->renderer->waitedMs(); }

void Window::setTargetFrameRate(int framesPerSecond) { impl_->renderer->setTargetFps(framesPerSecond); }

void Window::toggleFullscreen() {
  SDL_SetWindowFullscreen(impl_->window, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::isFullscreen() const {
  return (SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Window::setSize(int width, int height) { SDL_SetWindowSize(impl_->window, width, height); }

int Window::displayWidth() const {
  SDL_DisplayMode mode{};
  return SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(impl_->window)), &mode) == 0 ? mode.w : 0;
}

int Window::displayHeight() const {
  SDL_DisplayMode mode{};
  return SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(impl_->window)), &mode) == 0 ? mode.h : 0;
}

}  // namespace bg
