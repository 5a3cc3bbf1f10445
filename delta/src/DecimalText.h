#pragma once

#include <cstdint>
#include <string>

namespace deltasum {

// Appends the decimal digits of `value`, with a minus sign when negative.
void AppendDecimal(std::string& text, std::int64_t value);

}  // namespace deltasum
