// Diff2V and Diff2 against a summary as the service hands it out, with the new file beside
// it. Input: a flags byte (bit 0 the mode, bits 1-2 the block length 16 to 64, bit 3 Diff2
// instead of Diff2V), the base size (int32), the summary as a part, the new file as the rest.
// A mode-0 delta must describe the new file in order, every byte once, and copy whole blocks.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzBytes.h"
#include "FuzzTemp.h"
#include "deltasum/DeltaSum.h"

namespace {

void CheckModeZero(const std::vector<DeltaRecord>& records, std::size_t newSize, int blockLength) {
  std::int64_t at = 0;
  for (const DeltaRecord& r : records) {
    if (r.length <= 0) std::abort();
    if (r.type == 0 && r.offset != at) std::abort();
    if (r.type == 1 && (r.offset < 0 || r.offset % blockLength != 0)) std::abort();
    if (r.type != 0 && r.type != 1) std::abort();
    at += r.length;
  }
  if (at != static_cast<std::int64_t>(newSize)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztemp::Folder("delta_summary");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes in(data, size);
  const std::uint8_t flags = in.Byte();
  const auto baseSize = static_cast<std::int32_t>(in.U32());
  const std::string summary = fuzztemp::Write("summary", in.Part());
  const std::string_view newBytes = in.Rest();
  const std::string newFile = fuzztemp::Write("new", newBytes);
  const unsigned mode = flags & 1;
  const int blockLength = 16 * (1 + ((flags >> 1) & 3));

  if (flags & 8) {
    const std::string out = fuzztemp::Folder("delta_summary") + "/delta.txt";
    Diff2(mode, summary.c_str(), baseSize, newFile.c_str(), out.c_str(), blockLength);
    return 0;
  }
  std::vector<DeltaRecord> records;
  const int result = Diff2V(mode, summary.c_str(), baseSize, newFile.c_str(), records, blockLength);
  if (result != 0 && !records.empty()) std::abort();
  if (result == 0 && mode == 0) CheckModeZero(records, newBytes.size(), blockLength);
  return 0;
}
