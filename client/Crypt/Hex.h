#pragma once

#include <cstddef>
#include <string>

// Two hexadecimal characters per byte, high nibble first.
std::string ToHex(const unsigned char* bytes, std::size_t size, bool upper);

// MD5 of data as hexadecimal in the case asked for.
std::string Md5HexCase(const std::string& data, bool upper);
