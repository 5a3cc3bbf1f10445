#pragma once

#include <string>

// Hexadecimal digits and byte texts.

// 0..9 for the digits, 10..15 for a..f and A..F, -1 for anything else.
int HexCharValue(char c);
bool IsHexDigitChar(char c);
// '0'..'9', then upper-case 'A'..'F'; only the low four bits of value are used.
char HexDigitChar(int value);

// Two lower-case digits per byte.
std::string BytesToHex(const std::string& bytes);
// (length + 1) / 2 bytes; character i fills the high half of byte i / 2 when i is even and
// the low half when it is odd. A character that is not a digit leaves its half zero but
// still takes its place, so "4" gives 0x40 and "414" gives 0x41 0x40.
std::string HexToBytes(const std::string& hex);
