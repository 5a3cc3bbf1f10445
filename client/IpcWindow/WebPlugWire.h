#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The byte forms of the second start's commands and of the web hand-over's requests
// (docs/web-handover.md). Integers are 32-bit little-endian; texts are UTF-16LE without
// terminator.
namespace webwire {

// The longest request text the client takes from a page.
inline constexpr std::size_t kMaxRequestBytes = 65536;

std::string IntBytes(int value);
// 0 when bytes is shorter than 4.
int ReadInt(std::string_view bytes);
std::string TextBytes(std::wstring_view text);
std::wstring ReadText(std::string_view bytes);

}  // namespace webwire
