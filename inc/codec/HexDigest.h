#pragma once

#include <cstddef>
#include <string>

// Two upper-case hexadecimal digits per byte ("%02X"), no separators: the text form of
// every digest of the library.
std::string UpperHex(const void* bytes, std::size_t count);
