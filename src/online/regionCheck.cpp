// The Google build's region check: the publisher's server decides, or hands the decision to the
// device, which asks location service A, then the IP services and location service B, and last
// the time zone. The tasks form one chain: each starts the next and ends, so one step at a time
// is pending. Full mode fetches the configuration record; limited mode loads "homeL".
#include <arpa/inet.h>

#include "configRecord.hpp"
#include "home/homeManager.hpp"
#include "myAddManager.hpp"
#include "onlineUi.hpp"

namespace bg {

namespace {

bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// The address in an IP service's answer, or "" when the answer is not one. Only a checked
// address goes into location service B's path, so a captive portal's page cannot.
std::string ipAddressIn(const std::string& answer) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t from = 0, to = answer.size();
  while (from < to && blank(answer[from])) ++from;
  while (to > from && blank(answer[to - 1])) --to;
  std::string text = answer.substr(from, to - from);
  unsigned char bytes[16];
  if (inet_pton(AF_INET, text.c_str(), bytes) == 1 || inet_pton(AF_INET6, text.c_str(), bytes) == 1) return text;
  return "";
}

}  // namespace

void myAddManager::event(const std::string& name) { engine().analytics().designEvent(name); }

void myAddManager::appendCode(const std::string& code) {
  if (log) log->text += code;
}

Task myAddManager::CheckLimited() {
  logLine("CheckLimited...");
  isCheckingLimit = true;
  show(block, true);
  WebResult response = co_await WebRequest{limitUrl(), WebKind::Text};
  if (!response.ok) {
    logLine("CheckLimited ERROR: " + response.error);
    event("CheckLimited:Fail");
    appendCode("ServerX |");
    startTask(ConnectionChek(1));
    co_return;
  }
  logLine("CheckLimited: " + response.body);
  int decision = readWholeNumber(response.body).value_or(-1);
  if (decision < 0 || decision > 2) {
    // A portal's login page or a server mistake: the server has not decided, so the device does.
    logLine("CheckLimited: the answer is not 0, 1 or 2; the device decides");
    decision = 0;
  }
  if (decision == 1) Limit();
  else if (decision == 2) Full();
  else startTask(CheckCountry());
}

Task myAddManager::ConnectionChek(int state) {
  logLine("ConnectionChek...");
  co_await WaitSeconds{2};
  WebResult probe = co_await WebRequest{engine().settings().get("probeUrl"), WebKind::Page};
  std::string code = "NetX |";
  if (probe.ok) {
    logLine("connection ok");
    event("ServerError:" + std::to_string(state));
    code = "NetOK |";
  }
  show(noNet, true);
  appendCode(code);
}

void myAddManager::RetryConnection() {
  show(noNet, false);
  startCheckLimited();
}

Task myAddManager::CheckCountry() {
  event("CheckCountry1:Start");
  WebResult response = co_await WebRequest{settingUrl(engine(), "locationA") + "/json.gp", WebKind::Text};
  if (!response.ok) {
    logLine("CheckCountry ERROR: " + response.error);
    event("CheckCountry1:Fail");
    appendCode("CC1X |");
    startTask(CheckCountry2());
    co_return;
  }
  if (contains(response.body, "country")) {
    // Another country is not confirmed by the IP path: the time zone has the last word.
    if (contains(response.body, "Iran")) {
      Full();
      event("CheckCountry1:Iran");
    } else {
      DecideByTimezone();
      event("CheckCountry1:NotIran");
    }
    co_return;
  }
  appendCode("CC1X2 |");
  event("CheckCountry1:Fail");
  startTask(CheckCountry2());
}

Task myAddManager::CheckCountry2() {
  event("CheckCountry2:Start");
  std::string address;
  // An answer that is empty or not an address counts as that service failing, so the check
  // always goes on to a decision.
  WebResult first = co_await WebRequest{settingUrl(engine(), "ipService1") + "/", WebKind::Text};
  if (first.ok && (address = ipAddressIn(first.body)).empty()) logLine("CheckCountry2: IP service 1 gave no address");
  if (address.empty()) {
    WebResult second = co_await WebRequest{settingUrl(engine(), "ipService2") + "/ip", WebKind::Text};
    if (second.ok && (address = ipAddressIn(second.body)).empty()) logLine("CheckCountry2: IP service 2 gave no address");
    if (address.empty()) {
      event("CheckCountry2:IpFail");
      DecideByTimezone();
    }
  }
  logLine("IP: " + address);
  if (address.empty()) co_return;
  WebResult response = co_await WebRequest{settingUrl(engine(), "locationB") + "/" + address + "/json/", WebKind::Text};
  if (!response.ok) {
    logLine("CheckCountry2 ERROR: " + response.error);
    event("CheckCountry2:Fail");
    DecideByTimezone();
    co_return;
  }
  if (contains(response.body, "country")) {
    if (contains(response.body, "Iran")) {
      Full();
      event("CheckCountry2:Iran");
    } else {
      DecideByTimezone();
      event("CheckCountry2:NotIran");
    }
    co_return;
  }
  event("CheckCountry2:Fail");
  appendCode("CC2X2 |");
  DecideByTimezone();
}

void myAddManager::DecideByTimezone() {
  const std::string zone = engine().device().timezoneDisplayName();
  if (contains(zone, "Tehran") || contains(zone, "Iran") || contains(zone, "03:30")) {
    Full();
    event("Timezone:Iran");
  } else {
    Limit();
    event("Timezone:NotIran");
  }
}

void myAddManager::Full() {
  show(music, true);
  show(bee, true);
  show(block, false);
  isCheckingLimit = false;
  isLimited = false;
  if (auto* home = engine().find<homeManager>()) home->SetGoogleHome();
  startCheckInit();
}

// The limited decision. The blocker stays: it belongs to the home scene, which "homeL" replaces.
void myAddManager::Limit() {
  isCheckingLimit = false;
  isLimited = true;
  engine().loadScene("homeL");
}

}  // namespace bg
