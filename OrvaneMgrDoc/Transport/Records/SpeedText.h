#pragma once

#include <string>

// Bytes per second as the transfer lists show it: two decimals and a unit, "512.00B/S",
// "1.50KB/S", "5.00MB/S", "1.00GB/S"; "0B/S" below one byte per second. The unit is chosen
// before rounding, so 1023.996 gives "1024.00B/S".
std::wstring FormatSpeedText(double bytesPerSecond);
