/*
 * Inflates a compressed stream piece by piece, keeping zlib's state in the object between calls.
 * InflateAll drives InflateStep over a whole input through a 1,024-byte buffer until the stream
 * ends, fails, passes the limit or stops moving.
 */
#include "http/gzip/GUnZipString.h"

#include <algorithm>
#include <climits>
#include <cstring>

CGUnZipString::CGUnZipString() : CZipStringBase(inflateEnd) {}

int CGUnZipString::InitStream() {
  if (ready_) return Z_OK;
  // 47 is the largest window, 15 bits, plus 32, which makes zlib detect a gzip or zlib wrapper.
  const int result = inflateInit2(&stream_, 47);
  ready_ = result == Z_OK;
  return result;
}

int CGUnZipString::InflateStep(unsigned char* out, unsigned capacity, const unsigned char* in, unsigned length,
                               unsigned* consumed, unsigned* produced) {
  *consumed = *produced = 0;
  if (out == nullptr || capacity == 0) return -1;
  std::memset(out, 0, capacity);
  if (InitStream() != Z_OK) return -1;
  stream_.next_in = const_cast<unsigned char*>(in);
  stream_.avail_in = in == nullptr ? 0 : length;
  stream_.next_out = out;
  stream_.avail_out = capacity;
  int result = inflate(&stream_, Z_SYNC_FLUSH);
  if (result == Z_NEED_DICT) result = Z_DATA_ERROR;
  // Z_BUF_ERROR falls through to 0 with both counts zero, which InflateAll turns into an error of
  // its own.
  if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) {
    std::memset(out, 0, capacity);
    return result;
  }
  ended_ = ended_ || result == Z_STREAM_END;
  *consumed = length - stream_.avail_in;
  *produced = capacity - stream_.avail_out;
  return 0;
}

int CGUnZipString::InflateAll(std::string& out, const unsigned char* in, std::size_t length, std::size_t limit) {
  unsigned char buffer[1024];
  std::size_t done = 0;
  std::size_t inflated = 0;
  if (length == 0) return 0;
  for (;;) {
    unsigned consumed = 0, produced = 0;
    const unsigned piece = static_cast<unsigned>(std::min<std::size_t>(length - done, UINT_MAX));
    const int result = InflateStep(buffer, sizeof buffer, in + done, piece, &consumed, &produced);
    if (result != 0) return result;
    // inflated never exceeds limit, so the subtraction cannot wrap: with limit 1500, after 1024
    // bytes a further 600 exceeds the 476 left and is dropped whole.
    if (produced > limit - inflated) return kPastLimit;
    inflated += produced;
    out.append(reinterpret_cast<const char*>(buffer), produced);
    done += consumed;
    if (ended_) return 0;
    if (consumed == 0 && produced == 0) return Z_BUF_ERROR;
  }
}
