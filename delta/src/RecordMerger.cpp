/*
 * Holds back the latest record so that the next can still extend it; Finish must follow the last
 * Add.
 */
#include "RecordMerger.h"

#include <limits>

namespace deltasum {

void RecordMerger::Add(const DeltaRecord& record) {
  if (pending_ && record.type == current_.type && record.offset == current_.offset + length_) {
    // Summed in 64 bits, so an overlong run is detected in Flush instead of wrapping.
    length_ += record.length;
    return;
  }
  Flush();
  current_ = record;
  length_ = record.length;
  pending_ = true;
}

bool RecordMerger::Finish() {
  Flush();
  return !overflow_;
}

void RecordMerger::Flush() {
  if (!pending_) return;
  overflow_ = overflow_ || length_ > std::numeric_limits<std::int32_t>::max();
  current_.length = static_cast<std::int32_t>(length_);
  out_.push_back(current_);
  pending_ = false;
}

}  // namespace deltasum
