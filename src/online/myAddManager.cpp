#include "myAddManager.hpp"

#include <algorithm>

#include "configRecord.hpp"
#include "onlineUi.hpp"

namespace bg {

BG_REGISTER(myAddManager)

markets marketFromSetting(const std::string& value) {
  if (value == "myket") return markets::myket;
  if (value == "google") return markets::google;
  return markets::baazar;
}

void myAddManager::reflect(Reflect<myAddManager>& r) {
  r.field("market", &myAddManager::market)
      .field("messagePopup", &myAddManager::messagePopup)
      .field("closeButton", &myAddManager::closeButton)
      .field("button", &myAddManager::button)
      .field("tapsell", &myAddManager::tapsell)
      .field("adivery", &myAddManager::adivery)
      .field("title", &myAddManager::title)
      .field("desc", &myAddManager::desc)
      .field("buttonText", &myAddManager::buttonText)
      .field("img", &myAddManager::img)
      .field("buttonUrl", &myAddManager::buttonUrl)
      .field("id", &myAddManager::id)
      .field("isCheckingLimit", &myAddManager::isCheckingLimit)
      .field("isLimited", &myAddManager::isLimited)
      .field("limitedFilename", &myAddManager::limitedFilename)
      .field("block", &myAddManager::block)
      .field("music", &myAddManager::music)
      .field("bee", &myAddManager::bee)
      .field("loading", &myAddManager::loading)
      .field("privacy", &myAddManager::privacy)
      .field("noNet", &myAddManager::noNet)
      .field("log", &myAddManager::log)
      .op("OpenPopup", &myAddManager::OpenPopup)
      .op("OpenUpdateUrl", &myAddManager::OpenUpdateUrl)
      .op("RetryConnection", &myAddManager::RetryConnection)
      .op("DecideByTimezone", &myAddManager::DecideByTimezone)
      .op("Full", &myAddManager::Full)
      .op("Limit", &myAddManager::Limit);
}

// Runs when the home scene is loaded, before any component of the scene starts, so the menu
// already sees `isCheckingLimit` when it first takes a tap.
void myAddManager::awake() {
  if (instance) {
    engine().destroy(&gameObject());
    return;
  }
  Settings& settings = engine().settings();
  // The build's store and the decision file name are settings; the scene's values are defaults.
  if (const std::string name = settings.get("market"); !name.empty()) {
    if (name != "bazaar" && name != "baazar" && name != "myket" && name != "google")
      logError("market \"" + name + "\" is not bazaar, myket or google; the Bazaar build runs");
    market = marketFromSetting(name);
  }
  if (std::string file = settings.get("limitedFilename"); !file.empty()) limitedFilename = file;
  instance = this;
  leaveScreenInScene();
  engine().keepAcrossLoads(&gameObject());
  if (inited) return;
  if (market == markets::google) startCheckLimited();
  else startCheckInit();
  inited = true;
}

// The region check's screen (blocker, no-connection panel, code line) belongs to the home scene:
// a load of "homeL" must take the blocker with it, while this object lives on.
void myAddManager::leaveScreenInScene() {
  std::vector<GameObject*> screens;
  for (GameObject* part : {block.get(), noNet.get(), log ? &log->gameObject() : nullptr}) {
    while (part && part->parent() && part->parent() != &gameObject()) part = part->parent();
    if (part && part->parent() == &gameObject() && std::find(screens.begin(), screens.end(), part) == screens.end())
      screens.push_back(part);
  }
  for (GameObject* screen : screens) {
    screen->setParent(nullptr);
    fitAsRootCanvas(engine(), *screen);
    // It left this object before the load's activation reached it: wake it as part of the scene.
    if (screen->activeSelf()) {
      screen->setActive(false);
      screen->setActive(true);
    }
  }
}

std::string myAddManager::configUrl() {
  const char* path = market == markets::google ? "/add/abecorgoogle9.php?token="
                     : market == markets::myket ? "/add/abecormyket.php?token="
                                                : "/add/abecor.php?token=";
  return settingUrl(engine(), "configHost") + path + requestToken(engine().random());
}

std::string myAddManager::limitUrl() {
  return settingUrl(engine(), "configHost") + "/add/" + limitedFilename + ".php?token=" + requestToken(engine().random());
}

void myAddManager::show(const Ref<GameObject>& o, bool on) {
  if (o) o->setActive(on);
}

void myAddManager::applyAdNetwork(int provider) {
  if (provider == 2) show(tapsell, true);
  else if (provider == 1) show(adivery, true);
}

Task myAddManager::CheckInit() {
  logLine("CheckInit...");
  show(music, true);
  show(bee, true);
  WebResult response = co_await WebRequest{configUrl(), WebKind::Text};
  PrefStore& prefs = engine().prefs();
  if (!response.ok) {
    logLine(response.error);
    if (!prefs.hasKey("vidoeAddProvider")) prefs.setInt("vidoeAddProvider", 1);
    applyAdNetwork(prefs.getInt("vidoeAddProvider"));
    co_return;
  }
  logLine(response.body);
  RecordReader record(splitRecord(response.body));
  // A missing field or a word where a number belongs stops the start-up at that step; what the
  // earlier steps did stays.
  auto stop = [&] { logLine("CheckInit stopped: " + record.error()); };

  auto messageId = record.text(7);
  if (!messageId) co_return stop();
  id = *messageId;
  auto mode = record.whole(1);
  if (!mode) co_return stop();
  auto clicked = [&] { return prefs.getInt("clicked" + id) == 1; };

  // Promotion.
  if (*mode == 1 && !clicked()) {
    auto hasPicture = record.whole(8);
    if (!hasPicture) co_return stop();
    if (*hasPicture != 1) {
      auto delay = record.whole(11);
      if (!delay) co_return stop();
      invoke("OpenPopup", static_cast<float>(*delay));
    }
    auto titleText = record.text(2), descText = record.text(3);
    if (!titleText || !descText) co_return stop();
    if (title) title->text = *titleText;
    if (desc) desc->text = *descText;
    auto showClose = record.whole(4);
    if (!showClose) co_return stop();
    if (*showClose == 1) show(closeButton, true);
    auto showButton = record.whole(5);
    if (!showButton) co_return stop();
    if (*showButton == 1) show(button, true);
    auto link = record.text(6), caption = record.text(10);
    if (!link || !caption) co_return stop();
    buttonUrl = *link;
    if (buttonText) buttonText->text = *caption;
    if (*hasPicture == 1) {
      auto address = record.text(9);
      if (!address) co_return stop();
      WebResult picture = co_await WebRequest{*address, WebKind::Texture};
      if (!picture.ok) {
        logLine(picture.error);
      } else {
        // From here a failure only keeps the popup closed; the update and ad steps still run.
        std::string error;
        auto sprite = spriteFromPicture(picture.body, "online_promo_" + id, error);
        auto delay = sprite ? record.whole(11) : std::nullopt;
        if (!sprite) {
          logLine(error);
        } else if (!delay) {
          logLine(record.error());
        } else {
          if (img) {
            img->sprite = sprite;
            img->color.a = 1;
          }
          invoke("OpenPopup", static_cast<float>(*delay));
        }
      }
    }
  }

  // Update request: versions compare as decimal fractions, read by the record's own rules.
  const std::string ownVersion = engine().settings().get("appVersion");
  auto installed = readDecimal(ownVersion);
  if (!installed) co_return logLine("CheckInit stopped: appVersion \"" + ownVersion + "\" is not a number");
  auto published = record.decimal(0);
  if (!published) co_return stop();
  if (*installed < *published && *mode == 2 && !clicked()) {
    logLine("UPDATE");
    show(messagePopup, true);
    auto titleText = record.text(2), descText = record.text(3);
    if (!titleText || !descText) co_return stop();
    if (title) title->text = *titleText;
    if (desc) {
      desc->text = *descText;
      if (auto* rt = desc->gameObject().getComponent<RectTransform>()) rt->setAnchoredPos({0, 0});
    }
    auto showClose = record.whole(4);
    if (!showClose) co_return stop();
    if (*showClose == 1) show(closeButton, true);
    auto showButton = record.whole(5);
    if (!showButton) co_return stop();
    if (*showButton == 1) show(button, true);
    auto link = record.text(6);
    if (!link) co_return stop();
    buttonUrl = *link;
  }

  // Video-ad network for the rest of the run.
  auto provider = record.whole(12);
  if (!provider) co_return stop();
  applyAdNetwork(*provider);
  prefs.setInt("vidoeAddProvider", *provider);
}

void myAddManager::OpenPopup() { show(messagePopup, true); }

void myAddManager::OpenUpdateUrl() {
  // Stored first: the message must never come back, even if the link cannot open.
  engine().prefs().setInt("clicked" + id, 1);
  engine().device().openLink(buttonUrl);
}

}  // namespace bg
