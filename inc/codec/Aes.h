#pragma once

#include <cstdint>
#include <string_view>

// AES-128 (FIPS-197) decryption in ECB mode over a context record the caller keeps. The
// context and buffers are the caller's and the tables constants: any number of threads may
// decrypt at once. Nothing is allocated.
struct AES_CTX {
  std::uint32_t encryptKey[44];  // the eleven round keys of the key expansion, big-endian words
  std::uint32_t decryptKey[44];  // the equivalent inverse cipher's round keys, in order of use
  std::uint8_t iv[16];           // kept for the caller; decryption never reads it
  std::int32_t blockLength;      // 16 once the context can decrypt, else 0
};

// Builds both key schedules from the first 16 bytes of key (a longer key text's rest has no
// effect). iv may be null (zeros). False, and a context that refuses to decrypt, when key
// holds fewer than 16 bytes or mode is above 2 (this cipher only decrypts).
bool AesSetDecryptKey(AES_CTX* context, int mode, std::string_view key, const std::uint8_t* iv = nullptr);

// Decrypts length bytes, block by block with no chaining; out may be in. False, with
// nothing written, when the context cannot decrypt or length is negative or not a
// multiple of 16. No padding is removed.
bool AesDecryptBlocks(const AES_CTX* context, std::uint8_t* out, const std::uint8_t* in, int length);

// The smallest multiple of blockLength that is not below length; length itself when
// blockLength is not positive, -1 when the multiple does not fit in an int.
int AlignToBlockSize(int length, int blockLength);
