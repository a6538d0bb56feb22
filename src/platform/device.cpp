/*
 * Carries out requests to the desktop and builds the time zone's display name. Links pass a scheme
 * check, are traced, and are started as a separate process only when openLinksForReal is set.
 * Intents and quitting are only recorded: quit sets a flag that the owner has to poll through
 * quitRequested.
 */
#include "device.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "trace.hpp"

extern char** environ;

namespace bg {

namespace {
std::string schemeOf(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return "";
  std::string s = url.substr(0, colon);
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) return "";
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

bool Device::openLink(const std::string& url) {
  std::string scheme = schemeOf(url);
  if (scheme.empty() || std::find(allowedSchemes.begin(), allowedSchemes.end(), scheme) == allowedSchemes.end()) {
    logLine("link not opened, scheme not allowed: " + url);
    return false;
  }
  trace().emit("open", url);
  if (openLinksForReal) {
    // Hand the link to the desktop without a shell, so nothing in it is ever run as a command.
    pid_t pid;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
      int status;
      waitpid(pid, &status, WNOHANG);  // xdg-open exits quickly; a finished child is reaped later by init
    } else {
      logLine("could not open the link: " + url);
    }
  }
  // True means the scheme was allowed, even when the link was only traced or the program could not
  // be started.
  return true;
}

void Device::startIntent(const std::string& action, const std::string& data, const std::string& package) {
  trace().emit("intent", action + " " + data + " " + package);
}

void Device::quit() {
  quit_ = true;
  trace().emit("quit", "");
}

std::string Device::timezoneDisplayName() const { return timezoneDisplayNameFor(timezoneOverride); }

std::string timezoneDisplayNameFor(const std::string& zoneId) {
  // A display-name override in the settings is the whole name, as a device would give it.
  if (!zoneId.empty() && zoneId.front() == '(') return zoneId;
  std::unique_ptr<icu::TimeZone> zone(zoneId.empty() ? icu::TimeZone::createDefault()
                                                     : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId)));
  icu::UnicodeString id, name;
  zone->getID(id);
  zone->getDisplayName(false, icu::TimeZone::LONG, icu::Locale::getUS(), name);
  std::string idText, nameText;
  id.toUTF8String(idText);
  name.toUTF8String(nameText);
  // The raw offset is in milliseconds and leaves out daylight saving. 12600000 gives 210 minutes
  // and "+03:30"; -570 minutes gives "-09:30", as the sign is printed apart from the absolute
  // value.
  int minutes = zone->getRawOffset() / 60000;
  char offset[16];
  std::snprintf(offset, sizeof offset, "%c%02d:%02d", minutes < 0 ? '-' : '+', std::abs(minutes) / 60, std::abs(minutes) % 60);
  return "(UTC" + std::string(offset) + ") " + nameText + " (" + idText + ")";
}

}  // namespace bg
