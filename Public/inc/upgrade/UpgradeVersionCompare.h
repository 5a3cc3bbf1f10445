#pragma once

#include <string>

// Compares two dotted version texts component by component as numbers ("1.10" is greater
// than "1.9"); a missing component counts as 0 ("1.0" equals "1"), and a component counts
// by its leading digits (none: 0). Negative, 0 or positive as a is below, equal to or
// above b.
int CompareVersions(const std::wstring& a, const std::wstring& b);
