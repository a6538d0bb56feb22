/*
 * Keeps the program's single Trace, built on first use, and sends each message to both it and
 * spdlog.
 */
#include "trace.hpp"

#include <spdlog/spdlog.h>

namespace bg {

Trace& trace() {
  static Trace t;
  return t;
}

void logLine(const std::string& text) {
  trace().emit("log", text);
  spdlog::debug("{}", text);
}

void logError(const std::string& text) {
  trace().emit("log", "error: " + text);
  spdlog::error("{}", text);
}

}  // namespace bg
