#pragma once
// Device services: links, Android intents, quitting, the time zone's display name, frame rate,
// orientation and sleep. On desktop an intent is traced and opens nothing.
#include <string>
#include <vector>

namespace bg {

enum class Orientation { LandscapeLeft, LandscapeRight, Portrait, Auto };

class Device {
 public:
  // Schemes a link may use ("https", "http", "bazaar", "myket", "instagram", ...).
  std::vector<std::string> allowedSchemes{"https", "http"};
  // Whether a link is really handed to the desktop (xdg-open, no shell); headless only traces.
  bool openLinksForReal = false;
  // Empty: ask ICU for the device's zone.
  std::string timezoneOverride;

  // Traces `open URL` and opens it when its scheme is allowed; returns false (logged) otherwise.
  bool openLink(const std::string& url);
  // Traces `intent ACTION DATA PACKAGE`.
  void startIntent(const std::string& action, const std::string& data, const std::string& package);
  void quit();
  bool quitRequested() const { return quit_; }
  // "(UTC+03:30) Iran Standard Time (Asia/Tehran)"
  std::string timezoneDisplayName() const;

  int targetFrameRate = 60;
  Orientation orientation = Orientation::Auto;
  bool neverSleep = false;

 private:
  bool quit_ = false;
};

// The display name in the game's form, from ICU, for a zone id ("Asia/Tehran") or the default zone ("").
std::string timezoneDisplayNameFor(const std::string& zoneId);

}  // namespace bg
