#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "deltasum/DeltaRecord.h"
#include "support/TempHome.h"

bool operator==(const DeltaRecord& a, const DeltaRecord& b);
void PrintTo(const DeltaRecord& r, std::ostream* os);

namespace deltatest {

// Deterministic pseudo-random bytes.
std::string RandomBytes(std::size_t size, std::uint32_t seed);

// The new file rebuilt as an upload body would carry it: copies from the base file, new
// bytes taken from the new file at the record's offset. `ok` is cleared when a record
// reaches outside either file or does not start where the one before it ended.
std::string Rebuild(const std::string& base, const std::string& newBytes, const std::vector<DeltaRecord>& records,
                    bool& ok);

// The files of one test in a fresh folder, and the library calls that take them by path.
class DeltaFiles {
 public:
  std::string Put(const std::string& name, const std::string& bytes);
  std::string Path(const std::string& name) const { return dir_.File(name); }
  // Writes `base` and its summary; returns the summary's path.
  std::string Summary(const std::string& base, int blockLength);
  // Diff2V of `newBytes` against the summary of `base`, with the base's own size unless
  // another is given.
  int Delta(unsigned mode, const std::string& base, const std::string& newBytes, int blockLength,
            std::vector<DeltaRecord>& records, std::int64_t baseSize = -1);

 private:
  support::TempDir dir_;
};

}  // namespace deltatest
