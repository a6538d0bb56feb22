/*
 * Holds settings as a flat map from key to text, so a TOML file and a "key=value" override end up
 * in the same form. Files are parsed and flattened first, then merged into the map; an override
 * writes to it directly, and whichever write comes last wins. Values get their type only when
 * read: the number, integer and boolean getters parse the text on each call and return the
 * caller's fallback when the key is absent or its text does not fit, without reporting an error.
 */
#include "settings.hpp"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace bg {
namespace fs = std::filesystem;

namespace {

std::string where(const fs::path& file, const toml::source_region& at) {
  return file.string() + ":" + std::to_string(at.begin.line) + ":" + std::to_string(at.begin.column);
}

std::string shortest(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}

// The text a scalar is kept as; nothing for dates, times and nested arrays, which no setting uses.
std::optional<std::string> scalarText(const toml::node& node) {
  if (const auto* s = node.as_string()) return s->get();
  if (const auto* i = node.as_integer()) return std::to_string(i->get());
  if (const auto* f = node.as_floating_point()) return shortest(f->get());
  if (const auto* b = node.as_boolean()) return b->get() ? "true" : "false";
  return std::nullopt;
}

// Nested tables become "table.key". Fills `error` and stops at the first value we cannot keep.
bool flatten(const toml::table& table, const std::string& prefix, const fs::path& file,
             std::map<std::string, std::string>& out, std::string& error) {
  // Each level adds its name and a dot to the prefix: `b = 1` under `[a]` is stored as "a.b" with
  // the text "1".
  for (const auto& [rawKey, node] : table) {
    const std::string key = prefix + std::string(rawKey.str());
    if (const auto* sub = node.as_table()) {
      if (!flatten(*sub, key + ".", file, out, error)) return false;
    } else if (const auto* array = node.as_array()) {
      std::string joined;
      // ["x", "y"] is kept as "x,y", the form getList splits again. An empty array still stores an
      // empty text, which replaces an earlier value.
      for (const auto& item : *array) {
        const auto* s = item.as_string();
        if (s == nullptr) {
          error = where(file, item.source()) + ": " + key + " may hold only strings";
          return false;
        }
        if (!joined.empty()) joined += ',';
        joined += s->get();
      }
      out[key] = joined;
    } else if (auto text = scalarText(node)) {
      out[key] = *text;
    } else {
      error = where(file, node.source()) + ": " + key + " is not a string, number or boolean";
      return false;
    }
  }
  return true;
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

// A missing file counts as success and leaves the settings as they were.
bool Settings::loadFile(const fs::path& file, std::string& error) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return true;
  if (!fs::is_regular_file(file, ec)) {
    error = file.string() + ": not a regular file";
    return false;
  }
  toml::table table;
  try {
    table = toml::parse_file(file.string());
  } catch (const toml::parse_error& e) {
    const auto& at = e.source();
    error = (at.begin.line != 0 ? where(file, at) : file.string()) + ": " + std::string(e.description());
    return false;
  }
  // A bad file changes nothing, so the layers below it stay whole.
  std::map<std::string, std::string> loaded;
  if (!flatten(table, "", file, loaded, error)) return false;
  // Merged key by key: keys this file does not name keep their earlier values.
  for (auto& [key, value] : loaded) values_[key] = std::move(value);
  return true;
}

// Splits at the first '=', so "a=b=c" sets "a" to "b=c". The key is trimmed but the value is kept
// as typed. "a=" stores an empty text, which get returns instead of its fallback.
bool Settings::applyOverride(const std::string& keyValue) {
  const auto eq = keyValue.find('=');
  if (eq == std::string::npos) return false;
  std::string key = trimmed(std::string_view(keyValue).substr(0, eq));
  if (key.empty()) return false;
  values_[key] = keyValue.substr(eq + 1);
  return true;
}

std::string Settings::get(const std::string& key, const std::string& fallback) const {
  const auto it = values_.find(key);
  return it != values_.end() ? it->second : fallback;
}

double Settings::getNumber(const std::string& key, double fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string text = trimmed(it->second);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "12px" yields the fallback, as do "inf" and "nan".
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return fallback;
  return value;
}

// A TOML 2.0 was stored as "2" and reads as 2, while "2.5" stops at the dot and yields the
// fallback, as does a number too large for long long.
long long Settings::getInt(const std::string& key, long long fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string text = trimmed(it->second);
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return fallback;
  return value;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  std::string text = trimmed(it->second);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return fallback;
}

std::vector<std::string> Settings::getList(const std::string& key) const {
  std::vector<std::string> out;
  const std::string text = get(key);
  std::size_t start = 0;
  // The last item ends at text.size(), which puts start one past it and ends the loop. "a, ,b"
  // gives "a" and "b"; a missing key gives an empty list.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string item = trimmed(std::string_view(text).substr(start, comma - start));
    if (!item.empty()) out.push_back(std::move(item));
    start = comma + 1;
  }
  return out;
}

}  // namespace bg
