#pragma once
// The configuration record and the numbers the start-up reads from the web.
//
// A record is plain text cut at every "&&&"; empty pieces keep their place so indexes never
// shift. Whole numbers and decimal numbers are read with one set of rules everywhere: the
// record's fields, the app's own version text and the region decision, so "1.10" and the
// published "1.9" compare as the fractions 1.1 and 1.9.
#include <optional>
#include <string>
#include <vector>

namespace bg {

class Random;

std::vector<std::string> splitRecord(const std::string& text);

// Blanks around the number are allowed, a sign is allowed, nothing else: "12", " -3\n".
std::optional<int> readWholeNumber(const std::string& text);
// Digits with at most one point and an optional exponent: "1.9", ".5", "2", "1e1". No "inf"/"nan".
std::optional<float> readDecimal(const std::string& text);

// Field access that remembers why the last bad read failed, so a step can stop with a clear
// log line ("the record has no field 12", "field 11 \"soon\" is not a whole number").
class RecordReader {
 public:
  explicit RecordReader(std::vector<std::string> fields) : fields_(std::move(fields)) {}
  size_t size() const { return fields_.size(); }
  std::optional<std::string> text(size_t index);
  std::optional<int> whole(size_t index);
  std::optional<float> decimal(size_t index);
  const std::string& error() const { return error_; }

 private:
  bool has(size_t index);
  std::vector<std::string> fields_;
  std::string error_;
};

// The query token of the configuration and region-decision requests: a fresh uniform number
// from 0 to 1 inclusive, in the shortest decimal text that reads back as the same float.
std::string requestToken(Random& random);
std::string decimalText(float value);

// Reads a record the way the start-up does and describes what it would do. The report names
// the first field that would stop the start-up. 0: a record the game takes whole; 2: a bad
// record or an unreadable file.
int checkRecordText(const std::string& text, std::string& report);
int checkRecordFile(const std::string& path, std::string& report);

}  // namespace bg
