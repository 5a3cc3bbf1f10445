/*
 * Compares dotted versions part by part as integers, so 1.10.0 is newer than 1.9.0, which a plain
 * text comparison would reverse.
 */
#include "NoteClient/NoteVersion.h"

#include <cstdlib>
#include <sstream>

std::vector<int> SplitVersion(const std::string& text, char separator) {
  std::vector<int> parts;
  std::stringstream stream(text);
  // An empty part between separators counts as 0, but a trailing separator adds none: "1.2." has
  // two parts.
  for (std::string part; std::getline(stream, part, separator);) parts.push_back(std::atoi(part.c_str()));
  return parts;
}

int CompareVersion(const std::string& a, const std::string& b) {
  const std::vector<int> left = SplitVersion(a, '.');
  const std::vector<int> right = SplitVersion(b, '.');
  if (left.size() < 3 || right.size() < 3) return -2;
  for (std::size_t i = 0; i < 3; ++i) {
    if (right[i] < left[i]) return 1;
    if (left[i] < right[i]) return -1;
  }
  return 0;
}
