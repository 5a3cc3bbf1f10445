#pragma once

#include <cstdint>
#include <span>

// The standard's constant tables for QR Code model 2 at error-correction level L.
namespace qr {

inline constexpr int kMaxVersion = 40;
inline constexpr int kMaxSize = 4 * kMaxVersion + 17;
inline constexpr int kMaxDataCodewords = 2956;   // version 40, level L
inline constexpr int kMaxTotalCodewords = 3706;  // version 40
inline constexpr int kMaxBlockLength = 153;      // data plus error correction, any version

// For versions 1 to 40.
int TotalCodewords(int version);
int DataCodewords(int version);  // level L
int EcCodewordsPerBlock(int version);
int BlockCount(int version);
// Alignment-pattern centre coordinates, 6 included; empty for version 1.
std::span<const int> AlignmentCentres(int version);

// GF(256) over x^8 + x^4 + x^3 + x^2 + 1.
std::uint8_t GfExp(int exponent);  // exponent taken modulo 255
int GfLog(std::uint8_t value);     // value non-zero
// The generator polynomial of degree n (7 to 68) as the exponents of its n + 1 coefficients,
// the leading one first.
std::span<const std::uint8_t> Generator(int degree);

}  // namespace qr
