/*
 * Measures path depth by counting separators between the first and last characters.
 */
#include "Cache/Getters/PathDepth.h"

int PathDepth(std::wstring_view text) {
  if (text.empty()) return 0;
  int depth = 1;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == L'/' || text[i] == L'\\') ++depth;
  }
  return depth;
}
