#pragma once

#include <cstdint>
#include <string>

namespace servicetest {

// OpenSSL's MD5 started from the RFC 1321 words plus 11, 71, 37 and 97 times seed, as
// upper-case hex. Kept in its own file: OpenSSL names its context MD5_CTX too.
std::string SeededMd5Oracle(std::uint32_t seed, const std::string& bytes);

}  // namespace servicetest
