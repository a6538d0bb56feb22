#pragma once
// The store and social links of the home screen, built from the settings: this app's store
// pages, the maker's catalogue pages, the promoted apps' pages and the Instagram account.
#include <string>

namespace bg {

class Settings;

// Bazaar's own app takes the intents; it must be installed for anything to open.
inline constexpr const char* kBazaarPackage = "com.farsitel.bazaar";

struct StoreLinks {
  std::string packageId, googlePlayAppUrl, googlePlayDeveloperUrl;
  std::string myketUrl, myketDeveloperPackage, bazaarUrl, bazaarAuthorId;
  std::string pelnorPackage, tobiskPackage, instagramUser;

  static StoreLinks fromSettings(const Settings& settings);

  std::string myketComment() const;                       // myket://comment?id=<this app>
  std::string myketDeveloper() const;                     // myket://developer/<one of the maker's apps>
  std::string myketDownload(const std::string& pkg) const;  // myket://download/<pkg>
  std::string bazaarDetails(const std::string& pkg) const;  // bazaar://details?id=<pkg>
  std::string bazaarCollection() const;                   // bazaar://collection?slug=by_author&aid=<maker>
  std::string instagram() const;                          // instagram://user?username=<account>
};

// A query value with everything but the unreserved characters percent-encoded, so a setting
// with '&' or '#' in it cannot change the meaning of the link.
std::string queryEscape(const std::string& value);
// `base` followed by `path`, with exactly the separator the base still needs ("myket://" + "comment").
std::string joinLink(const std::string& base, const std::string& path);

}  // namespace bg
