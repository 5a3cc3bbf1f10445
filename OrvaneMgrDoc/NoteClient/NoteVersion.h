#pragma once

#include <string>
#include <vector>

// The parts of a version text split at separator, each read as a decimal number (a part
// that is no number counts as 0).
std::vector<int> SplitVersion(const std::string& text, char separator);
// Compares three-part versions as numbers: 1 when a is newer, -1 when b is, 0 when equal
// in their first three parts (a fourth part is ignored), -2 when either has fewer than
// three parts.
int CompareVersion(const std::string& a, const std::string& b);
