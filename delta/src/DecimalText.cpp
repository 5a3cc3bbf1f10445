#include "DecimalText.h"

namespace deltasum {

// Written out rather than through the standard formatters, whose digit tables would
// become visible symbols of the library.
void AppendDecimal(std::string& text, std::int64_t value) {
  char digits[20];
  int count = 0;
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) text += '-';
  while (count > 0) text += digits[--count];
}

}  // namespace deltasum
