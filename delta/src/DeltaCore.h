#pragma once

#include <cstdint>
#include <vector>

#include "BlockTable.h"
#include "deltasum/DeltaRecord.h"

namespace deltasum {

// Appends the merged delta of the new file against the summary to `out`. Arguments are
// checked by the caller. -1 when a file can't be opened or read, the new file is 2 GiB or
// larger, or the summary reaches past 2 GiB; `out` may then hold part of the records.
// Throws std::bad_alloc.
int ComputeDelta(unsigned mode, std::int32_t blockLength, const char* summaryPath, std::int64_t baseSize,
                 const char* newPath, std::vector<DeltaRecord>& out);

// Mode 1 before merging: one record per base block in block order, the last one as long
// as the base size leaves it.
std::vector<DeltaRecord> BlockMap(const BlockTable& table, std::int64_t baseSize);

}  // namespace deltasum
