/*
 * Computes SHA-1 over input that may arrive in pieces, counting bytes where the MD5 context counts
 * bits. SHA1Init must come first; SHA1Update buffers a partial block and compresses whole ones
 * through Sha1Blocks; SHA1Final pads through SHA1Update and writes the state out. SHA1HexA runs
 * the sequence on a local context, and SHA1HexW converts its text and calls SHA1HexA.
 */
#include "codec/Sha1.h"

#include <algorithm>
#include <cstring>

#include "codec/BlockFeed.h"
#include "codec/HexDigest.h"
#include "codec/ShaBlocks.h"
#include "text/CodePage.h"

using namespace codec_detail;

void SHA1Init(SHA1_CTX* context) {
  context->countLow = context->countHigh = 0;
  context->state[0] = 0x67452301;
  context->state[1] = 0xefcdab89;
  context->state[2] = 0x98badcfe;
  context->state[3] = 0x10325476;
  context->state[4] = 0xc3d2e1f0;
}

void SHA1Update(SHA1_CTX* context, const void* input, std::uint32_t length) {
  if (input == nullptr || length == 0) return;
  const std::size_t used = CountBytes(context->countLow, context->countHigh, length);
  FeedBlocks(context->buffer, used, static_cast<const std::uint8_t*>(input), length,
             [context](const std::uint8_t* blocks, std::size_t count) { Sha1Blocks(context->state, blocks, count); });
}

void SHA1Final(SHA1_CTX* context, std::uint8_t digest[20]) {
  std::uint8_t bits[8];
  // Must precede the padding, which SHA1Update adds to the same byte count.
  StoreBitCountBigEndian(bits, context->countLow, context->countHigh);
  SHA1Update(context, kPadding, static_cast<std::uint32_t>(PadLength(context->countLow % kBlock)));
  // These 8 bytes complete the last block, so the state is final only after this call.
  SHA1Update(context, bits, sizeof bits);
  StoreBigEndian(digest, context->state, 5);
}

bool SHA1HexA(const void* bytes, int length, std::string& out, SHA1_CTX* contextCopy, std::uint8_t* digestCopy,
              int digestCopyLength) {
  if (bytes == nullptr || length <= 0) return false;
  SHA1_CTX context;
  std::uint8_t digest[20];
  SHA1Init(&context);
  SHA1Update(&context, bytes, static_cast<std::uint32_t>(length));
  SHA1Final(&context, digest);
  out = UpperHex(digest, sizeof digest);
  // The copy is taken after SHA1Final, so its count includes padding and length: 64 after a 3-byte
  // message (3 + 53 + 8).
  if (contextCopy != nullptr) *contextCopy = context;
  if (digestCopy != nullptr && digestCopyLength > 0) {
    std::memcpy(digestCopy, digest, std::min<std::size_t>(digestCopyLength, sizeof digest));
  }
  return true;
}

bool SHA1HexW(std::wstring text, std::wstring& out, SHA1_CTX* contextCopy, std::uint8_t* digestCopy,
              int digestCopyLength) {
  const std::string bytes = WideToAnsi(text);
  std::string hex;
  const bool done = SHA1HexA(bytes.data(), static_cast<int>(bytes.size()), hex, contextCopy, digestCopy,
                             digestCopyLength);
  out = AnsiToWide(hex);
  return done;
}
