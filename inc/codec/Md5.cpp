/*
 * Computes MD5 over input that may arrive in pieces. MD5Init sets the state, MD5Update counts bits
 * and feeds whole blocks to orvane::Md5Blocks, and MD5Final pads through MD5Update before writing
 * the digest. The hex functions run that sequence on a local context with seed 0.
 */
#include "codec/Md5.h"

#include "codec/BlockFeed.h"
#include "codec/HexDigest.h"
#include "md5/Md5.h"
#include "text/CodePage.h"

using namespace codec_detail;

void MD5Init(MD5_CTX* context, std::uint32_t seed) {
  context->count[0] = context->count[1] = 0;
  context->state[0] = 0x67452301u + 11u * seed;
  context->state[1] = 0xefcdab89u + 71u * seed;
  context->state[2] = 0x98badcfeu + 37u * seed;
  context->state[3] = 0x10325476u + 97u * seed;
}

void MD5Update(MD5_CTX* context, const void* input, std::uint32_t length) {
  if (input == nullptr || length == 0) return;
  const std::size_t used = (context->count[0] >> 3) & 63;
  const std::uint32_t bits = length << 3;
  context->count[0] += bits;
  // The shift above drops the top three bits of length, so they are added here; a sum below bits
  // means the low word wrapped and carries one.
  context->count[1] += (length >> 29) + (context->count[0] < bits ? 1 : 0);
  FeedBlocks(context->buffer, used, static_cast<const std::uint8_t*>(input), length,
             [context](const std::uint8_t* blocks, std::size_t count) { orvane::Md5Blocks(context->state, blocks, count); });
}

void MD5Final(MD5_CTX* context) {
  std::uint8_t bits[8];
  // Saved before padding, because the padding passes through MD5Update and would change the count.
  StoreLittleEndian(bits, context->count, 2);
  const std::size_t used = (context->count[0] >> 3) & 63;
  // With 60 bytes pending, 60 bytes of padding reach 120, and the 8 length bytes then end exactly
  // on a block boundary at 128.
  MD5Update(context, kPadding, static_cast<std::uint32_t>(PadLength(used)));
  MD5Update(context, bits, sizeof bits);
  StoreLittleEndian(context->digest, context->state, 4);
}

bool MD5HexA(const void* bytes, int length, std::string& out) {
  if (bytes == nullptr || length < 0) return false;
  MD5_CTX context;
  MD5Init(&context, 0);
  MD5Update(&context, bytes, static_cast<std::uint32_t>(length));
  MD5Final(&context);
  out += UpperHex(context.digest, sizeof context.digest);
  return true;
}

bool MD5HexW(std::wstring text, std::wstring& out) {
  const std::string bytes = WideToAnsi(text);
  std::string hex;
  const bool done = MD5HexA(bytes.data(), static_cast<int>(bytes.size()), hex);
  out = AnsiToWide(hex);
  return done;
}
