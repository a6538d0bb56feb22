/*
 * Hooks and the Ping operation append "label.what" to one process-wide vector, so a test reads the
 * order of calls across several probes from a single list. Updates only raise a counter, which
 * keeps per-frame entries out of the log. The log outlives each world and nothing here empties it,
 * so a test comparing it whole clears it first.
 */
#pragma once
// A component that records every hook call into a shared log, for lifecycle and pointer tests.
#include <string>
#include <vector>

#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg::test {

inline std::vector<std::string>& probeLog() {
  static std::vector<std::string> log;
  return log;
}

class Probe : public Component {
  BG_COMPONENT(Probe)
  std::string label;
  int ticks = 0;
  void note(const std::string& what) { probeLog().push_back(label + "." + what); }
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void update() override { ++ticks; }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
  void pointerDown() override { note("down"); }
  void pointerDrag() override { note("drag"); }
  void pointerUp() override { note("up"); }
  void pointerUpAsButton() override { note("upAsButton"); }
  void triggerEnter(Collider& other) override { note("enter:" + other.gameObject().name); }
  void Ping() { note("Ping"); }
  static void reflect(Reflect<Probe>& r) { r.field("label", &Probe::label).op("Ping", &Probe::Ping); }
};

}  // namespace bg::test
