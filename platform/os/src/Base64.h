#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat::detail {

// Standard alphabet with '=' padding, no line breaks.
std::string EncodeBase64(std::string_view bytes);
// nullopt unless the text is strict Base64: a multiple of four characters of the alphabet,
// padding only at the end.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace plat::detail
