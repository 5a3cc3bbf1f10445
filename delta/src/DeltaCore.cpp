/*
 * Runs one delta from start to end: load the summary, scan the new file through a buffer, merge
 * the records. In mode 0 the scan itself emits records; in mode 1 it only marks table entries,
 * which BlockMap then turns into records.
 */
#include "DeltaCore.h"

#include <limits>

#include "CFileBuffer.h"
#include "CFileDigest.h"
#include "RecordMerger.h"

namespace deltasum {

int ComputeDelta(unsigned mode, std::int32_t blockLength, const char* summaryPath, std::int64_t baseSize,
                 const char* newPath, std::vector<DeltaRecord>& out) {
  BlockTable table(blockLength);
  if (!table.Load(summaryPath, baseSize)) return -1;
  CFileBuffer file(static_cast<std::size_t>(blockLength) + 1);
  // Positions in the new file are stored as 32-bit offsets.
  if (!file.Open(newPath) || file.Size() > std::numeric_limits<std::int32_t>::max()) return -1;
  RecordMerger merger(out);
  CFileDigest digest(mode, blockLength);
  if (digest.Scan(file, table, merger) != 0) return -1;
  if (mode == 1) {
    for (const DeltaRecord& record : BlockMap(table, baseSize)) merger.Add(record);
  }
  return merger.Finish() ? 0 : -1;
}

std::vector<DeltaRecord> BlockMap(const BlockTable& table, std::int64_t baseSize) {
  const std::int32_t n = table.BlockLength();
  std::vector<DeltaRecord> map;
  map.reserve(table.BlockCount());
  for (std::size_t i = 0; i < table.BlockCount(); ++i) {
    const BlockEntry& entry = table.EntryOfBlock(i);
    std::int32_t block = static_cast<std::int32_t>(i);
    // A found block carries its offset in the new file, any other its offset in the base: unfound
    // block 2 of 4096 bytes gives {0, 8192, 4096, 2}.
    map.push_back({entry.found ? 1 : 0, entry.found ? entry.foundAt : block * n, n, block});
  }
  if (!map.empty() && baseSize % n > 0) map.back().length = static_cast<std::int32_t>(baseSize % n);
  return map;
}

}  // namespace deltasum
