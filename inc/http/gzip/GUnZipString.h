#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "http/gzip/ZipStringBase.h"

// Inflates a gzip or zlib stream (the wrapper is detected) that arrives in pieces. One
// stream per object; one thread at a time.
class CGUnZipString : public CZipStringBase {
 public:
  CGUnZipString();
  ~CGUnZipString() = default;

  // Inflates as much of the input as fits into out (cleared first): consumed is the input
  // taken, produced the bytes written. 0, also when nothing could be done (after the end of
  // the stream, or with no input and no pending output); -1 for no output room or a stream
  // that cannot be set up; Z_DATA_ERROR (also for a stream that asks for a dictionary) or
  // Z_MEM_ERROR with nothing reported and out cleared.
  int InflateStep(unsigned char* out, unsigned capacity, const unsigned char* in, unsigned length,
                  unsigned* consumed, unsigned* produced);

  // InflateAll's result for a stream that inflates to more than its limit.
  static constexpr int kPastLimit = -100;

  // Appends the inflated input to out, at most limit bytes of it. 0 when the stream ended
  // (bytes after its end are ignored) or the input is empty; Z_BUF_ERROR when the input ends
  // before the stream does; kPastLimit when the stream holds more than limit bytes;
  // otherwise the failing step's result. out keeps what was inflated before a failure.
  int InflateAll(std::string& out, const unsigned char* in, std::size_t length, std::size_t limit = SIZE_MAX);

 private:
  int InitStream();
};
