/*
 * Supplies the delta tests with repeatable bytes, files in a temporary folder and a way to apply
 * records. Delta chains the steps: Summary writes the base and its summary, Put writes the new
 * file, then Diff2V compares them. The names "base", "base.sum" and "new" are fixed, so a second
 * call on the same object reuses those files.
 */
#include "DeltaFiles.h"

#include "deltasum/DeltaSum.h"

// Declared in DeltaRecord's own namespace, the global one, so that gtest and std::vector find it
// by argument-dependent lookup.
bool operator==(const DeltaRecord& a, const DeltaRecord& b) {
  return a.type == b.type && a.offset == b.offset && a.length == b.length && a.blockIndex == b.blockIndex;
}

void PrintTo(const DeltaRecord& r, std::ostream* os) {
  *os << "{" << r.type << ", " << r.offset << ", " << r.length << ", " << r.blockIndex << "}";
}

namespace deltatest {

std::string RandomBytes(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  // The shifts below would keep a state of zero at zero forever; adding 1 gives seed 0 a usable
  // start.
  std::uint64_t x = 0x9E3779B97F4A7C15ull * (seed + 1);
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

std::string Rebuild(const std::string& base, const std::string& newBytes, const std::vector<DeltaRecord>& records,
                    bool& ok) {
  std::string out;
  ok = true;
  for (const DeltaRecord& r : records) {
    const std::string& source = r.type == 1 ? base : newBytes;
    // The signs are checked before the casts to size_t. New bytes must start at out.size(), their
    // place in the new file, while copies may come from anywhere in the base.
    ok = ok && (r.type == 0 || r.type == 1) && r.offset >= 0 && r.length > 0 && r.blockIndex == 0 &&
         static_cast<std::size_t>(r.offset) + static_cast<std::size_t>(r.length) <= source.size() &&
         (r.type == 1 || static_cast<std::size_t>(r.offset) == out.size());
    if (!ok) return {};
    out += source.substr(static_cast<std::size_t>(r.offset), static_cast<std::size_t>(r.length));
  }
  return out;
}

std::string DeltaFiles::Put(const std::string& name, const std::string& bytes) {
  support::WriteFile(dir_.File(name), bytes);
  return dir_.File(name);
}

std::string DeltaFiles::Summary(const std::string& base, int blockLength) {
  std::string summary = dir_.File("base.sum");
  CreateSummaryFile(Put("base", base).c_str(), static_cast<unsigned>(blockLength), summary.c_str());
  return summary;
}

int DeltaFiles::Delta(unsigned mode, const std::string& base, const std::string& newBytes, int blockLength,
                      std::vector<DeltaRecord>& records, std::int64_t baseSize) {
  std::string summary = Summary(base, blockLength);
  // A negative size means the base's own; 0 is passed on as a real value.
  int size = static_cast<int>(baseSize < 0 ? static_cast<std::int64_t>(base.size()) : baseSize);
  return Diff2V(mode, summary.c_str(), size, Put("new", newBytes).c_str(), records, blockLength);
}

}  // namespace deltatest
