#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace emu {

// RFC 4648 alphabet with '=' padding.
std::string Base64Encode(std::string_view bytes);
// Strict: the length must be a multiple of four and padding only at the end; nullopt else.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace emu
