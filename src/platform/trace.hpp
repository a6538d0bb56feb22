#pragma once
// The trace: one line an event, "F<frame> <kind> <text>", for play scripts and tests; and the
// diagnostic log, whose lines are written exactly as the game gives them.
#include <functional>
#include <string>

namespace bg {

class Trace {
 public:
  // Receives each finished trace line (no newline). Empty: trace is off.
  std::function<void(const std::string&)> sink;
  std::uint64_t frame = 0;
  bool echoLogToStderr = false;

  void emit(const std::string& kind, const std::string& text) const {
    if (sink) sink("F" + std::to_string(frame) + " " + kind + " " + text);
  }
};

Trace& trace();
// A diagnostic line of the game ("CheckInit...", "SOON!"): traced as `log TEXT` and logged.
void logLine(const std::string& text);
// Errors in our own files or the device layer: logged as errors and traced as `log error: TEXT`.
void logError(const std::string& text);

}  // namespace bg
