// The tool functions' gzip of buffers: any input inflates into the buffer given or fails
// with -1, never past its room; and gzip of any bytes inflates back to them.

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toolsHelp/ToolsHelp.h"

namespace {

constexpr unsigned long kRoom = 64 * 1024;

void Inflate(int (*inflate)(const unsigned char*, unsigned long, unsigned char*, unsigned long*),
             const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned char> out(kRoom);
  unsigned long length = kRoom;
  const int result = inflate(data, size, out.data(), &length);
  if (result != 0 && result != -1) std::abort();
  if (result == 0 && length > kRoom) std::abort();
}

// zlib's deflate state is half a megabyte: keep the heap's top instead of handing it back
// to the system after every input.
void KeepHeapTop() {
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  KeepHeapTop();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Inflate(CToolsHelp::gzdecompress, data, size);
  Inflate(CToolsHelp::httpgzdecompress, data, size);
  if (size == 0) return 0;

  std::vector<unsigned char> compressed(size + size / 8 + 64);
  unsigned long compressedLength = compressed.size();
  if (CToolsHelp::gzcompress(data, size, compressed.data(), &compressedLength, true) != 0) std::abort();
  std::vector<unsigned char> back(size);
  unsigned long backLength = size;
  if (CToolsHelp::gzdecompress(compressed.data(), compressedLength, back.data(), &backLength) != 0 ||
      backLength != size || std::memcmp(back.data(), data, size) != 0) {
    std::abort();
  }
  return 0;
}
