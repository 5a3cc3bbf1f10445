#pragma once

#include <cstdint>
#include <string>

// The texts of the download window's progress panel.

// A byte count in the largest unit it exceeds ("GB" above 1 GiB, "MB" above 1 MiB, else
// "KB"; there is no byte unit): the value in that unit and the unit.
struct ByteSize {
  double value;
  const wchar_t* unit;
};
ByteSize FormatByteSize(double bytes);

// "%.2f%s/s" of bytes over ms (0 ms: 0).
std::wstring SpeedText(std::uint64_t bytes, std::uint64_t ms);
// "%.2f%s/%.2f%s" of position and size.
std::wstring ProgressText(std::uint64_t position, std::uint64_t size);
// The bar's value: position * 100 / size, modulo 101, at least 3 (size 0: 3).
int ProgressPercent(std::uint64_t position, std::uint64_t size);
