/*
 * Joins the tails of two clock readings, taken 10 ms apart, into one short text.
 */
#include "toolsHelp/OnceValue.h"

#include <cstdint>

namespace {

std::wstring LastCharacters(const std::wstring& text, std::size_t count) {
  return text.size() > count ? text.substr(text.size() - count) : text;
}

}  // namespace

std::wstring MakeOnceValue(plat::Clock& clock) {
  const std::int64_t sum = clock.UnixTime() + static_cast<std::int64_t>(clock.TickCount());
  const std::wstring first = LastCharacters(std::to_wstring(sum), 6);
  clock.Sleep(10);
  // The cast makes large ticks negative: 4294967295 becomes -1, and the part after the point is
  // then just those two characters.
  const auto tick = static_cast<std::int32_t>(clock.TickCount());
  return first + L"." + LastCharacters(std::to_wstring(tick), 5);
}
