/*
 * Copies the link parts out of the settings and assembles store and social addresses from them as
 * plain text. The builders pass each id through queryEscape, and the store ones then attach the
 * result to their base with joinLink. Opening the links is left to the caller.
 */
#include "storeLinks.hpp"

#include <cstdio>

#include "platform/settings.hpp"

namespace bg {

StoreLinks StoreLinks::fromSettings(const Settings& s) {
  StoreLinks l;
  l.packageId = s.get("packageId");
  l.googlePlayAppUrl = s.get("googlePlayAppUrl");
  l.googlePlayDeveloperUrl = s.get("googlePlayDeveloperUrl");
  // This base and Bazaar's have a fallback scheme, so their links still form when the setting is
  // absent.
  l.myketUrl = s.get("myketUrl", "myket://");
  l.myketDeveloperPackage = s.get("myketDeveloperPackage");
  l.bazaarUrl = s.get("bazaarUrl", "bazaar://");
  l.bazaarAuthorId = s.get("bazaarAuthorId");
  l.pelnorPackage = s.get("pelnorPackage");
  l.tobiskPackage = s.get("tobiskPackage");
  l.instagramUser = s.get("instagramUser");
  return l;
}

std::string queryEscape(const std::string& value) {
  std::string out;
  // Unsigned matters: a negative char would widen to a negative int and print as FFFFFF.. instead
  // of two digits. Multi-byte text is escaped byte by byte.
  for (unsigned char c : value) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // Room for '%', two hex digits and the terminator; '&' becomes %26.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string joinLink(const std::string& base, const std::string& path) {
  if (base.empty() || base.back() == '/') return base + path;
  return base + "/" + path;
}

// Path segments are package ids; escaping keeps a stray '/' or '?' in a setting inside the segment.
std::string StoreLinks::myketComment() const { return joinLink(myketUrl, "comment?id=" + queryEscape(packageId)); }
std::string StoreLinks::myketDeveloper() const { return joinLink(myketUrl, "developer/" + queryEscape(myketDeveloperPackage)); }
std::string StoreLinks::myketDownload(const std::string& pkg) const { return joinLink(myketUrl, "download/" + queryEscape(pkg)); }
std::string StoreLinks::bazaarDetails(const std::string& pkg) const { return joinLink(bazaarUrl, "details?id=" + queryEscape(pkg)); }
std::string StoreLinks::bazaarCollection() const {
  // Only the id is escaped, because the '&' before aid must remain a separator.
  return joinLink(bazaarUrl, "collection?slug=by_author&aid=" + queryEscape(bazaarAuthorId));
}
std::string StoreLinks::instagram() const { return "instagram://user?username=" + queryEscape(instagramUser); }

}  // namespace bg
