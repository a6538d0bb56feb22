/*
 * Splits a text record into fields, reads single fields as text or numbers, and checks a whole
 * record for a report. RecordReader's readers test the index, convert the field and, on failure,
 * return nothing and leave the reason in error_, which the next failure replaces. checkRecordText
 * walks the fields through such a reader and stops at the first complaint, returning 2, or 0 when
 * it gets to the end; checkRecordFile runs the same check on a file's contents.
 */
#include "configRecord.hpp"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/random.hpp"

namespace bg {

namespace {

const std::string kSeparator = "&&&";

// The result is a view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A leading '+' is a sign like '-', which from_chars does not take.
std::string_view withoutPlus(std::string_view s) {
  // The second character is looked at so that "+-5" keeps its plus and is refused later; stripped,
  // it would read as -5.
  if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}

// Long texts (a web page where a number was expected) are cut in log lines.
std::string quoted(const std::string& s) {
  constexpr size_t kShown = 40;
  return "\"" + (s.size() > kShown ? s.substr(0, kShown) + "..." : s) + "\"";
}

bool isWebLink(const std::string& s) { return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0; }

}  // namespace

std::vector<std::string> splitRecord(const std::string& text) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (size_t at; (at = text.find(kSeparator, from)) != std::string::npos; from = at + kSeparator.size())
    fields.push_back(text.substr(from, at - from));
  // What follows the last separator is added even when empty, so there is one field more than
  // separators: "a&&&b" gives two, an empty text gives one empty field.
  fields.push_back(text.substr(from));
  return fields;
}

std::optional<int> readWholeNumber(const std::string& text) {
  std::string_view s = withoutPlus(trimmed(text));
  if (s.empty()) return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  // The number has to use up the whole text: "12px" stops at the p and is refused. A value too
  // large for int sets ec and is refused as well.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<float> readDecimal(const std::string& text) {
  std::string_view s = withoutPlus(trimmed(text));
  // The minus is left out only for the look at the first characters; the conversion below reads s
  // with its sign.
  std::string_view digits = s.starts_with('-') ? s.substr(1) : s;
  // from_chars also reads "inf", "nan" and "-.": a version is digits, with or without a point.
  if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.')) return std::nullopt;
  if (digits.front() == '.' && (digits.size() < 2 || !std::isdigit(static_cast<unsigned char>(digits[1])))) return std::nullopt;
  float value = 0;
  // The general format takes exponents, so "1e2" is 100. The decimal sign is a point in every
  // locale: "1,5" stops at the comma and is refused.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Success leaves an older message in place, so error_ is meaningful only right after a reader has
// returned nothing.
bool RecordReader::has(size_t index) {
  if (index < fields_.size()) return true;
  error_ = "the record has no field " + std::to_string(index);
  return false;
}

std::optional<std::string> RecordReader::text(size_t index) {
  if (!has(index)) return std::nullopt;
  return fields_[index];
}

std::optional<int> RecordReader::whole(size_t index) {
  if (!has(index)) return std::nullopt;
  auto v = readWholeNumber(fields_[index]);
  if (!v) error_ = "field " + std::to_string(index) + " " + quoted(fields_[index]) + " is not a whole number";
  return v;
}

std::optional<float> RecordReader::decimal(size_t index) {
  if (!has(index)) return std::nullopt;
  auto v = readDecimal(fields_[index]);
  if (!v) error_ = "field " + std::to_string(index) + " " + quoted(fields_[index]) + " is not a number";
  return v;
}

std::string decimalText(float value) {
  char buffer[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same float, so
  // 1.5 gives "1.5". It adds no closing zero, hence the string built up to end.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : "0";
}

std::string requestToken(Random& random) { return decimalText(random.rangef(0, 1)); }

int checkRecordText(const std::string& text, std::string& report) {
  RecordReader r(splitRecord(text));
  std::ostringstream out;
  // Lines already written stay in the report ahead of the complaint. The status is returned so
  // that a failing step can end the check in one statement.
  auto bad = [&](const std::string& why) {
    out << "bad record: " << why << "\n";
    report = out.str();
    return 2;
  };
  // Fields in the order the start-up reads them, so the first complaint is the step that stops.
  auto id = r.text(7);
  // Field 1 is read only if field 7 was there; otherwise a second failure could replace the first
  // complaint.
  auto mode = id ? r.whole(1) : std::nullopt;
  if (!mode) return bad(r.error());
  out << r.size() << " fields, message id " << quoted(*id) << "\n";
  auto buttons = [&]() -> bool {
    std::optional<std::string> title, desc, link;
    std::optional<int> close, action;
    // The chain stops at the first field that fails, which leaves the reason for that one in r for
    // the caller to report.
    if (!(title = r.text(2)) || !(desc = r.text(3)) || !(close = r.whole(4)) || !(action = r.whole(5)) || !(link = r.text(6))) return false;
    out << "  title " << quoted(*title) << ", close button " << (*close == 1 ? "shown" : "hidden") << ", action button "
        << (*action == 1 ? "shown, opens " + *link : std::string("hidden")) << "\n";
    return true;
  };
  if (*mode == 1) {
    auto hasPicture = r.whole(8);
    if (!hasPicture) return bad(r.error());
    std::optional<int> delay;
    // Without a picture the delay is read before the buttons, with one only after the link. Of two
    // mistakes in a record, the one met first in this order is reported.
    if (*hasPicture != 1 && !(delay = r.whole(11))) return bad(r.error());
    if (!buttons()) return bad(r.error());
    auto caption = r.text(10);
    if (!caption) return bad(r.error());
    if (*hasPicture == 1) {
      auto picture = r.text(9);
      if (!picture) return bad(r.error());
      if (!isWebLink(*picture)) return bad("field 9 " + quoted(*picture) + " is not an http or https link to a picture");
      // On the picture path a bad delay only keeps the popup closed, but it is still a mistake.
      if (!(delay = r.whole(11))) return bad(r.error());
      out << "promotion popup with the picture " << *picture;
    } else {
      out << "promotion popup without a picture";
    }
    // Both ways here have filled delay or returned, so it holds a value.
    out << ", opens after " << *delay << " s, button caption " << quoted(*caption) << "\n";
  } else if (*mode == 2) {
    if (!buttons()) return bad(r.error());
    out << "update popup for versions below field 0\n";
  } else {
    out << "no popup (mode " << *mode << ")\n";
  }
  // The version and the network are needed in every mode, so a record that shows no popup still
  // fails on a bad one.
  auto version = r.decimal(0);
  if (!version) return bad(r.error());
  auto network = r.whole(12);
  if (!network) return bad(r.error());
  out << "published version " << decimalText(*version) << ", video-ad network " << *network
      << (*network == 1 ? " (Adivery)" : *network == 2 ? " (Tapsell)" : " (none)") << "\n";
  report = out.str();
  return 0;
}

int checkRecordFile(const std::string& path, std::string& report) {
  // Binary mode hands over the bytes unchanged; a line end after the last number is trimmed when
  // that field is read.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    report = path + ": cannot be read\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  int status = checkRecordText(text.str(), report);
  // The check replaces the report as a whole, so the path can only be put in front afterwards.
  report = path + ": " + report;
  return status;
}

}  // namespace bg
