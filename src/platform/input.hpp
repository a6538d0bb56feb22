#pragma once
// One pointer (mouse or touch) and the back key, as the front end saw them before the frame.
#include "math.hpp"

namespace bg {

struct InputState {
  Vec2 pointer;          // screen pixels, origin bottom-left
  bool held = false;     // primary button down now
  bool pressed = false;  // went down this frame
  bool released = false; // went up this frame
  bool back = false;     // back key (Escape / Android Back) held this frame
  bool quit = false;     // window closed
  bool focusChanged = false;
  bool hasFocus = true;
};

}  // namespace bg
