// The streaming inflater of downloads over a reply that arrives in pieces: the first byte
// sets the piece size, the rest is the body, fed piece by piece the way the download loop
// feeds it. A step never takes more than its piece nor writes more than its room, and the
// bytes inflated in pieces are the bytes inflated at once.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "http/gzip/GUnZipString.h"

namespace {

constexpr unsigned kRoom = 512;

// Inflates the body in pieces; false when a step fails.
bool InflateInPieces(const unsigned char* in, std::size_t size, std::size_t pieceSize, std::string& out) {
  CGUnZipString inflater;
  unsigned char room[kRoom];
  for (std::size_t at = 0; at < size;) {
    unsigned piece = static_cast<unsigned>(std::min(pieceSize, size - at));
    for (;;) {
      unsigned consumed = 0, produced = 0;
      if (inflater.InflateStep(room, kRoom, in + at, piece, &consumed, &produced) != 0) return false;
      if (consumed > piece || produced > kRoom) std::abort();
      out.append(reinterpret_cast<const char*>(room), produced);
      at += consumed;
      piece -= consumed;
      if (consumed == 0 && produced == 0) break;
    }
    if (piece != 0) break;  // the stream has ended: the rest is ignored
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t pieceSize = 1 + data[0] % 64;
  std::string pieces;
  const bool steps = InflateInPieces(data + 1, size - 1, pieceSize, pieces);
  std::string whole;
  CGUnZipString inflater;
  if (inflater.InflateAll(whole, data + 1, size - 1) == 0 && (!steps || pieces != whole)) std::abort();
  return 0;
}
