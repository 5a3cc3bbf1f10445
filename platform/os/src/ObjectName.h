#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat::detail {

// Longest encoded name accepted; leaves room for suffixes within a file name and a socket path.
inline constexpr std::size_t kMaxEncodedName = 200;

// A named object's name as a file-name part: bytes of [A-Za-z0-9._-] stay, every other byte
// becomes %XX (upper-case hex), so no name can hold a '/' or climb out of its folder.
// Empty when the name is empty or the encoded form is longer than kMaxEncodedName.
std::string EncodeObjectName(std::string_view name);

}  // namespace plat::detail
