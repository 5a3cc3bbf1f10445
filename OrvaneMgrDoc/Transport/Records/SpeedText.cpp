/*
 * Picks the largest binary unit the speed reaches, divides by it and prints the quotient: 2621440
 * reaches kMega and gives "2.50MB/S".
 */
#include "Transport/Records/SpeedText.h"

#include <cstdio>

std::wstring FormatSpeedText(double bytesPerSecond) {
  // Written as a negation so that NaN, for which every ordered comparison is false, also ends
  // here.
  if (!(bytesPerSecond >= 1)) return L"0B/S";
  constexpr double kKilo = 1024.0;
  constexpr double kMega = kKilo * 1024.0;
  constexpr double kGiga = kMega * 1024.0;
  const wchar_t* unit = L"B/S";
  double value = bytesPerSecond;
  if (bytesPerSecond >= kGiga) {
    unit = L"GB/S";
    value = bytesPerSecond / kGiga;
  } else if (bytesPerSecond >= kMega) {
    unit = L"MB/S";
    value = bytesPerSecond / kMega;
  } else if (bytesPerSecond >= kKilo) {
    unit = L"KB/S";
    value = bytesPerSecond / kKilo;
  }
  wchar_t text[128];
  std::swprintf(text, 128, L"%.2f%ls", value, unit);
  return text;
}
