#pragma once

#include <cstdint>

// Writes the SHA-256 (FIPS 180-4) digest of length bytes to digest. A null pointer or a
// negative length leaves digest untouched; length 0 is the empty message. Any thread.
void SHA256Digest(std::uint8_t digest[32], const void* bytes, int length);
