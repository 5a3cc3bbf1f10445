/*
 * Computes a SHA-256 digest in one call with a context on the stack. The context's initialisers
 * supply the start state, Update counts bytes and compresses whole blocks through Sha256Blocks,
 * and Final pads through Update and stores the state. Final alters count and state, so a context
 * serves one message.
 */
#include "codec/Sha256.h"

#include "codec/BlockFeed.h"
#include "codec/ShaBlocks.h"

using namespace codec_detail;

namespace {

// The context of one digest: byte counts as in SHA1_CTX, the state and the pending block.
struct Sha256Context {
  std::uint32_t countLow = 0;
  std::uint32_t countHigh = 0;
  std::uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  // Left uninitialised: countLow modulo 64 says how many leading bytes are valid.
  std::uint8_t block[64];

  void Update(const std::uint8_t* data, std::uint32_t length) {
    const std::size_t used = CountBytes(countLow, countHigh, length);
    FeedBlocks(block, used, data, length,
               [this](const std::uint8_t* blocks, std::size_t count) { Sha256Blocks(state, blocks, count); });
  }

  void Final(std::uint8_t* digest) {
    std::uint8_t bits[8];
    // The message length is fixed here, before the padding below raises the count.
    StoreBitCountBigEndian(bits, countLow, countHigh);
    Update(kPadding, static_cast<std::uint32_t>(PadLength(countLow % kBlock)));
    Update(bits, sizeof bits);
    StoreBigEndian(digest, state, 8);
  }
};

}  // namespace

void SHA256Digest(std::uint8_t digest[32], const void* bytes, int length) {
  if (digest == nullptr || bytes == nullptr || length < 0) return;
  Sha256Context context;
  context.Update(static_cast<const std::uint8_t*>(bytes), static_cast<std::uint32_t>(length));
  context.Final(digest);
}
