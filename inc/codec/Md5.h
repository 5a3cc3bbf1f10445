#pragma once

#include <cstdint>
#include <string>

// MD5 (RFC 1321) over a context record the caller keeps, with a seeded start. Every
// function touches only the caller's context and buffers; any thread.
struct MD5_CTX {
  std::uint32_t count[2];      // message bits taken in, low word first
  std::uint32_t state[4];      // A, B, C, D
  std::uint8_t buffer[64];     // the pending part of the current block
  std::uint8_t digest[16];     // written by MD5Final
};

// Seed 0 is plain MD5; otherwise A, B, C and D start 11, 71, 37 and 97 times the seed
// above their RFC 1321 values (modulo 2^32).
void MD5Init(MD5_CTX* context, std::uint32_t seed);
// A null input is taken as no bytes.
void MD5Update(MD5_CTX* context, const void* input, std::uint32_t length);
// Fills context->digest; the context then holds a finished digest and takes no more input.
void MD5Final(MD5_CTX* context);

// Appends the 32 upper-case hex digits of the bytes' digest to out (it is not cleared).
// False, out untouched, for a null pointer or a negative length; length 0 is the empty
// message.
bool MD5HexA(const void* bytes, int length, std::string& out);
// The digest of text's ANSI code page (UTF-8) bytes, assigned to out.
bool MD5HexW(std::wstring text, std::wstring& out);
