#pragma once
// The desktop front end's window: SDL events become the frame's InputState, the renderer is
// the window's own (accelerated with vsync where there is a GPU, else SDL's software renderer
// painting only what changed), F11 switches full screen.
// SDL stays behind this header so the front end does not include it.
#include <memory>
#include <string>

#include "backend.hpp"
#include "input.hpp"

namespace bg {

class Window {
 public:
  // A resizable window. Fails (nullptr, `error` one line) when there is no window system to
  // open it on, naming the headless alternative.
  static std::unique_ptr<Window> open(const std::string& title, int width, int height, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Takes the events since the last call. `pressed`, `released` and `focusChanged` describe
  // this frame only; `pointer` is in renderer pixels with the origin at the bottom-left;
  // `back` holds while Escape (or a Back key) is down and for the frame of a tap shorter than
  // a frame. Returns false once the window was closed (`quit` is then set).
  bool pump(InputState& in);

  // Draws and presents; `present` also holds the frame rate to the target (vsync plus sleeping
  // out the rest of the frame, never spinning). A frame that shows what the last one showed is
  // neither painted nor presented. `readPixels` works between draw and present.
  Renderer& renderer();
  int width() const;  // drawable size in pixels
  int height() const;
  std::string rendererName() const;  // SDL's name: "software", "opengl", ...
  void setTargetFrameRate(int framesPerSecond);  // 0 or less: vsync alone
  // How long the last present waited for the display's vsync or the frame rate, in ms.
  double waitedMs() const;

  void toggleFullscreen();
  bool isFullscreen() const;
  void setSize(int width, int height);  // the windowed size; full screen keeps the display's
  int displayWidth() const;   // the current mode of the display the window is on
  int displayHeight() const;

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace bg
