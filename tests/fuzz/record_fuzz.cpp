// Configuration records: any bytes give a verdict, never a crash, and every number the reader
// accepts reads back the same from the text the game would write for it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/configRecord.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string report;
  const int verdict = bg::checkRecordText(text, report);
  if (verdict != 0 && verdict != 2) std::abort();

  for (const std::string& field : bg::splitRecord(text)) {
    (void)bg::readWholeNumber(field);
    if (auto value = bg::readDecimal(field)) {
      if (!std::isfinite(*value)) std::abort();
      auto again = bg::readDecimal(bg::decimalText(*value));
      if (!again || *again != *value) std::abort();
    }
  }
  return 0;
}
