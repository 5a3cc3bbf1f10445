#pragma once

#include <cstdint>
#include <vector>

#include "deltasum/DeltaRecord.h"

namespace deltasum {

// Joins each record into the one before it when both have the same type and it starts
// where that one ends; appends the joined records to `out`.
class RecordMerger {
 public:
  explicit RecordMerger(std::vector<DeltaRecord>& out) : out_(out) {}
  RecordMerger(const RecordMerger&) = delete;
  RecordMerger& operator=(const RecordMerger&) = delete;

  // Throws std::bad_alloc.
  void Add(const DeltaRecord& record);
  // Appends the last record. False when a joined length does not fit 32 bits.
  bool Finish();

 private:
  void Flush();

  std::vector<DeltaRecord>& out_;
  DeltaRecord current_{};
  std::int64_t length_ = 0;
  bool pending_ = false;
  bool overflow_ = false;
};

}  // namespace deltasum
