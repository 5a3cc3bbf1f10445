#pragma once

#include <cstdint>

namespace deltasum {

// The version-1 delta with checked arguments: 1 written, 0 no block matched (no file
// made), -1 on failure. Throws std::bad_alloc.
int WriteVersionOneDelta(int layout, const char* summaryPath, std::uint32_t baseSize, const char* newPath,
                         const char* outPath);

}  // namespace deltasum
