#pragma once

#include <cstdint>
#include <string>

// SHA-1 (FIPS 180-4) over a context record the caller keeps. Every function touches only
// the caller's context and buffers; any thread.
struct SHA1_CTX {
  std::uint32_t countLow;   // message bytes taken in, modulo 2^32
  std::uint32_t countHigh;  // incremented whenever countLow wraps
  std::uint32_t state[5];
  std::uint8_t buffer[64];  // the pending part of the current block
};

void SHA1Init(SHA1_CTX* context);
// A null input is taken as no bytes.
void SHA1Update(SHA1_CTX* context, const void* input, std::uint32_t length);
void SHA1Final(SHA1_CTX* context, std::uint8_t digest[20]);

// Assigns the 40 upper-case hex digits of the bytes' digest to out. When given, the
// finished context is copied to contextCopy and the first min(digestCopyLength, 20) digest
// bytes to digestCopy. False, with out and the copies untouched, for a null pointer or a
// length of 0 or below.
bool SHA1HexA(const void* bytes, int length, std::string& out, SHA1_CTX* contextCopy = nullptr,
              std::uint8_t* digestCopy = nullptr, int digestCopyLength = 0);
// SHA1HexA over text's ANSI code page (UTF-8) bytes. out is assigned in every case: the
// empty text gives false and an empty out.
bool SHA1HexW(std::wstring text, std::wstring& out, SHA1_CTX* contextCopy = nullptr,
              std::uint8_t* digestCopy = nullptr, int digestCopyLength = 0);
