#pragma once

#include <cstdint>

// One element of a delta, as Diff2V hands it to its callers. Mode 0: type 0 is a run of
// new bytes at `offset` of the new file, type 1 a copy of `length` bytes from `offset` of
// the base file; blockIndex is 0. Mode 1: one record per base block, type 1 when the block
// was found (offset is then its position in the new file), type 0 when not (offset is the
// block's own base offset); blockIndex is the base offset divided by the block length.
struct DeltaRecord {
  std::int32_t type;
  std::int32_t offset;
  std::int32_t length;
  std::int32_t blockIndex;
};

static_assert(sizeof(DeltaRecord) == 16);
