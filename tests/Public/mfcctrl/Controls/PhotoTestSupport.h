#pragma once

#include <string>

#include "plat/ui/Color.h"

namespace phototest {

// Writes a PNG of width x height, its left half in one colour and its right half in the
// other (UTF-8 path).
void WriteHalves(const std::string& path, int width, int height, plat::ui::COLORREF left, plat::ui::COLORREF right);
// Writes bytes that are no picture.
void WriteGarbage(const std::string& path);

}  // namespace phototest
