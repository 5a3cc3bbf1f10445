#pragma once

#include <cstddef>
#include <string>

#include "plat/WinTypes.h"

// Hexadecimal text of bytes, upper case, high nibble first.

// Reads up to two characters of pair into *out, which starts at 0: each of '0'-'9' and
// 'A'-'F' shifts the value one digit on; any other character (lower case and the end of
// the text included) stops with the value reached.
void HexPairToByte(plat::BYTE* out, const char* pair);

// Two digits and a terminating zero into out.
void ByteToHexPair(plat::BYTE value, char out[3]);

// *out becomes the 2 x count digits of the bytes.
void BytesToHexString(const plat::BYTE* bytes, std::string* out, std::size_t count);
