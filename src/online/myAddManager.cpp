#include "myAddManager.hpp"

namespace bg {

BG_REGISTER(myAddManager)

markets marketFromSetting(const std::string& value) {
  if (value == "myket") return markets::myket;
  if (value == "google") return markets::google;
  return markets::baazar;
}

}  // namespace bg
