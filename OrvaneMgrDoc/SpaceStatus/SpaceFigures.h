#pragma once

#include <cstdint>
#include <string>

// The arithmetic of the space figures, in megabytes. No figure wraps: sums saturate, the
// free space never exceeds the total and the used space is what the total leaves.
namespace spacefigures {

struct Figures {
  std::uint64_t total = 0;
  std::uint64_t free = 0;
  std::uint64_t used = 0;
};

// The figures for a total and a free space, the free space kept within the total.
Figures FromTotalAndFree(std::uint64_t total, std::uint64_t free);
// The figures after the free space grew (increase) or shrank by bytes, whole megabytes only.
Figures Adjusted(const Figures& figures, std::uint64_t bytes, bool increase);
// used × 100 ÷ total, rounded down; 0 for a total of 0, at most 100.
int PercentUsed(std::uint64_t used, std::uint64_t total);
// The leading decimal digits of text (saturating); 0 when it does not begin with one.
std::uint64_t ReadMegabytes(const std::wstring& text);
// The display text: "M" below 1,000 MB, "G" below 1,000,000 MB, else "T"; see the .cpp.
std::wstring FormatSize(std::uint64_t megabytes);

}  // namespace spacefigures
