// The version-1 delta (Diff) of a new file against a summary of 4096-byte blocks. Input: the
// layout byte, the base size (uint32), the summary as a part, the new file as the rest.
// Every line written must read "t,a-b,c-d" with t 0 or 1.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzBytes.h"
#include "FuzzTemp.h"
#include "deltasum/DeltaSum.h"

namespace {

// An integer, which may be -1 where a range ends before the base's first byte.
bool Integer(std::string_view& line) {
  std::size_t i = line.starts_with('-') ? 1 : 0;
  std::size_t start = i;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
  line.remove_prefix(i);
  return i > start;
}

bool Take(std::string_view& line, char c) {
  if (!line.starts_with(c)) return false;
  line.remove_prefix(1);
  return true;
}

// "t,a-b,c-d" with t 0 or 1.
bool WellFormed(std::string_view line) {
  if (!Take(line, '0') && !Take(line, '1')) return false;
  return Take(line, ',') && Integer(line) && Take(line, '-') && Integer(line) && Take(line, ',') && Integer(line) &&
         Take(line, '-') && Integer(line) && line.empty();
}

void CheckLines(std::string_view text) {
  if (text.empty()) std::abort();
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos || !WellFormed(text.substr(0, end))) std::abort();
    text.remove_prefix(end + 2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztemp::Folder("delta_version_one");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes in(data, size);
  const int layout = in.Byte() & 1;
  const std::uint32_t baseSize = in.U32();
  const std::string summary = fuzztemp::Write("summary", in.Part());
  const std::string newFile = fuzztemp::Write("new", in.Rest());
  const std::string out = fuzztemp::Folder("delta_version_one") + "/delta.txt";
  ::unlink(out.c_str());
  const int result = Diff(layout, summary.c_str(), baseSize, newFile.c_str(), out.c_str());
  if (result == 1) CheckLines(fuzztemp::Read(out));
  return 0;
}
