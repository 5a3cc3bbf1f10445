/*
 * Hashes a buffer in two levels: each block gets its own MD5, the hex texts of these are joined in
 * block order, and that text is hashed once more. Both levels feed bytes through the same
 * piecewise helper, and a short last block is topped up with zeros inside the hash, so the input
 * is neither copied nor changed.
 */
#include "toolsHelp/BlockDigest.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "codec/HexDigest.h"
#include "codec/Md5.h"

namespace {

// The length handed to MD5Update is cast to 32 bits; pieces of 1 GiB keep that cast from cutting
// off a larger size.
constexpr std::size_t kPiece = std::size_t{1} << 30;

void Feed(MD5_CTX& context, const unsigned char* data, std::size_t size) {
  for (std::size_t at = 0; at < size; at += kPiece) {
    MD5Update(&context, data + at, static_cast<std::uint32_t>(std::min(kPiece, size - at)));
  }
}

void FeedZeros(MD5_CTX& context, std::size_t count) {
  static const unsigned char kZeros[4096] = {};
  for (std::size_t n; count > 0; count -= n) {
    n = std::min(count, sizeof kZeros);
    MD5Update(&context, kZeros, static_cast<std::uint32_t>(n));
  }
}

std::string BlockText(const unsigned char* block, std::size_t size, std::size_t blockSize, std::size_t keepBytes) {
  MD5_CTX context;
  MD5Init(&context, 0);
  Feed(context, block, size);
  FeedZeros(context, blockSize - size);
  MD5Final(&context);
  return UpperHex(context.digest, keepBytes);
}

}  // namespace

void Md5Of(const unsigned char* data, std::size_t size, unsigned char (&digest)[16]) {
  MD5_CTX context;
  MD5Init(&context, 0);
  Feed(context, data, size);
  MD5Final(&context);
  std::memcpy(digest, context.digest, sizeof digest);
}

std::string BlockDigest(const unsigned char* data, std::size_t size, std::size_t blockSize, std::size_t keepBytes) {
  std::string text;
  // For size 10 and blockSize 4 the blocks start at 0, 4 and 8, and the last holds 2 data bytes
  // and 2 zeros.
  for (std::size_t at = 0; at < size; at += blockSize) {
    text += BlockText(data + at, std::min(blockSize, size - at), blockSize, keepBytes);
  }
  unsigned char digest[16];
  Md5Of(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  return UpperHex(digest, keepBytes);
}
