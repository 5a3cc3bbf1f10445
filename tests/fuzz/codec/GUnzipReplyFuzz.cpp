// Inflation of compressed replies: any body is inflated or refused with 0 (out unchanged),
// and a body compressed by the upload side's gzip inflates back to its bytes.

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "http/gzip/CheckAndGUnzip.h"
#include "http/gzip/GzipString.h"
#include "server/src/log/Log.h"

namespace {

// zlib's deflate state is half a megabyte: keep the heap's top instead of handing it back
// to the system after every input.
void KeepHeapTop() {
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CLog::m_bStop = 1;
  KeepHeapTop();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  std::string out = "kept";
  const int ok = CCheckAndGUnzip::GetUnZipString(out, body, L"Content-Encoding: gzip\r\n");
  if (ok != 1 && out != "kept") std::abort();
  if (CCheckAndGUnzip::GetUnZipString(out, body, L"Content-Type: text/xml\r\n") != 0) std::abort();

  std::vector<unsigned char> compressed(size + size / 8 + 64);
  unsigned produced = 0;
  if (CGzipString::CompressBuffer(compressed.data(), static_cast<unsigned>(compressed.size()), data,
                                  static_cast<unsigned>(size), &produced) != 1) {
    std::abort();
  }
  std::string inflated;
  const std::string stream(reinterpret_cast<const char*>(compressed.data()), produced);
  if (CCheckAndGUnzip::GetUnZipString(inflated, stream, nullptr) != 1 || inflated != body) std::abort();
  return 0;
}
