#pragma once

#include <string>

// Three texts carried by a window message: the sender allocates the record on the heap and
// the receiver frees it. What each text means is the message's.
struct StringTriple {
  std::wstring first;
  std::wstring second;
  std::wstring third;
};
