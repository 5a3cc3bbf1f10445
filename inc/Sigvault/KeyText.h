#pragma once

#include <string>

namespace sigvault {

// bits / 8 characters drawn uniformly from the 94 printable ASCII characters '!' to '~'
// with the system's random generator. False for bits other than 128, 192 and 256, or when
// the generator fails.
bool MakeKeyText(int bits, std::string* key);

}  // namespace sigvault
